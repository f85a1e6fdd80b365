/*
 * Turns a text and the element styles of a highlighter component into an HTML, RTF or TeX
 * document. exportColoured scans the text line by line. It runs each line through a LineStyler,
 * which carries the highlighting state from one line to the next, and passes the styled runs and
 * the line breaks to a Writer picked by the format. Each Writer works out in advance, for each
 * element index, the markup that opens and closes that element's look, so writing a run is prefix,
 * escaped text, suffix. Calls go begin, then text and lineBreak in text order, then end. The
 * output collects in one buffer that is handed to the sink in pieces.
 */
#include "output/ExportColoured.h"

#include "core/Cp1250.h"
#include "settings/CommonHelpers.h"
#include "syntax/ComponentStyles.h"
#include "syntax/StyledRuns.h"

#include <QFileInfo>
#include <memory>
#include <vector>

namespace kalmo::output
{

namespace
{

// exportFormatInfo searches this table and falls back to its first row, so HTML must stay first.
const ExportFormatInfo kFormats[] = {
    { ExportFormat::Html, QStringLiteral("html"), QStringLiteral("HTML"), QStringLiteral("SynExporterHTML1"),
        QStringLiteral("Dokument HTML (*.htm;*.html)|*.htm;*.html"), QStringLiteral("html") },
    { ExportFormat::Rtf, QStringLiteral("rtf"), QStringLiteral("RTF"), QStringLiteral("SynExporterRTF1"),
        QStringLiteral("Tekst sformatowany RTF (*.rtf)|*.rtf"), QStringLiteral("rtf") },
    { ExportFormat::Tex, QStringLiteral("tex"), QStringLiteral("TeX"), QStringLiteral("SynExporterTeX1"),
        QStringLiteral("Plik TeX (*.tex)|*.tex"), QStringLiteral("tex") },
};

/// How an element looks; invalid colours and no style bits mean "as the exporter's font".
struct Look {
    QColor foreground;
    QColor background;
    int style = 0;
    bool plain() const { return !foreground.isValid() && !background.isValid() && style == 0; }
};

// Builds one Look per element in the component's order, so the element number of a run indexes
// this vector directly. With no styles the vector is empty, and every writer then treats each run
// as plain.
std::vector<Look> looksOf(const syntax::ComponentStyles* styles)
{
    std::vector<Look> looks;
    if (!styles)
        return looks;
    for (const syntax::Element& e : styles->elements())
        looks.push_back({ colourFromCode(e.foreground), colourFromCode(e.background), e.style });
    return looks;
}

// Gives "#RRGGBB" in upper case; for example QColor(255, 0, 16) gives "#FF0010".
QByteArray hexColour(const QColor& c)
{
    return c.name(QColor::HexRgb).toUpper().toLatin1();
}

/// Receives the text piece by piece: runs of one element (-1: plain) and line breaks.
class Writer
{
public:
    // A writer gets begin once, then text and lineBreak in text order, then end once; each
    // writer's markup assumes that order.
    virtual ~Writer() = default;
    virtual void begin() = 0;
    virtual void text(QStringView piece, int element) = 0;
    virtual void lineBreak() = 0;
    virtual void end() = 0;
};

class HtmlWriter : public Writer
{
public:
    // m_spans keeps one entry per look, with an empty entry for a plain look, so indices stay
    // aligned with the element numbers. For example, a red bold element becomes <span
    // style="color:#FF0000;font-weight:bold;">. Underline plus strike-out gives one
    // text-decoration with both values.
    HtmlWriter(QByteArray& out, const ExportOptions& o, const std::vector<Look>& looks)
        : m_out(out)
        , m_options(o)
    {
        for (const Look& l : looks) {
            if (l.plain()) {
                m_spans.emplace_back();
                continue;
            }
            QByteArray style;
            if (l.foreground.isValid())
                style += "color:" + hexColour(l.foreground) + ';';
            if (l.background.isValid())
                style += "background-color:" + hexColour(l.background) + ';';
            if (l.style & syntax::StyleBold)
                style += "font-weight:bold;";
            if (l.style & syntax::StyleItalic)
                style += "font-style:italic;";
            if (l.style & (syntax::StyleUnderline | syntax::StyleStrikeOut)) {
                style += "text-decoration:";
                if (l.style & syntax::StyleUnderline)
                    style += " underline";
                if (l.style & syntax::StyleStrikeOut)
                    style += " line-through";
                style += ';';
            }
            m_spans.push_back("<span style=\"" + style + "\">");
        }
    }

