#pragma once
// Small pieces shared by the per-line tools (insert/replace between positions, remove from each
// line, the CNC numerator): 1-based slices of a line, runs of spaces, case folding with the
// Windows-1250 case pairs, searches that may ignore case, and splitting a block of text into lines
// so that it can be put back exactly.

#include <QString>
#include <QStringList>

namespace kalmo::linetext {

/// L[i..j]: the characters i to j of a line, counted from 1; empty when i > j. Positions outside
/// the line are clamped, so no slice ever reads past either end.
QString slice(const QString& line, qint64 i, qint64 j);
/// L[i..]: from character i to the end.
QString from(const QString& line, qint64 i);
/// spaces(k): k spaces, nothing when k <= 0.
QString spaces(qint64 k);

/// Upper and lower case by the Windows-1250 case pairs (textops/CaseTables.h), one character for one,
/// so positions found in a case-folded copy hold in the original.
QChar upperChar(QChar c);
QChar lowerChar(QChar c);
QString upper(const QString& text);
QString lower(const QString& text);

/// Position (from 1) of the first occurrence of `what` in `line`; 0 when absent or `what` is empty.
/// Without matchCase both sides are compared lower-cased.
qint64 findFirst(const QString& line, const QString& what, bool matchCase);
/// Position (from 1) of the first character of the last occurrence; 0 when absent.
qint64 findLast(const QString& line, const QString& what, bool matchCase);

/// A piece of text as lines. A line break at the very end ends the last line instead of starting
/// an empty one, and is remembered so that joining gives the text back exactly.
struct LineBlock {
    QStringList lines;
    bool finalBreak = false;
};
/// Splits at CR LF, LF or CR.
LineBlock splitBlock(const QString& text);
/// Joins with CR LF, with a final CR LF when the block had one.
QString joinBlock(const LineBlock& block);

}  // namespace kalmo::linetext
