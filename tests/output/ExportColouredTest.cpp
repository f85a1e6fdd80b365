// Export with colouring: HTML read back by Python's html.parser, RTF and TeX checked for the
// escapes their readers need, ranges that keep the colouring state of the text before them.

#include "output/ExportColoured.h"
#include "settings/CommonHelpers.h"
#include "support/QtPrinters.h"
#include "syntax/HighlighterSet.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

using namespace kalmo;
using namespace kalmo::output;

namespace
{

// Collects the title, the text inside <pre> and the text of every styled span, as JSON.
const char* kHtmlReader = R"PY(
import sys, json
from html.parser import HTMLParser
class R(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack = []; self.title = ''; self.text = ''; self.spans = []; self.meta = []
    def handle_starttag(self, tag, attrs):
        a = dict(attrs); self.stack.append((tag, a.get('style', '')))
        if tag == 'meta': self.meta.append(a)
        if tag == 'span': self.spans.append([a.get('style', ''), ''])
    def handle_endtag(self, tag):
        while self.stack and self.stack.pop()[0] != tag: pass
    def handle_data(self, data):
        tags = [t for t, s in self.stack]
        if 'title' in tags: self.title += data
        if 'pre' in tags:
            self.text += data
            if tags[-1] == 'span': self.spans[-1][1] += data
r = R(); r.feed(sys.stdin.buffer.read().decode('utf-8')); r.close()
print(json.dumps({'title': r.title, 'text': r.text, 'spans': r.spans, 'meta': r.meta}))
)PY";

// Runs kHtmlReader under python3 with the HTML on standard input, and parses what the script
// prints. A failure to start, to finish within 60 seconds or to exit with 0 is recorded as a test
// failure, with the script's stderr attached. The function still returns whatever JSON came out,
// which may be an empty object.
QJsonObject readHtml(const QByteArray& html)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), { QStringLiteral("-c"), QString::fromUtf8(kHtmlReader) });
    EXPECT_TRUE(p.waitForStarted());
    p.write(html);
    // Closing stdin lets the script's read() reach the end of input; without it the script would
    // keep waiting until the 60-second timeout.
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// The style a span gives the first occurrence of `text` inside it.
QString spanStyleOf(const QJsonObject& html, const QString& text)
{
    // Spans are checked in document order; when none contains the text, an empty string is
    // returned, which colourOf turns into an empty colour.
    for (const QJsonValue& v : html.value(QStringLiteral("spans")).toArray())
        if (v.toArray().at(1).toString().contains(text))
            return v.toArray().at(0).toString();
    return {};
}

// CRLF line ends, a two-line comment with Polish letters, a tab and the characters <, >, & and
// quotes give the exporters something to escape and the ranges a state to carry.
const QString kCpp = QStringLiteral("/* Zażółć gęślą\r\n   jaźń */\r\n#include <vector>\r\nint main() {\r\n"
                                    "\treturn 1 < 2 && 3 > 2; // ok & \"<b>\"\r\n}\r\n");

class ExportColoured : public ::testing::Test
{
protected:
    syntax::HighlighterSet set;
    // Looks up the C++ styles by name in the set; tests pass their address as the colouring, while
    // nullptr elsewhere means no colouring.
    const syntax::ComponentStyles& cpp() { return set.styles(QStringLiteral("SynCppSyn1")); }
};

} // namespace