    void begin() override
    {
        const QByteArray pre = "<pre style=\"font-family:'" + escaped(m_options.fontFamily) + "',monospace;font-size:"
            + QByteArray::number(m_options.fontSize) + "pt;color:" + hexColour(m_options.fontColour)
            + "\">\n"; // a line break right after <pre> is not part of the text, so a first empty line survives
        // Off, only the <pre> block is written, which is the clipboard fragment; the styles it
        // needs are inline on it and on each span.
        if (m_options.asDocument) {
            m_out += "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"UTF-8\">\n"
                     "<meta name=\"generator\" content=\"Kalmo\">\n<title>"
                + escaped(m_options.title) + "</title>\n</head>\n<body>\n";
        }
        m_out += pre;
    }

    void text(QStringView piece, int element) override
    {
        // An element out of range, -1, or one with a plain look is written without a span.
        const bool span = element >= 0 && element < static_cast<int>(m_spans.size()) && !m_spans[element].isEmpty();
        if (span)
            m_out += m_spans[element];
        appendEscaped(piece);
        if (span)
            m_out += "</span>";
    }

    void lineBreak() override { m_out += '\n'; }

    void end() override
    {
        m_out += "</pre>\n";
        if (m_options.asDocument)
            m_out += "</body>\n</html>\n";
    }

private:
    static QByteArray escaped(const QString& s) { return s.toHtmlEscaped().toUtf8(); }

    // Only <, > and & are escaped, since the text sits in element content and never in an
    // attribute. m_line is cleared rather than rebuilt, so its storage is reused on every run. The
    // result is UTF-8 to match the document's meta charset.
    void appendEscaped(QStringView piece)
    {
        m_line.clear();
        for (QChar c : piece) {
            switch (c.unicode()) {
            case '<':
                m_line += QLatin1String("&lt;");
                break;
            case '>':
                m_line += QLatin1String("&gt;");
                break;
            case '&':
                m_line += QLatin1String("&amp;");
                break;
            default:
                m_line += c;
            }
        }
        m_out += m_line.toUtf8();
    }

    QByteArray& m_out;
    const ExportOptions& m_options;
    std::vector<QByteArray> m_spans;
    QString m_line;
};

class RtfWriter : public Writer
{
public:
    // Colours go into m_colours while the groups are built here, before begin writes the colour
    // table. This is why text never calls colourIndex: a colour added after begin would have no
    // entry in the table.
    RtfWriter(QByteArray& out, const ExportOptions& o, const std::vector<Look>& looks)
        : m_out(out)
        , m_options(o)
    {
        // Colour 1 is the font's; every distinct element colour gets its own entry after it.
        m_colours.push_back(o.fontColour.isValid() ? o.fontColour : QColor(Qt::black));
        for (const Look& l : looks) {
            if (l.plain()) {
                m_groups.emplace_back();
                continue;
            }
            // A group such as "{\cf2\b " ends in a space so that the escaped text that follows is
            // not read as part of the last control word; text closes it with '}'.
            QByteArray group = "{";
            if (l.foreground.isValid())
                group += "\\cf" + QByteArray::number(colourIndex(l.foreground));
            if (l.background.isValid())
                group += "\\highlight" + QByteArray::number(colourIndex(l.background));
            if (l.style & syntax::StyleBold)
                group += "\\b";
            if (l.style & syntax::StyleItalic)
                group += "\\i";
            if (l.style & syntax::StyleUnderline)
                group += "\\ul";
            if (l.style & syntax::StyleStrikeOut)
                group += "\\strike";
            group += ' ';
            m_groups.push_back(group);
        }
    }

    void begin() override
    {
        // The code page 1250 and fcharset 238 declarations tell readers how to read the \'hh bytes
        // that appendEscaped writes.
        m_out += "{\\rtf1\\ansi\\ansicpg1250\\deff0\\deflang1045\n{\\fonttbl{\\f0\\fmodern\\fcharset238 ";
        appendEscaped(m_options.fontFamily);
        // The leading ';' makes an empty entry 0, which is why the font colour is \cf1 and
        // colourIndex counts from 1.
        m_out += ";}}\n{\\colortbl ;";
        for (const QColor& c : m_colours)
            m_out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue"
                + QByteArray::number(c.blue()) + ';';
        m_out += "}\n{\\info{\\title ";
        appendEscaped(m_options.title);
        // \fs is in half-points, so a font size of 10 gives \fs20.
        m_out += "}}\n\\pard\\plain\\f0\\fs" + QByteArray::number(m_options.fontSize * 2) + "\\cf1\n";
    }

