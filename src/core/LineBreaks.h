#pragma once
// Splitting text that may use any line-break style, as the tools read pasted text and library
// files: CR LF, LF or CR end a line.

#include <QString>
#include <QStringList>

namespace kalmo {

/// The lines of text; a break at the very end does not start another line (finalBreak tells
/// whether there was one). Empty text has no lines.
QStringList splitAtAnyBreak(const QString& text, bool* finalBreak = nullptr);

/// The lines as inserted text: every line followed by CR LF, the last one included.
QString linesWithBreaks(const QStringList& lines);

}  // namespace kalmo
