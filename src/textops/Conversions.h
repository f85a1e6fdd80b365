#pragma once
// The character conversions of the "Konwertuj" menu: each maps an input text (the selection or
// the editor's whole text, lines joined by CR LF) to the output text, building it in one pass.
// A "character" is a Unicode code point: a surrogate pair counts once. Progress is reported in
// UTF-16 units of the input.

#include "documents/TextFile.h"
#include "textops/TextProgress.h"

#include <QByteArray>
#include <QString>

namespace kalmo::textops {

QString toUpper(const QString& text, const Progress& progress = {});
QString toLower(const QString& text, const Progress& progress = {});
/// Swaps case: what equals its upper-case form is lower-cased, the rest upper-cased.
QString invertCase(const QString& text, const Progress& progress = {});
/// Odd positions (from 1) upper-cased and even ones lower-cased, or the opposite; every
/// character counts, spaces and line breaks included.
QString alternateCase(const QString& text, bool oddUpper, const Progress& progress = {});
/// Upper-cases every character not preceded by a word letter; nothing is lower-cased.
QString capitalizeWords(const QString& text, const Progress& progress = {});
/// Upper-cases the first character after each full stop + spaces; nothing else changes.
QString sentenceCase(const QString& text, const Progress& progress = {});
/// Every character followed by one space, line-break characters included.
QString spaced(const QString& text, const Progress& progress = {});
QString spacesToNewlines(const QString& text, const Progress& progress = {});
/// Each CR becomes a space and drops the LF after it; a CR without an LF keeps what follows.
QString newlinesToSpaces(const QString& text, const Progress& progress = {});
/// Each space becomes tabWidth spaces (none for a width of 0 or less).
QString spacesToTabWidth(const QString& text, int tabWidth, const Progress& progress = {});
/// Each tab becomes tabWidth spaces (none for a width of 0 or less).
QString tabsToSpaces(const QString& text, int tabWidth, const Progress& progress = {});
QString backslashesToSlashes(const QString& text, const Progress& progress = {});
QString commasToDots(const QString& text, const Progress& progress = {});

/// The bytes that stand for a character in a document of the given encoding. Windows-1250
/// documents give the code page's byte, and UTF-8 bytes for a character the page cannot hold.
QByteArray characterBytes(char32_t c, TextEncoding encoding);
/// Every byte of every character in decimal, without separators ("Ab" -> "6598").
QString charCodes(const QString& text, TextEncoding encoding, const Progress& progress = {});
/// Every byte as two upper-case hexadecimal digits ("Ab" -> "4162").
QString charHex(const QString& text, TextEncoding encoding, const Progress& progress = {});

QString removeSpaces(const QString& text, const Progress& progress = {});
/// Removes what differs from its lower-case form.
QString removeUpper(const QString& text, const Progress& progress = {});
/// Removes what differs from its upper-case form.
QString removeLower(const QString& text, const Progress& progress = {});
QString removeDigits(const QString& text, const Progress& progress = {});
QString removeDiacritics(const QString& text, const Progress& progress = {});
QString removePunctuation(const QString& text, const Progress& progress = {});

/// Whether an answer of the remove-character box is exactly one character.
bool isSingleCharacter(const QString& answer);
struct RemovedChar {
    QString text;
    qsizetype count = 0;  // occurrences removed
};
/// Removes every occurrence of one character, case-sensitively.
RemovedChar removeChar(const QString& text, const QString& character, const Progress& progress = {});

/// The characters in reverse order (CR LF turns into LF CR; surrogate pairs stay whole).
QString reverseText(const QString& text, const Progress& progress = {});

}  // namespace kalmo::textops