    void text(QStringView piece, int element) override
    {
        const bool group = element >= 0 && element < static_cast<int>(m_groups.size()) && !m_groups[element].isEmpty();
        if (group)
            m_out += m_groups[element];
        appendEscaped(piece);
        if (group)
            m_out += '}';
    }

    void lineBreak() override { m_out += "\\par\n"; }
    void end() override { m_out += "}\n"; }

private:
    // Returns the 1-based table index, reusing an entry with the same rgb(). For example, with
    // black at 1, the first red element pushes red and gets 2, and a later red element finds it at
    // i = 1 and also gets 2.
    int colourIndex(const QColor& c)
    {
        for (size_t i = 0; i < m_colours.size(); ++i)
            if (m_colours[i].rgb() == c.rgb())
                return static_cast<int>(i) + 1;
        m_colours.push_back(c);
        return static_cast<int>(m_colours.size());
    }

    // Backslash and braces are escaped, tab becomes \tab, and printable ASCII passes through.
    // Characters at or above 0x80 that Cp1250 can encode become \' and two lowercase hex digits.
    // The u >= 0x80 test keeps control characters out of that branch.
    void appendEscaped(QStringView piece)
    {
        for (QChar c : piece) {
            const char16_t u = c.unicode();
            if (u == '\\' || u == '{' || u == '}') {
                m_out += '\\';
                m_out += static_cast<char>(u);
            } else if (u == '\t') {
                m_out += "\\tab ";
            } else if (u >= 0x20 && u < 0x80) {
                m_out += static_cast<char>(u);
            } else if (const auto byte = Cp1250::fromUnicode(c); byte && u >= 0x80) {
                static const char digits[] = "0123456789abcdef";
                m_out += "\\'";
                m_out += digits[*byte >> 4];
                m_out += digits[*byte & 15];
            } else {
                // Outside the code page (and control characters): the character's UTF-16 unit as
                // RTF's signed 16-bit number, with "?" for readers without Unicode.
                m_out += "\\u" + QByteArray::number(static_cast<qint16>(u)) + '?';
            }
        }
    }

    QByteArray& m_out;
    const ExportOptions& m_options;
    std::vector<QColor> m_colours;
    std::vector<QByteArray> m_groups;
};

class TexWriter : public Writer
{
public:
    TexWriter(QByteArray& out, const ExportOptions& o, const std::vector<Look>& looks)
        : m_out(out)
        , m_options(o)
    {
        for (const Look& l : looks) {
            QByteArray open, close;
            if (l.foreground.isValid()) {
                open += "\\textcolor[rgb]{" + rgb(l.foreground) + "}{";
                close += '}';
            }
            if (l.background.isValid()) {
                open += "\\colorbox[rgb]{" + rgb(l.background) + "}{";
                close += '}';
            }
            const std::pair<int, const char*> commands[]
                = { { syntax::StyleBold, "\\textbf{" }, { syntax::StyleItalic, "\\textit{" },
                      { syntax::StyleUnderline, "\\uline{" }, { syntax::StyleStrikeOut, "\\sout{" } };
            for (const auto& [bit, command] : commands) {
                if (l.style & bit) {
                    open += command;
                    close += '}';
                }
            }
            m_open.push_back(open);
            m_close.push_back(close);
        }
    }

    void begin() override
    {
        m_out += "\\documentclass[a4paper]{article}\n\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}\n"
                 "\\usepackage{color}\n\\usepackage[normalem]{ulem}\n\\title{";
        appendEscaped(m_options.title);
        // The second argument is the baseline skip in whole points: size 10 gives 12, and 11 gives
        // 66 / 5 = 13.
        m_out += "}\n\\begin{document}\n\\fontsize{" + QByteArray::number(m_options.fontSize) + "}{"
            + QByteArray::number(m_options.fontSize * 6 / 5) + "}\\ttfamily\\selectfont\n";
        if (m_options.fontColour.isValid() && m_options.fontColour.rgb() != QColor(Qt::black).rgb())
            m_out += "\\color[rgb]{" + rgb(m_options.fontColour) + "}\n";
        m_out += "\\noindent\n\\mbox{}";
        m_column = 0; // the title went through the same escaping
    }

