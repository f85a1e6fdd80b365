// The export items of the main window: clipboard formats, the save dialog, the question after a
// successful write and the error after a failed one.

#include "output/ui/ExportCommands.h"
#include "settings/Catalogue.h"
#include "support/MainWindowFixture.h"
#include "support/QtPrinters.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <gtest/gtest.h>

using namespace kalmo;

namespace
{

const QString kText = QStringLiteral("/* komentarz */\r\nint główna() { return 0; }\r\n");

class ExportCommands : public test::MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // The hook is set before startWindow so the window's export commands find it; the lambda
        // captures this, so TearDown puts back nullptr before the fixture goes away.
        output::exportedFileOpener() = [this](const QString& path) { opened << path; };
        startWindow();
    }

    void TearDown() override
    {
        output::exportedFileOpener() = nullptr;
        MainWindowFixture::TearDown();
    }

    // Writes the text as UTF-8 into a fresh temporary folder under the name program.cpp and opens
    // it; the exporters later put that name in their titles. A failed ASSERT here only returns
    // from this helper, not from the test.
    void openCpp(const QString& text = kText)
    {
        const QString path = test::makeTempDir() + QStringLiteral("/program.cpp");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        f.close();
        window->documents().open(path, false);
        ASSERT_EQ(window->fileName(), path);
    }

    // An accepted file-dialog result whose file list holds the single given path.
    static FileDialogResult chosen(const QString& path) { return { true, { path }, {}, false }; }

    // Returns an empty array for a file that is missing or unreadable, so contains() checks on it
    // fail instead of erroring.
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QStringList opened;
};

} // namespace

TEST_F(ExportCommands, SelectionGoesToTheClipboardAsPlainTextAndColouredHtml)
{
    openCpp();
    const int at = static_cast<int>(kText.indexOf(QStringLiteral("int")));
    editor().setSelection(at, 3);
    ASSERT_TRUE(run("Doschowka1"));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), QStringLiteral("int"));
    ASSERT_TRUE(data->hasHtml());
    const QString html = data->html();
    // Only the selection goes into the coloured HTML, as a fragment with no document title. So the
    // comment text before it must be absent, while "int" sits inside a coloured span.
    EXPECT_TRUE(html.contains(QStringLiteral("<span style=\"color:#"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral(">int</span>"))) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("komentarz")));
    EXPECT_FALSE(html.contains(QStringLiteral("<title>")));

    ASSERT_TRUE(run("Showkawrazzkolorowaniem1"));
    // The editor's whole text has no line break after its last line.
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->text(), kText.chopped(2));
    // The whole-text HTML keeps non-ASCII identifiers intact.
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->html().contains(QStringLiteral("główna")));
}

TEST_F(ExportCommands, FileExportAsksToOpenTheWrittenFile)
{
    openCpp();
    const QString dir = test::makeTempDir();
    struct Case {
        const char* command;
        QString file;
        Answer answer;
        QByteArray expected;
    };
    // Each exporter puts the quoted file name into its own title form: HTML escapes the quotes as
    // &quot;, RTF writes an \info\title group, and TeX uses \textquotedbl with a ~ tie.
    const Case cases[] = {
        { "PlikuHTML1", dir + "/a.html", Answer::Yes, "<title>&quot;program.cpp&quot; zapisany jako HTML</title>" },
        { "PlikuRTF1", dir + "/a", Answer::No, "{\\info{\\title \"program.cpp\" zapisany jako RTF}}" },
        { "PlikuTEX1", dir + "/a.tex", Answer::No, "\\title{\\textquotedbl{}program.cpp\\textquotedbl{}~zapisany" },
    };
    for (const Case& c : cases) {
        // Clearing per case leaves shown holding only this case's save dialog and question, in
        // that order.
        dialogs().reset();
        opened.clear();
        dialogs().files.enqueue(chosen(c.file));
        dialogs().answers.enqueue(c.answer);
        ASSERT_TRUE(run(c.command));
        ASSERT_EQ(dialogs().shown.size(), 2);
        const FileDialogRequest& request = dialogs().shown.at(0).file;
        EXPECT_EQ(request.mode, FileDialogMode::Save);
        // The save dialog is offered no proposed file name.
        EXPECT_TRUE(request.fileName.isEmpty());
        const MessageRequest& question = dialogs().shown.at(1).message;
        EXPECT_EQ(question.title, QStringLiteral("Informacja !!!"));
        EXPECT_EQ(question.text, QStringLiteral("Plik został poprawnie zapisany, czy chcesz uruchomić go teraz ???"));
        // A name without an extension gets the exporter's own.
        const QString written = QFileInfo(c.file).suffix().isEmpty() ? c.file + ".rtf" : c.file;
        EXPECT_TRUE(read(written).contains(c.expected)) << read(written).toStdString();
        // The opener is called only on Yes, and with the path actually written, which for the RTF
        // case has ".rtf" added.
        EXPECT_EQ(opened, c.answer == Answer::Yes ? QStringList { written } : QStringList {});
    }
    // After the loop, shown still holds the last case's dialogs, so these check the TeX exporter's
    // filter and default suffix.
    EXPECT_EQ(dialogs().shown.at(0).file.filter, QStringLiteral("Plik TeX (*.tex)"));
    EXPECT_EQ(dialogs().shown.at(0).file.defaultSuffix, QStringLiteral("tex"));
}