TEST_F(ExportColoured, HtmlReadsBackWithItsTextTitleAndElementColours)
{
    ExportOptions o;
    // The title mixes quotes, angle brackets and an ampersand, so reading it back unchanged shows
    // it was escaped.
    o.title = QStringLiteral("\"a<b>&c\" zapisany jako HTML");
    const QJsonObject html = readHtml(exportColoured(kCpp, &cpp(), o));

    EXPECT_EQ(html.value("title").toString(), o.title);
    QString expected = kCpp;
    // The text comes back with LF line ends only, so each CRLF in the source appears as a single
    // line break.
    expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The parser keeps the line break that follows <pre>, which browsers drop.
    EXPECT_EQ(html.value("text").toString(), QLatin1Char('\n') + expected);
    EXPECT_EQ(html.value("meta").toArray().at(0).toObject().value("charset").toString(), "UTF-8");

    // Every element colour that reaches the page is the element's own.
    const auto& elements = cpp().elements();
    const auto colourOf = [&](const char* needle) {
        const QString style = spanStyleOf(html, QString::fromUtf8(needle));
        // "color:" is six characters, so at + 6 is the '#' and seven characters give #rrggbb; for
        // "color:#ff0000;" at is 0 and mid(6, 7) is "#ff0000".
        const int at = static_cast<int>(style.indexOf(QStringLiteral("color:#")));
        return at < 0 ? QString() : style.mid(at + 6, 7);
    };
    const QString comment = colourOf("gęślą");
    const QString keyword = colourOf("int");
    const QString preprocessor = colourOf("include");
    EXPECT_FALSE(comment.isEmpty());
    EXPECT_FALSE(keyword.isEmpty());
    EXPECT_FALSE(preprocessor.isEmpty());
    EXPECT_NE(comment, keyword);
    EXPECT_TRUE(spanStyleOf(html, QStringLiteral("return")).contains(QStringLiteral("font-weight:bold")));
    // Each element's foreground is collected in the same #rrggbb form, so every colour found in
    // the page must belong to some element.
    QStringList known;
    for (const auto& e : elements)
        known << colourToHtml(e.foreground);
    for (const QString& c : { comment, keyword, preprocessor })
        EXPECT_TRUE(known.contains(c)) << c.toStdString();
}

TEST_F(ExportColoured, ARangeKeepsTheStateOfTheTextBeforeIt)
{
    // "jaźń" lies inside a comment opened on the line before the range.
    const int from = static_cast<int>(kCpp.indexOf(QStringLiteral("jaźń")));
    const int to = static_cast<int>(kCpp.indexOf(QStringLiteral("<vector>")));
    ExportOptions o;
    // With asDocument false a bare fragment is written, and the parser still reads it because only
    // pre and span matter to it.
    o.asDocument = false;
    const QByteArray fragment = exportColoured(kCpp, &cpp(), o, from, to);
    EXPECT_FALSE(fragment.contains("<html"));
    const QJsonObject html = readHtml(fragment);
    EXPECT_EQ(html.value("text").toString(), QStringLiteral("\njaźń */\n#include "));
    ExportOptions whole;
    // Equal styles show that the fragment was coloured as comment text, which needs the state
    // built from the text before from.
    EXPECT_EQ(spanStyleOf(html, QStringLiteral("jaźń")),
        spanStyleOf(readHtml(exportColoured(kCpp, &cpp(), whole)), QStringLiteral("gęślą")));
}

TEST_F(ExportColoured, WithoutColouringTheTextIsPlainInTheExportersFont)
{
    // With no styles no span is written; the leading line break is the one after pre.
    const QJsonObject html = readHtml(exportColoured(QStringLiteral("int a;"), nullptr, {}));
    EXPECT_TRUE(html.value("spans").toArray().isEmpty());
    EXPECT_EQ(html.value("text").toString(), "\nint a;");
    ExportOptions o;
    o.format = ExportFormat::Rtf;
    const QByteArray rtf = exportColoured(QStringLiteral("int a;"), nullptr, o);
    // Plain RTF still names Courier New with charset 238, sets \fs20 (ten points in half-point
    // units) and selects colour 1 before the text.
    EXPECT_TRUE(rtf.contains("\\fcharset238 Courier New;")) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains("\\fs20\\cf1\nint a;}")) << rtf.toStdString();
}

TEST(ExportEscapes, RtfDeclaresCodePage1250AndEscapesWhatItNeeds)
{
    ExportOptions o;
    o.format = ExportFormat::Rtf;
    o.title = QStringLiteral("{tytuł}");
    const struct {
        QString text;
        QByteArray body;
    } cases[] = {
        { QStringLiteral("a\\b{c}d"), "a\\\\b\\{c\\}d" },
        { QStringLiteral("łódź ĄŻ"), "\\'b3\\'f3d\\'9f \\'a5\\'af" },
        { QStringLiteral("€"), "\\'80" },
        { QStringLiteral("жи"), "\\u1078?\\u1080?" },
        { QStringLiteral("\u201e\u2122"), "\\'84\\'99" },
        { QStringLiteral("𝄞"), "\\u-10188?\\u-8930?" },
        { QStringLiteral("a\tb"), "a\\tab b" },
        { QStringLiteral("1\r\n2\n3\r4"), "1\\par\n2\\par\n3\\par\n4" },
    };
    for (const auto& c : cases) {
        const QByteArray rtf = exportColoured(c.text, nullptr, o);
        EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1250")) << rtf.toStdString();
        EXPECT_TRUE(rtf.contains("{\\info{\\title \\{tytu\\'b3\\}}}")) << rtf.toStdString();
        // The body follows the colour switch directly and closes the document group.
        EXPECT_TRUE(rtf.endsWith("\\cf1\n" + c.body + "}\n")) << rtf.toStdString();
        // RTF is 7-bit: every other byte went through an escape.
        EXPECT_TRUE(std::all_of(rtf.begin(), rtf.end(), [](char ch) { return ch > 0 && ch < 0x7f; }));
    }
}

