// kalmo-text export: the type from the file name or --type, the output written whole, and the
// errors that leave no file behind.

#include "support/KalmoText.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using kalmo::test::readFile;

using namespace kalmo;
using kalmo::test::runKalmoText;

namespace
{

// Writes the bytes unchanged, so the input keeps its code page. The QFile is closed when it goes
// out of scope, before the path is handed to the command line tool. A failed open is only a
// non-fatal expectation: the write is still attempted, and the later checks on the output then
// fail.
QString writeFile(const QString& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir + QLatin1Char('/') + name;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

} // namespace

// The .cpp run has no --type, so the highlighter can come only from the file name. The .xyz run
// shows what happens when the name gives none. The RTF run shows --type taking precedence over
// that same name.
TEST(ExportCli, TypeComesFromTheFileNameOrTheTypeOption)
{
    test::freshSettings();
    const QString dir = test::makeTempDir();
    // Windows-1250 input, as the editor reads it.
    const QString cpp = writeFile(dir, QStringLiteral("zrodlo.cpp"), "int x; // \xb3\xf3\x64\x9f\n");
    // Holds the same bytes as the .cpp file, so any difference in the output comes from the name
    // alone.
    const QString txt = writeFile(dir, QStringLiteral("zrodlo.xyz"), "int x; // \xb3\xf3\x64\x9f\n");
    const QString out = dir + QStringLiteral("/wynik.html");

    auto r = runKalmoText({ "export", "--format", "html", "-o", out, cpp });
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // The HTML is read as UTF-8. Finding the decoded comment text in it shows that the input was
    // taken in the code page named above and written out again in UTF-8.
    const QString coloured = QString::fromUtf8(readFile(out));
    EXPECT_TRUE(coloured.contains(QStringLiteral("<title>&quot;zrodlo.cpp&quot; zapisany jako HTML</title>")));
    EXPECT_TRUE(coloured.contains(QStringLiteral("<span style=\"color:#")));
    EXPECT_TRUE(coloured.contains(QStringLiteral("// łódź</span>")));

    // Without -o the HTML goes to standard output. With no highlighter, the output must contain no
    // span at all, yet the text still has to be decoded.
    r = runKalmoText({ "export", "--format", "html", txt });
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_FALSE(r.text().contains(QStringLiteral("<span")));
    EXPECT_TRUE(r.text().contains(QStringLiteral("int x; // łódź")));

    r = runKalmoText({ "export", "--format", "rtf", "--type", "SynCppSyn1", txt });
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // The RTF keeps the input's code page. It declares that code page in its header and writes
    // each non-ASCII byte as a \'hh escape, so r.out is compared as raw bytes rather than as text.
    EXPECT_TRUE(r.out.startsWith("{\\rtf1\\ansi\\ansicpg1250"));
    EXPECT_TRUE(r.out.contains(" int}")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("\\'b3\\'f3d\\'9f}")) << r.out.toStdString();

    // Standard input has no name: no colouring, the untitled title.
    r = runKalmoText({ "export", "--format", "tex" }, "a_b");
    // The input "a_b" comes on standard input. In the TeX output the underscore must come out
    // escaped as \_.
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.text().contains(QStringLiteral("\\title{Plik~wygenerowany~w~Kalmo~2.0}")));
    EXPECT_TRUE(r.text().contains(QStringLiteral("\\mbox{}a\\_b\n")));
}

TEST(ExportCli, BadFormatOrTypeIsAUsageErrorAndWritesNothing)
{
    test::freshSettings();
    const QString dir = test::makeTempDir();
    const QString in = writeFile(dir, QStringLiteral("a.cpp"), "int x;\n");
    const QString out = dir + QStringLiteral("/wynik");
    // Covers an unknown format, an unknown type, and a missing --format. The out file is never
    // removed between cases, so a file left behind by one case would also fail the cases after it.
    const QStringList cases[] = {
        { "export", "--format", "pdf", "-o", out, in },
        { "export", "--format", "html", "--type", "SynNoSuch1", "-o", out, in },
        { "export", "-o", out, in },
    };
    for (const QStringList& args : cases) {
        const auto r = runKalmoText(args);
        // Status 2 is the usage-error status, as opposed to a failure of the work itself.
        EXPECT_EQ(r.status, 2) << args.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(out));
    }
}