    void text(QStringView piece, int element) override
    {
        const bool styled = element >= 0 && element < static_cast<int>(m_open.size()) && !m_open[element].isEmpty();
        if (styled)
            m_out += m_open[element];
        appendEscaped(piece);
        if (styled)
            m_out += m_close[element];
    }

    void lineBreak() override
    {
        // Ends the line and starts the next one with an empty box, then resets the column so that
        // tab stops are measured from the new line's start.
        m_out += "\\\\\n\\mbox{}";
        m_column = 0;
    }

    void end() override { m_out += "\n\\end{document}\n"; }

private:
    // Components are between 0 and 1 with three decimals: QColor(255, 128, 0) gives
    // "1.000,0.502,0.000".
    static QByteArray rgb(const QColor& c)
    {
        return QByteArray::number(c.redF(), 'f', 3) + ',' + QByteArray::number(c.greenF(), 'f', 3) + ','
            + QByteArray::number(c.blueF(), 'f', 3);
    }

    // m_column counts source characters, one per character however long its escape, across all
    // text calls of a line, so tabs line up even when a line is split into several runs.
    void appendEscaped(QStringView piece)
    {
        m_line.clear();
        for (QChar c : piece) {
            switch (c.unicode()) {
            case '\\':
                m_line += QLatin1String("\\textbackslash{}");
                break;
            case '{':
                m_line += QLatin1String("\\{");
                break;
            case '}':
                m_line += QLatin1String("\\}");
                break;
            case '$':
                m_line += QLatin1String("\\$");
                break;
            case '&':
                m_line += QLatin1String("\\&");
                break;
            case '#':
                m_line += QLatin1String("\\#");
                break;
            case '%':
                m_line += QLatin1String("\\%");
                break;
            case '_':
                m_line += QLatin1String("\\_");
                break;
            // The empty group stops ^ and ~ from taking the next character as an accent.
            case '^':
                m_line += QLatin1String("\\^{}");
                break;
            case '~':
                m_line += QLatin1String("\\~{}");
                break;
            case '<':
                m_line += QLatin1String("\\textless{}");
                break;
            case '>':
                m_line += QLatin1String("\\textgreater{}");
                break;
            case '|':
                m_line += QLatin1String("\\textbar{}");
                break;
            case '"':
                m_line += QLatin1String("\\textquotedbl{}");
                break;
            // TeX joins blanks; a tie keeps every one of them, so columns stay aligned.
            case ' ':
                m_line += QLatin1Char('~');
                break;
            case '\t': {
                // The width is at least 1, so a zero or negative tab width cannot divide by zero.
                const int width = std::max(1, m_options.tabWidth);
                // Fills up to the next stop: with width 8 at column 3, 5 ties are written, and the
                // ++ below brings the column to 8. At column 8 a full 8 are written.
                const int blanks = width - m_column % width;
                for (int i = 0; i < blanks; ++i)
                    m_line += QLatin1Char('~');
                m_column += blanks - 1;
                break;
            }
            default:
                m_line += c;
            }
            ++m_column;
        }
        m_out += m_line.toUtf8();
    }

