/*
 * Turns engine output into styled runs and folding counts: LineStyler sends format callbacks into
 * the caller's run vector only while styleLine runs, and counts folding regions per line.
 * styleText drives one LineStyler across a whole text, carrying the state from line to line. The
 * byte-level helpers find and split lines too long to highlight, and map UTF-16 positions to UTF-8
 * offsets.
 */
#include "syntax/StyledRuns.h"

#include <KSyntaxHighlighting/Format>

#include <cstring>

namespace kalmo::syntax
{

namespace
{
bool isWordByte(unsigned char c)
{
    // Setting bit 0x20 folds ASCII upper case onto lower case, so 'A' (0x41) tests as 'a' (0x61);
    // bytes of 0x80 and above are not word bytes here.
    return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '_';
}
} // namespace

void splitLongLine(const unsigned char* text, qsizetype size, char twin, char* styles)
{
    char previous = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const unsigned char c = text[i];
        // Only lead and ASCII bytes choose a style, and non-ASCII characters count as word text,
        // so "a, b" gets 0, twin, twin, 0.
        if ((c & 0xC0) != 0x80)
            previous = isWordByte(c) || c >= 0x80 ? '\0' : twin;
        styles[i] = previous;
    }
}

std::vector<std::pair<qsizetype, qsizetype>> longLines(const char* text, qsizetype size)
{
    std::vector<std::pair<qsizetype, qsizetype>> out;
    const char* const end = text + size;
    for (const char* p = text; p < end;) {
        // The LF search runs first so that only stretches already too long are scanned again for
        // CR.
        const auto* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        const char* stop = lf ? lf : end;
        // A stretch without LF that is short has no long line in it; a long one may still be
        // cut by CR breaks.
        if (isLongLineBytes(stop - p)) {
            for (const char* q = p; q < stop;) {
                const auto* cr = static_cast<const char*>(std::memchr(q, '\r', static_cast<size_t>(stop - q)));
                const char* lineEnd = cr ? cr : stop;
                if (isLongLineBytes(lineEnd - q))
                    out.emplace_back(q - text, lineEnd - text);
                q = lineEnd + (cr ? 1 : 0);
            }
        }
        p = stop + (lf ? 1 : 0);
    }
    return out;
}

void utf8Offsets(const QString& text, std::vector<int>& out)
{
    // For a surrogate pair the high unit adds all 4 bytes and the low one none; "aé€" gives
    // offsets 0, 1, 3, 6.
    out.resize(static_cast<size_t>(text.size()) + 1);
    int bytes = 0;
    for (int i = 0; i < text.size(); ++i) {
        out[static_cast<size_t>(i)] = bytes;
        const char16_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c))
            bytes += 4;
        else if (!QChar::isLowSurrogate(c))
            bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
    }
    out.back() = bytes;
}

LineStyler::LineStyler(const ComponentStyles& styles)
    : m_styles(styles)
{
    setDefinition(styles.definition());
}

KSyntaxHighlighting::State LineStyler::styleLine(
    QStringView line, const KSyntaxHighlighting::State& state, std::vector<StyledRun>* runs)
{
    m_fold.reset();
    if (isLongLine(line))
        return state;
    // Set only around highlightLine, so a null runs pointer records nothing and only the state is
    // computed.
    m_runs = runs;
    KSyntaxHighlighting::State next = highlightLine(line, state);
    m_runs = nullptr;
    return next;
}

void FoldCounter::add(const KSyntaxHighlighting::FoldingRegion& region)
{
    // The depth is clamped to fit qint8; "} else {" goes to -1 and then back to 0, giving low -1
    // and net 0.
    m_depth += region.type() == KSyntaxHighlighting::FoldingRegion::Begin ? 1 : -1;
    m_depth = std::clamp(m_depth, -127, 127);
    m_fold.low = static_cast<qint8>(std::min<int>(m_fold.low, m_depth));
    m_fold.net = static_cast<qint8>(m_depth);
}

void LineStyler::applyFolding(int, int, KSyntaxHighlighting::FoldingRegion region)
{
    m_fold.add(region);
}

void LineStyler::applyFormat(int offset, int length, const KSyntaxHighlighting::Format& format)
{
    if (!m_runs || length <= 0)
        return;
    const int element = m_styles.elementOf(format.id());
    // Formats the component has no element for produce no run.
    if (element < 0)
        return;
    // The engine reports neighbouring pieces of one format separately; one run reads better.
    if (!m_runs->empty()) {
        StyledRun& last = m_runs->back();
        if (last.element == element && last.offset + last.length == offset) {
            last.length += length;
            return;
        }
    }
    m_runs->push_back({ offset, length, element });
}

std::vector<StyledRun> styleText(const QString& text, const ComponentStyles& styles)
{
    std::vector<StyledRun> out;
    if (!styles.definition().isValid())
        return out;
    LineStyler styler(styles);
    KSyntaxHighlighting::State state;
    std::vector<StyledRun> lineRuns;
    const int n = static_cast<int>(text.size());
    int start = 0;
    // Using <= also styles the empty line after a final break and the one empty line of an empty
    // text: "a\n" styles "a" and then an empty line at offset 2.
    while (start <= n) {
        int end = start;
        while (end < n && text.at(end) != QLatin1Char('\r') && text.at(end) != QLatin1Char('\n'))
            ++end;
        lineRuns.clear();
        state = styler.styleLine(QStringView(text).mid(start, end - start), state, &lineRuns);
        for (const StyledRun& r : lineRuns)
            out.push_back({ start + r.offset, r.length, r.element });
        if (end >= n)
            break;
        // CR LF counts as a single break of two units.
        start = end
            + ((text.at(end) == QLatin1Char('\r') && end + 1 < n && text.at(end + 1) == QLatin1Char('\n')) ? 2 : 1);
    }
    return out;
}

} // namespace kalmo::syntax
