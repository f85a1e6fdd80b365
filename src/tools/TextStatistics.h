#pragma once
// The figures of the statistics window: character classes, line lengths and their texts.
// Computed from the editor's line list; kalmo-text prints the same rows.

#include "textops/ByteDocument.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace kalmo::stats
{

struct LineFigure {
    int line = 0; // from 1; 0 when there is none
    qint64 length = 0;
};

struct TextStatistics {
    qint64 spaces = 0, letters = 0, digits = 0, others = 0;
    int lineCount = 0;
    int emptyLines = 0;
    qint64 lengthSum = 0;
    LineFigure longest, shortest; // among the non-empty lines, the first one winning a tie

    qint64 total() const { return spaces + letters + digits + others; }
    qint64 withoutSpaces() const { return letters + digits + others; }
    double average() const { return lineCount == 0 ? 0.0 : double(lengthSum) / lineCount; }
};

/// Counts the lines. Characters are counted as the user sees them (a pair of UTF-16 surrogates
/// is one character); line breaks are not counted. `progress` gets the lines done and their count.
TextStatistics compute(const QStringList& lines, const std::function<void(int done, int total)>& progress = {});

/// The same figures from a document's bytes (Windows-1250 or UTF-8), without decoding it.
TextStatistics compute(const textops::ByteDocument& doc);

/// A bar's percentage of the total, rounded; 0 when the total is 0.
int percentOf(qint64 part, qint64 total);

/// "Nazwa pliku:" value: the file name without its folder, or "(plik nie jest zapisany)".
QString fileNameText(const QString& path);

struct Row {
    QString label;
    QString value;
};
/// The labels of the window with the values it shows, in order.
std::vector<Row> rows(const TextStatistics& s, const QString& fileName, const QLocale& locale);

} // namespace kalmo::stats