    QByteArray& m_out;
    const ExportOptions& m_options;
    std::vector<QByteArray> m_open, m_close;
    QString m_line;
    int m_column = 0;
};

std::unique_ptr<Writer> makeWriter(QByteArray& out, const ExportOptions& o, const std::vector<Look>& looks)
{
    switch (o.format) {
    case ExportFormat::Rtf:
        return std::make_unique<RtfWriter>(out, o, looks);
    case ExportFormat::Tex:
        return std::make_unique<TexWriter>(out, o, looks);
    case ExportFormat::Html:
        // Html, and any value not listed, falls through to the HTML writer.
        break;
    }
    return std::make_unique<HtmlWriter>(out, o, looks);
}

/// Hands line[from, to) (offsets within the line) to the writer: runs and the plain gaps between.
void writeLine(Writer& w, QStringView line, const std::vector<syntax::StyledRun>& runs, int from, int to)
{
    // at marks the end of what has been written so far. Each run is clipped to [from, to), the gap
    // before it goes out as plain (-1), and the rest of the line after the last run goes out as
    // plain too. For example, with "int x;", a keyword run {0, 3}, from 1 and to 6, this writes
    // "nt" as keyword, then " x;" as plain. Runs are taken in the order given.
    int at = from;
    for (const syntax::StyledRun& r : runs) {
        const int start = std::max(r.offset, from);
        const int stop = std::min(r.offset + r.length, to);
        if (stop <= start)
            continue;
        if (start > at)
            w.text(line.mid(at, start - at), -1);
        w.text(line.mid(start, stop - start), r.element);
        at = stop;
    }
    if (to > at)
        w.text(line.mid(at, to - at), -1);
}

} // namespace

// An unknown format gets the first row, which is HTML.
const ExportFormatInfo& exportFormatInfo(ExportFormat format)
{
    for (const ExportFormatInfo& f : kFormats)
        if (f.format == format)
            return f;
    return kFormats[0];
}

// Keys are compared without regard to case, so "RTF" finds Rtf; an unmatched key gives nullopt.
std::optional<ExportFormat> exportFormatByKey(const QString& key)
{
    for (const ExportFormatInfo& f : kFormats)
        if (f.key.compare(key, Qt::CaseInsensitive) == 0)
            return f.format;
    return std::nullopt;
}

// Collects every piece into one array, for callers that want the whole output at once.
QByteArray exportColoured(
    const QString& text, const syntax::ComponentStyles* styles, const ExportOptions& options, int from, int to)
{
    QByteArray whole;
    exportColoured(
        text, styles, options, [&whole](const QByteArray& piece) { whole += piece; }, from, to);
    return whole;
}

void exportColoured(const QString& text, const syntax::ComponentStyles* styles, const ExportOptions& options,
    const std::function<void(const QByteArray&)>& sink, int from, int to)
{
    constexpr int kPiece = 1 << 20;
    const int n = static_cast<int>(text.size());
    // from is kept in [0, n], and to in [from, n], or set to n when negative. For example, with n
    // = 100, from 10 and to 5 give an empty range from 10 to 10, and from 120 becomes 100.
    from = std::clamp(from, 0, n);
    to = to < 0 ? n : std::clamp(to, from, n);
    // A component without a valid definition exports as plain text: looks stays empty and no
    // styler is made.
    const bool coloured = styles && styles->definition().isValid();
    const std::vector<Look> looks = looksOf(coloured ? styles : nullptr);

    QByteArray out;
    // Reserved, so that emptying it after each piece keeps its memory.
    out.reserve(kPiece + kPiece / 2);
    const std::unique_ptr<Writer> writer = makeWriter(out, options, looks);
    writer->begin();

    std::unique_ptr<syntax::LineStyler> styler;
    if (coloured)
        styler = std::make_unique<syntax::LineStyler>(*styles);
    KSyntaxHighlighting::State state;
    std::vector<syntax::StyledRun> runs;
    int start = 0;
    // The loop starts at 0 and not at from, because lines before the range must still pass through
    // the styler to build up state. Only lines that reach from get runs and output.
    while (start <= n && start < to) {
        int end = start;
        while (end < n && text.at(end) != QLatin1Char('\r') && text.at(end) != QLatin1Char('\n'))
            ++end;
        const QStringView line = QStringView(text).mid(start, end - start);
        runs.clear();
        if (styler)
            state = styler->styleLine(line, state, end >= from ? &runs : nullptr);
        // Offsets are made relative to the line. Take "ab\r\ncd" with from 3, which is the LF: the
        // first line, with end 2, is only styled. Its CR LF break is two characters and is not
        // written, since it begins at 2, before from. Then "cd" is written.
        if (end >= from)
            writeLine(*writer, line, runs, std::max(from, start) - start, std::min(to, end) - start);
        if (end >= n)
            break;
        const int breakLength
            = (text.at(end) == QLatin1Char('\r') && end + 1 < n && text.at(end + 1) == QLatin1Char('\n')) ? 2 : 1;
        // A break counts when the range holds its first character.
        if (end >= from && end < to)
            writer->lineBreak();
        // The size is checked after each line, so a piece can exceed kPiece by one line's output.
        if (out.size() >= kPiece) {
            sink(out);
            out.resize(0);
        }
        start = end + breakLength;
    }
    // The sink is always called at least once, and the last call carries the closing markup, even
    // for an empty range.
    writer->end();
    sink(out);
}

// For example, "/x/a.txt" with Rtf gives "\"a.txt\" zapisany jako RTF".
QString exportTitle(const QString& fileName, const QString& programCaption, ExportFormat format)
{
    if (fileName.isEmpty())
        return QStringLiteral("Plik wygenerowany w ") + programCaption;
    return QLatin1Char('"') + QFileInfo(fileName).fileName() + QStringLiteral("\" zapisany jako ")
        + exportFormatInfo(format).name;
}

} // namespace kalmo::output