TEST_F(ExportCommands, CancelWritesNothingAndAFailedWriteSaysSo)
{
    // The "<" gives the HTML escaping something to do, which is checked at the end as "&lt;".
    openCpp(QStringLiteral("x < y"));
    // Nothing is queued, so the save dialog counts as cancelled: no message is shown and no opener
    // call is made.
    ASSERT_TRUE(run("PlikuHTML1"));
    EXPECT_EQ(dialogs().messageTexts(), QStringList {});
    EXPECT_TRUE(opened.isEmpty());

    // The "brak" subfolder is never created, so the write fails and only the error box appears,
    // with no open question.
    dialogs().files.enqueue(chosen(test::makeTempDir() + QStringLiteral("/brak/a.html")));
    ASSERT_TRUE(run("PlikuHTML1"));
    EXPECT_EQ(
        dialogs().messageTexts(), QStringList { QStringLiteral("Zapis, w podanej lokalizacji nie jest możliwy !!!") });
    EXPECT_EQ(dialogs().shown.last().message.title, QStringLiteral("BŁĄD !!!"));

    // An untitled document's title names the program.
    window->setFileName({});
    const QString path = test::makeTempDir() + QStringLiteral("/b.html");
    dialogs().files.enqueue(chosen(path));
    ASSERT_TRUE(run("PlikuHTML1"));
    EXPECT_TRUE(read(path).contains("<title>Plik wygenerowany w Kalmo 2.0</title>")) << read(path).toStdString();
    EXPECT_TRUE(read(path).contains("&lt;"));
}

TEST_F(ExportCommands, CompactMenusHideTheSubmenusThatCannotRun)
{
    const QString fileMenu = QStringLiteral("&Plik/Eksportuj wraz z kolorowaniem do ...");
    const QString editMenu = QStringLiteral("&Edycja/Eksportuj zaznaczenie wraz z kolorowaniem");
    // The parent menu is refreshed first because visibility is decided on refresh; the lambda then
    // reads the submenu's action.
    const auto shown = [this](const QString& parent, const QString& submenu) {
        window->commands().refresh(parent);
        return window->commands().menu(submenu)->menuAction()->isVisible();
    };
    editor().loadText(QStringLiteral("bez kolorowania"));
    EXPECT_TRUE(shown("&Plik", fileMenu)) << "full menus keep them";
    // Setting 0 selects compact menus. With plain loaded text and no selection, both
    // coloured-export submenus are hidden.
    Settings::setInteger(QStringLiteral("Options.Menu"), 0);
    EXPECT_FALSE(shown("&Plik", fileMenu));
    EXPECT_FALSE(shown("&Edycja", editMenu));
    // An opened .cpp file plus a two-character selection is enough to make both submenus visible
    // again.
    openCpp();
    editor().setSelection(0, 2);
    EXPECT_TRUE(shown("&Plik", fileMenu));
    EXPECT_TRUE(shown("&Edycja", editMenu));
}