TEST(ExportEscapes, TexEscapesItsSpecialCharactersAndKeepsBlanks)
{
    ExportOptions o;
    o.format = ExportFormat::Tex;
    o.tabWidth = 4;
    o.title = QStringLiteral("50% & $");
    const struct {
        QString text;
        QString body;
    } cases[] = {
        { QStringLiteral("\\{}$&#%_^~"), QStringLiteral("\\textbackslash{}\\{\\}\\$\\&\\#\\%\\_\\^{}\\~{}") },
        { QStringLiteral("<a|b>\""), QStringLiteral("\\textless{}a\\textbar{}b\\textgreater{}\\textquotedbl{}") },
        { QStringLiteral("a  b"), QStringLiteral("a~~b") },
        { QStringLiteral("a\tb\t\tc"), QStringLiteral("a~~~b~~~~~~~c") },
        { QStringLiteral("Zażółć"), QStringLiteral("Zażółć") },
        { QStringLiteral("x\r\n\r\ny"), QStringLiteral("x\\\\\n\\mbox{}\\\\\n\\mbox{}y") },
    };
    for (const auto& c : cases) {
        const QString tex = QString::fromUtf8(exportColoured(c.text, nullptr, o));
        EXPECT_TRUE(tex.startsWith(QStringLiteral("\\documentclass"))) << tex.toStdString();
        // Spaces in the title also become ~, next to the escaped %, & and $.
        EXPECT_TRUE(tex.contains(QStringLiteral("\\title{50\\%~\\&~\\$}"))) << tex.toStdString();
        EXPECT_TRUE(tex.endsWith(QStringLiteral("\\mbox{}") + c.body + QStringLiteral("\n\\end{document}\n")))
            << tex.toStdString();
    }
}

TEST_F(ExportColoured, RtfAndTexCarryTheElementStyles)
{
    ExportOptions o;
    o.format = ExportFormat::Rtf;
    const QByteArray rtf = exportColoured(QStringLiteral("return 0; // x"), &cpp(), o);
    // The keyword is in a group with its colour from the table.
    EXPECT_TRUE(rtf.contains(" return}")) << rtf.toStdString();
    // The colour table opens with an empty default entry and black, followed by at least one more
    // colour.
    EXPECT_TRUE(rtf.contains("{\\colortbl ;\\red0\\green0\\blue0;\\red")) << rtf.toStdString();
    o.format = ExportFormat::Tex;
    const QByteArray tex = exportColoured(QStringLiteral("return 0; // x"), &cpp(), o);
    // TeX gives each styled run a \textcolor with RGB values and puts the text in braces.
    EXPECT_TRUE(tex.contains("\\textcolor[rgb]{")) << tex.toStdString();
    EXPECT_TRUE(tex.contains("{return}")) << tex.toStdString();
}

TEST(ExportTitle, UntitledAndSavedDocuments)
{
    // Without a path the title names the application; with one it quotes the file name without its
    // directory and names the format.
    EXPECT_EQ(exportTitle({}, QStringLiteral("Kalmo 2.0"), ExportFormat::Html),
        QStringLiteral("Plik wygenerowany w Kalmo 2.0"));
    EXPECT_EQ(exportTitle(QStringLiteral("/tmp/x/plik.cpp"), QStringLiteral("Kalmo 2.0"), ExportFormat::Tex),
        QStringLiteral("\"plik.cpp\" zapisany jako TeX"));
    EXPECT_EQ(exportFormatInfo(ExportFormat::Rtf).filter, QStringLiteral("Tekst sformatowany RTF (*.rtf)|*.rtf"));
    EXPECT_EQ(exportFormatByKey(QStringLiteral("TEX")), ExportFormat::Tex);
    // An unknown key yields a value that tests false, so callers can check it before use.
    EXPECT_FALSE(exportFormatByKey(QStringLiteral("pdf")));
}
