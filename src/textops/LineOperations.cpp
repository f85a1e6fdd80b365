/*
 * Carries out the editor's line commands on a text whose lines are separated by CR LF, with no
 * break after the last line. Per-line edits go through editEveryLine, which splits the text, lets
 * a callback write each line and reports progress after every one. removeEmptyLines and sortLines
 * split and join on their own. The last four functions edit a line list in place and take 1-based
 * line numbers.
 */
#include "textops/LineOperations.h"

#include "documents/TextFile.h"

#include <QCollator>
#include <algorithm>
#include <numeric>
#include <vector>

namespace kalmo::textops {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Rebuilds the text line by line: `edit(line, k, out)` appends line k (from 1) without its break.
template <typename Edit>
QString editEveryLine(const QString& text, qsizetype extraPerLine, const Progress& progress, Edit&& edit)
{
    // An empty text has no lines, so it comes back empty and no progress is reported.
    if (text.isEmpty())
        return text;
    const QStringList lines = splitEditorText(text);
    QString out;
    // The reserve is only an estimate: the text size plus the expected growth of each line.
    out.reserve(text.size() + extraPerLine * lines.size());
    const qsizetype count = lines.size();
    for (qsizetype k = 0; k < count; ++k) {
        // CR LF goes only between lines, so the result never ends with a break.
        if (k > 0)
            out.append(kCrLf);
        edit(lines[k], k + 1, out);
        // Progress runs from 1 to count, reported after each line is written.
        progress.at(k + 1, count);
    }
    return out;
}

int firstCharLength(const QString& line)
{
    // A surrogate pair counts as one character, so replacing the first or last character never
    // leaves half a pair behind.
    return line.size() >= 2 && line[0].isHighSurrogate() && line[1].isLowSurrogate() ? 2 : 1;
}

int lastCharLength(const QString& line)
{
    const int n = line.size();
    return n >= 2 && line[n - 1].isLowSurrogate() && line[n - 2].isHighSurrogate() ? 2 : 1;
}

}  // namespace

QString removeEmptyLines(const QString& text, const Progress& progress)
{
    const QStringList lines = splitEditorText(text);
    QString out;
    out.reserve(text.size());
    const qsizetype count = lines.size();
    for (qsizetype k = 0; k < count; ++k) {
        if (!lines[k].isEmpty()) {
            // The separator goes only before the second and later kept lines. A kept line is never
            // empty, so out is non-empty once one has been written. Input made only of empty lines
            // gives an empty text.
            if (!out.isEmpty())
                out.append(kCrLf);
            out.append(lines[k]);
        }
        progress.at(k + 1, count);
    }
    return out;
}

QString sortLines(const QString& text, const QLocale& locale)
{
    // The lines stay where they are in the text: each is a view, and a key or the result only
    // reads it.
    std::vector<QStringView> lines;
    // Splits at every CR LF. A text with none is a single line, and an empty text is one empty
    // view.
    for (qsizetype from = 0;;) {
        const qsizetype hit = text.indexOf(kCrLf, from);
        lines.push_back(QStringView(text).mid(from, (hit < 0 ? text.size() : hit) - from));
        if (hit < 0)
            break;
        from = hit + 2;
    }
    // A single line is never taken off, so a lone empty line passes through as itself.
    const bool emptyLast = lines.size() > 1 && lines.back().isEmpty();
    if (emptyLast)
        lines.pop_back();
    // fromRawData wraps the view's characters without copying them, so the strings are only valid
    // while text is.
    const auto asString = [](QStringView line) { return QString::fromRawData(line.data(), static_cast<int>(line.size())); };
    std::vector<int> order(lines.size());
    // Indices are sorted rather than the views, so that each index can reach its precomputed key
    // or folded string.
    std::iota(order.begin(), order.end(), 0);
    if (locale.language() == QLocale::C) {
        // The C locale's collator ignores the case setting in its sort keys: fold case ourselves.
        std::vector<QString> folded;
        folded.reserve(lines.size());
        for (const QStringView line : lines)
            folded.push_back(asString(line).toCaseFolded());
        // stable_sort keeps lines that compare equal, such as "Abc" and "abc", in their input
        // order. QString's < compares UTF-16 code units, so this order follows code values, not
        // language rules.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return folded[static_cast<size_t>(a)] < folded[static_cast<size_t>(b)];
        });
    } else {
        QCollator collator(locale);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        // Sort keys compare as plain bytes: far cheaper than collating every pair of lines.
        std::vector<QCollatorSortKey> keys;
        keys.reserve(order.size());
        for (const QStringView line : lines)
            keys.push_back(collator.sortKey(asString(line)));
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return keys[static_cast<size_t>(a)].compare(keys[static_cast<size_t>(b)]) < 0;
        });
    }
    QString out;
    out.reserve(text.size());
    for (size_t k = 0; k < order.size(); ++k) {
        if (k > 0)
            out.append(kCrLf);
        out.append(lines[static_cast<size_t>(order[k])]);
    }
    if (emptyLast)
        out.append(kCrLf);
    return out;
}

