#pragma once
// Numbering the blocks of a CNC program (G-code): which lines take a number, finding the start
// number and step already used in a program, and writing the N-words. The CNC numerator window
// and `kalmo-text cnc` both work through these functions and CncList.

#include <QString>
#include <QStringList>
#include <vector>

namespace kalmo {

struct CncOptions {
    qint64 start = 1;
    qint64 step = 1;                     // 1 … kCncMaxStep
    bool skipEmpty = true;               // "P&omijaj puste linie"
    bool skipComments = true;            // "&Pomijaj komentarze"
    bool parenthesesAsComments = false;  // "&Linie zawierające tekst w nawiasie traktuj jako komentarz"
    bool indentG = false;                // "O&dsuń wszystkie linie z G"
    int tabWidth = 3;                    // spaces of the G indent
};

inline constexpr qint64 kCncMaxStep = 999999999;

struct CncItem {
    QString text;
    bool checked = false;
    bool operator==(const CncItem&) const = default;
};

/// No characters, or only spaces and tabs.
bool cncIsEmpty(const QString& line);
/// A comment: no characters at all, or the first non-blank character is ";", "%", "(" or "O";
/// with `parentheses`, also any line whose first "(" comes before its first ")".
bool cncIsComment(const QString& line, bool parentheses);
/// An N-line: the very first character is "N" or "n" (no blanks skipped).
bool cncIsNLine(const QString& line);

/// Whether auto-marking checks a line.
bool cncShouldNumber(const QString& line, const CncOptions& options);

struct CncDetection {
    qint64 start;
    qint64 step;
};
/// Start and step read from the checked N-lines that contain a space; values not found keep the
/// given ones. An unreadable start number gives 0 and the search goes on; an unreadable number
/// while looking for the step gives step 1 and the search goes on.
CncDetection cncDetect(const std::vector<CncItem>& items, qint64 start, qint64 step);

/// One checked line rewritten with block number `number`.
QString cncNumberLine(const QString& line, qint64 number, const CncOptions& options);

/// The lines of a text for the list (a line break at the very end adds no empty item).
QStringList cncSplit(const QString& text);
/// What OK writes back: every line followed by CR LF.
QString cncJoin(const std::vector<CncItem>& items);

}  // namespace kalmo
