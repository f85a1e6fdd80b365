#pragma once
// Line rules of the editing commands, on the editor's whole text (lines joined by CR LF) or on
// its line list. An empty text has no lines for the commands that touch every line.

#include "textops/TextProgress.h"

#include <QLocale>
#include <QString>
#include <QStringList>

namespace kalmo::textops {

/// Drops every line of length zero; the rest joined by CR LF. No operation adds a line: the
/// document's final line break, kept apart from its text, ends the last line. Progress per line.
QString removeEmptyLines(const QString& text, const Progress& progress = {});
/// Sorts the lines by the locale's collation ignoring case, joined by CR LF, as many as were
/// given. An empty last line (the text ended with a line break) stays the end of the text rather
/// than sorting to the top, so sorting twice changes nothing.
QString sortLines(const QString& text, const QLocale& locale = QLocale());
/// The number of line k of `count` lines: zero-padded to the digits of `count`, two spaces after.
QString lineNumberPrefix(qsizetype k, qsizetype count);
QString numberLines(const QString& text, const Progress& progress = {});
QString prefixLines(const QString& text, const QString& prefix, const Progress& progress = {});
QString suffixLines(const QString& text, const QString& suffix, const Progress& progress = {});
/// The first (last) character of every line replaced by `replacement`; inserted on empty lines.
QString replaceFirstChar(const QString& text, const QString& replacement, const Progress& progress = {});
QString replaceLastChar(const QString& text, const QString& replacement, const Progress& progress = {});

// Line-list edits of the caret's line (1-based); each returns false and leaves the list alone
// when there is nothing to do.
bool deleteLine(QStringList& lines, int line);
bool moveLineUp(QStringList& lines, int line);
bool moveLineDown(QStringList& lines, int line);
bool duplicateLine(QStringList& lines, int line);

}  // namespace kalmo::textops