QString lineNumberPrefix(qsizetype k, qsizetype count)
{
    const int digits = static_cast<int>(QString::number(count).size());
    return QString::number(k).rightJustified(digits, QLatin1Char('0')) + QStringLiteral("  ");
}

QString numberLines(const QString& text, const Progress& progress)
{
    // count comes from the CR LF separators, so every prefix uses the same width; the extra length
    // per line is the digits plus the two spaces.
    const qsizetype count = text.isEmpty() ? 0 : text.count(kCrLf) + 1;
    return editEveryLine(text, QString::number(count).size() + 2, progress,
                         [count](const QString& line, qsizetype k, QString& out) {
                             out.append(lineNumberPrefix(k, count));
                             out.append(line);
                         });
}

QString prefixLines(const QString& text, const QString& prefix, const Progress& progress)
{
    return editEveryLine(text, prefix.size(), progress, [&](const QString& line, qsizetype, QString& out) {
        out.append(prefix);
        out.append(line);
    });
}

QString suffixLines(const QString& text, const QString& suffix, const Progress& progress)
{
    return editEveryLine(text, suffix.size(), progress, [&](const QString& line, qsizetype, QString& out) {
        out.append(line);
        out.append(suffix);
    });
}

QString replaceFirstChar(const QString& text, const QString& replacement, const Progress& progress)
{
    return editEveryLine(text, replacement.size(), progress, [&](const QString& line, qsizetype, QString& out) {
        out.append(replacement);
        // An empty line gets only the replacement. Otherwise the first character, two code units
        // for a surrogate pair, is dropped.
        if (!line.isEmpty())
            out.append(QStringView(line).mid(firstCharLength(line)));
    });
}

QString replaceLastChar(const QString& text, const QString& replacement, const Progress& progress)
{
    return editEveryLine(text, replacement.size(), progress, [&](const QString& line, qsizetype, QString& out) {
        // Same as above at the end: the last character, or the last surrogate pair, is cut off
        // before the replacement is added.
        if (!line.isEmpty())
            out.append(QStringView(line).chopped(lastCharLength(line)));
        out.append(replacement);
    });
}

bool deleteLine(QStringList& lines, int line)
{
    // The single empty line of an empty document cannot be deleted. Deleting the only non-empty
    // line leaves an empty list.
    if (line < 1 || line > lines.size() || (lines.size() == 1 && lines[0].isEmpty()))
        return false;
    lines.removeAt(line - 1);
    return true;
}

bool moveLineUp(QStringList& lines, int line)
{
    if (line < 2 || line > lines.size())
        return false;
    lines.move(line - 1, line - 2);
    return true;
}

bool moveLineDown(QStringList& lines, int line)
{
    // The last line has no line below it, so it is refused.
    if (line < 1 || line >= lines.size())
        return false;
    lines.move(line - 1, line);
    return true;
}

bool duplicateLine(QStringList& lines, int line)
{
    if (line < 1 || line > lines.size())
        return false;
    // The copy goes in before the original, so the list grows by one and the given line number now
    // points at the copy.
    lines.insert(line - 1, lines[line - 1]);
    return true;
}

}  // namespace kalmo::textops
