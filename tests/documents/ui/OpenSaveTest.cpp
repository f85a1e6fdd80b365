/*
 * Tests opening and saving documents through the window's commands, the document controller and
 * the scripted dialogs. The tests cover byte-exact round trips across line breaks and encodings,
 * the UTF-8 fallback question, failed opens, titles and read-only mode, unsaved-changes questions,
 * highlighter choice and style bytes for big files. They also cover Save As naming, footers,
 * saving the selection, backups, reloading, dropped files, new documents from the clipboard, new
 * windows and autosave. Each test calls start(), writes its files in the fixture's folder and
 * queues dialog answers and chosen files before the step that asks for them. Checks read files
 * back byte for byte and compare the editor state, the window title, status panels and the message
 * texts.
 */
#include "documents/DocumentRules.h"
#include "documents/FileLists.h"
#include "documents/ui/DocumentController.h"
#include "documents/ui/DocumentsFixture.h"
#include "syntax/ui/SyntaxController.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QStatusBar>
#include <QTest>
#include <Qsci/qsciscintilla.h>
#include <functional>
#include <sys/stat.h>

namespace kalmo::test {
namespace {

using OpenSave = DocumentsFixture;

// The failed-open message; %1 takes the full path.
const QString kOpenFailed = QStringLiteral("Nie mogę otworzyć pliku '%1' !!!");

// Writes a byte-order mark and then each UTF-16 code unit as two bytes, low byte first when little
// is set. For example, 'A' becomes 41 00 in little-endian and 00 41 in big-endian.
QByteArray utf16(const QString& text, bool little)
{
    QByteArray out = little ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (QChar c : text) {
        const char lo = static_cast<char>(c.unicode() & 0xFF), hi = static_cast<char>(c.unicode() >> 8);
        out.append(little ? lo : hi).append(little ? hi : lo);
    }
    return out;
}

TEST_F(OpenSave, FilesRoundTripByteForByteThroughOpenAndSave)
{
    // All 256 byte values except CR and LF, 254 bytes in all, so the only line breaks are the ones
    // each case inserts.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        if (b != '\r' && b != '\n')
            all.append(static_cast<char>(b));
    const QString polish = QStringLiteral("Zażółć gęślą jaźń, ŹDŹBŁO");
    struct Case {
        QString name;
        QByteArray bytes;
        QString encoding;
    };
    std::vector<Case> cases;
    // Three break styles, each with and without a final break, give six cases. The name is the
    // break in hex plus 0 or 1; for example, "\r\n" with a final break gives "bytes0d0a1.txt".
    for (const char* br : {"\r\n", "\n", "\r"})
        for (bool last : {false, true})
            cases.push_back({QStringLiteral("bytes%1%2.txt").arg(QByteArray(br).toHex().constData()).arg(last),
                             all.left(120) + br + all.mid(120) + br + all.left(5) + (last ? br : ""),
                             QStringLiteral("CP1250")});
    for (const char* br : {"\r\n", "\n"}) {
        const QString text = polish + QString::fromLatin1(br) + polish + QString::fromLatin1(br);
        cases.push_back({QStringLiteral("utf8.txt"), text.toUtf8(), QStringLiteral("UTF-8")});
        cases.push_back({QStringLiteral("utf8bom.txt"), QByteArray("\xEF\xBB\xBF") + text.toUtf8(), QStringLiteral("UTF-8 BOM")});
        cases.push_back({QStringLiteral("utf16le.txt"), utf16(text, true), QStringLiteral("UTF-16 LE")});
        // chopped(1) drops the last character of the text. The big-endian file therefore ends in a
        // lone CR after CRLF text, and with no final break after LF text.
        cases.push_back({QStringLiteral("utf16be.txt"), utf16(text.chopped(1), false), QStringLiteral("UTF-16 BE")});
    }
    start();
    // Names repeat between the CRLF and LF passes, so the same file is written again for each
    // case.
    for (const Case& c : cases) {
        const QString file = path(c.name);
        writeFile(file, c.bytes);
        openThroughDialog(file);
        EXPECT_EQ(window->fileName(), file);
        EXPECT_EQ(docs().encodingName(), c.encoding) << c.name.toStdString();
        // The encoding is reported both by the document and by the status-bar label.
        EXPECT_EQ(window->statusBar()->findChild<QLabel*>(QStringLiteral("StatusEncoding"))->text(), c.encoding);
        // The save really writes: the file changed behind our back in between, and the user
        // agrees to replace that change.
        writeFile(file, "overwritten meanwhile");
        // Yes answers the question about the file having changed on disk.
        dialogs().answers.enqueue(Answer::Yes);
        ASSERT_TRUE(run("Zapisz1"));
        EXPECT_EQ(readFile(file), c.bytes) << c.name.toStdString();
        EXPECT_FALSE(editor().isModified());
    }
    for (const QString& text : dialogs().messageTexts())
        EXPECT_TRUE(text.contains(QStringLiteral("został zmieniony na dysku przez inny program"))) << text.toStdString();
    // Each case must show exactly one message, the changed-on-disk one.
    EXPECT_EQ(dialogs().messageTexts().size(), static_cast<int>(cases.size()));
}

TEST_F(OpenSave, ACharacterWindows1250CannotHoldIsNamedWithItsPlaceAndUtf8IsOffered)
{
    start();
    const QString file = path(QStringLiteral("cp1250.txt"));
    const QByteArray original("za\xBF\xF3\xB3\xE6\r\nab\r\n");
    writeFile(file, original);
    openThroughDialog(file);
    // The text lands after "ab" on the second line, so setCaret takes the same 1-based line and
    // character that the question reports.
    editor().setCaret(2, 3);
    editor().replaceSelection(QStringLiteral("Ω😀"));
    const QString question = QStringLiteral("Dokument zawiera znak 'Ω' (wiersz 2, znak 3), którego nie można zapisać w "
                                            "kodowaniu Windows-1250.\r\rCzy zapisać plik w kodowaniu UTF-8 ???");
    // No: the file stays as it was and so does the document.
    dialogs().answers.enqueue(Answer::No);
    run("Zapisz1");
    // Only the first character CP1250 cannot hold, 'Ω', is named in the question; the emoji is
    // not.
    EXPECT_EQ(shownCount(question), 1);
    EXPECT_EQ(readFile(file), original);
    EXPECT_TRUE(editor().isModified());
    // Yes: the whole text in UTF-8, line breaks and the final one as they were.
    dialogs().answers.enqueue(Answer::Yes);
    ASSERT_TRUE(run("Zapisz1"));
    EXPECT_EQ(shownCount(question), 2);
    // The first line is written as the text its CP1250 bytes were read as, now encoded in UTF-8.
    EXPECT_EQ(readFile(file), QStringLiteral("zażółć\r\nabΩ😀\r\n").toUtf8());
    EXPECT_EQ(docs().encodingName(), QStringLiteral("UTF-8"));
    EXPECT_FALSE(editor().isModified());
}

// A file that cannot be opened never costs the document: its text, name, modified flag, title and
// read-only state stay as they were, whichever way the open came in; the path is still recorded.
TEST_F(OpenSave, AFailedOpenLeavesTheDocumentAsItWasAndRecordsThePath)
{
    struct Failure {
        const char* name;
        std::function<void(const QString& path)> make;
    };
    // Each entry builds a path that cannot be read as a document. The symbolic links make the path
    // point at a device or at process memory.
    const std::vector<Failure> failures = {
        {"missing", [](const QString&) {}},
        {"folder", [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p)); }},
        // Opening a FIFO for reading would wait for a writer for ever.
        {"fifo", [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0); }},
        {"device", [](const QString& p) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), p)); }},
        {"unreadable", [](const QString& p) { ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), p)); }},
    };
    struct Way {
        const char* name;
        std::function<void(const QString& path)> open;
    };
    // The same failure is tried through each of the three ways a file can be opened.
    const std::vector<Way> ways = {
        {"open routine", [this](const QString& p) { window->documents().open(p, false); }},
        {"drop", [this](const QString& p) { docs().dropFiles({QUrl::fromLocalFile(p)}); }},
        {"open dialog",
         [this](const QString& p) {
             dialogs().answers.enqueue(Answer::No);  // the unsaved-changes question: go on without saving
             openThroughDialog(p);
         }},
    };
    start();
    const QString good = path(QStringLiteral("good.txt"));
    writeFile(good, "some text");
    for (const Failure& f : failures) {
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(f.name) + " by " + way.name);
            // The good file is reopened and edited on every pass, so each pass checks a modified
            // document.
            window->documents().open(good, false);
            typeAtEnd(QStringLiteral(" and mine"));
            const QString title = window->windowTitle();
            // A fresh temporary folder lets the same name be made again for every failure and way.
            const QString bad = makeTempDir() + QStringLiteral("/zły.txt");
            f.make(bad);
            // The reset makes the last message belong to this open only.
            dialogs().reset();
            way.open(bad);
            EXPECT_EQ(dialogs().messageTexts().last(), kOpenFailed.arg(bad));
            EXPECT_EQ(dialogs().shown.last().message.title, QStringLiteral("BŁĄD !!!"));
            EXPECT_EQ(editor().text(), QStringLiteral("some text and mine"));
            EXPECT_TRUE(editor().isModified());
            EXPECT_EQ(window->fileName(), good);
            EXPECT_EQ(window->windowTitle(), title);
            EXPECT_FALSE(editor().isReadOnly());
            // The failed path still goes to the top of the recent list.
            EXPECT_EQ(recentFiles().first(), bad);
            // Saving still writes the document's own file.
            ASSERT_EQ(window->documents().save(), SaveOutcome::Saved);
            EXPECT_EQ(readFile(good), "some text and mine");
            // Restoring the file lets the next pass start from "some text".
            writeFile(good, "some text");
        }
    }
}

TEST_F(OpenSave, TitlesAndReadOnlyOpening)
{
    start();
    const QString notes = path(QStringLiteral("notatki.txt"));
    writeFile(notes, "abc");
    openThroughDialog(notes, /*readOnly=*/true);
    // Read-only mode adds its own suffix to the title.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Kalmo 2.0 - notatki.txt [tryb tylko do odczytu]"));
    EXPECT_TRUE(editor().isReadOnly());
    // The open dialog offers its read-only box; "Otwórz tylko do odczytu" does not.
    EXPECT_TRUE(dialogs().shown.last().file.readOnlyCheckBox);
    EXPECT_EQ(dialogs().shown.last().file.title, QStringLiteral("Kalmo NotePad - Otwórz ..."));

    openThroughDialog(notes);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Kalmo 2.0 - notatki.txt"));
    EXPECT_FALSE(editor().isReadOnly());
    // Cancelling "Otwórz tylko do odczytu" still makes the document read-only, title unchanged.
    ASSERT_TRUE(run("Otwrztylkodoodczytu1"));
    EXPECT_FALSE(dialogs().shown.last().file.readOnlyCheckBox);
    EXPECT_TRUE(editor().isReadOnly());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Kalmo 2.0 - notatki.txt"));
}

TEST_F(OpenSave, UnsavedChangesQuestionBeforeReplacingTheDocument)
{
    start();
    const QString a = path(QStringLiteral("a.txt")), b = path(QStringLiteral("b.txt"));
    writeFile(a, "a");
    writeFile(b, "b");
    openThroughDialog(a);
    typeAtEnd(QStringLiteral("+"));
    const QString question = QStringLiteral("Plik został zmodyfikowany, czy przed zamknięciem obecnego pliku i otwarciem "
                                            "nowego doumentu zapisać dokonane zmiany ???");
    // Cancel stops; No opens without saving; Yes saves first.
    dialogs().answers.enqueue(Answer::Cancel);
    chooseFile(b);
    run("Otwrz1");
    EXPECT_EQ(window->fileName(), a);
    dialogs().reset();
    dialogs().answers.enqueue(Answer::Yes);
    chooseFile(b);
    run("Otwrz1");
    EXPECT_EQ(shownCount(question), 1);
    // Yes saves the edit to a.txt before b.txt replaces the document.
    EXPECT_EQ(readFile(a), "a+");
    EXPECT_EQ(window->fileName(), b);

    // "Dokument" asks too; new-by-type commands do not.
    typeAtEnd(QStringLiteral("!"));
    dialogs().reset();
    // The HTML new-by-type command discards the unsaved "!" without asking and makes an untitled
    // document with the default extension "html".
    run("PlikHTML1");
    EXPECT_TRUE(dialogs().messageTexts().isEmpty());
    EXPECT_TRUE(window->fileName().isEmpty());
    EXPECT_EQ(docs().defaultExtension(), QStringLiteral("html"));
    typeAtEnd(QStringLiteral("!"));
    dialogs().answers.enqueue(Answer::No);
    run("Dokument1");
    EXPECT_EQ(shownCount(question), 1);
    EXPECT_TRUE(editor().text().isEmpty());
    // Dokument1 returns the default extension to "txt".
    EXPECT_EQ(docs().defaultExtension(), QStringLiteral("txt"));

    // Yes on an untitled document whose Save As is cancelled keeps the text: nothing was saved.
    typeAtEnd(QStringLiteral("niezapisany tekst"));
    dialogs().reset();
    dialogs().answers.enqueue(Answer::Yes);
    // An empty FileDialogResult makes the Save As dialog return nothing, as if cancelled.
    dialogs().files.enqueue(FileDialogResult{});
    run("Dokument1");
    EXPECT_EQ(editor().text(), QStringLiteral("niezapisany tekst"));
    EXPECT_TRUE(editor().isModified());
}

TEST_F(OpenSave, HighlighterIsPickedFromTheOpenedFileName)
{
    start();
    QStringList picked;
    auto previous = window->syntax().pickForFile;
    // The hook is wrapped so that every name passed to it is recorded while the previous picker
    // still runs.
    window->syntax().pickForFile = [&picked, previous](const QString& name) {
        picked << name;
        if (previous)
            previous(name);
    };
    for (const char* name : {"a.NFO", "b.nfo", "c.Nfo"}) {
        const QString file = path(QString::fromLatin1(name));
        writeFile(file, "nfo");
        window->documents().open(file, false);
        // Extensions in upper, lower and mixed case all attach the same highlighter.
        EXPECT_EQ(syntax::SyntaxController::of(window.get())->attached(), QStringLiteral("SynNFOSyn1")) << name;
    }
    EXPECT_EQ(picked, QStringList({path("a.NFO"), path("b.nfo"), path("c.Nfo")}));
    // The dialogs offer every highlighter's filter besides the six fixed entries.
    EXPECT_GT(docs().filter().entries().size(), 2 + DialogFilter::fixedEntries().size());
    EXPECT_TRUE(docs().filter().qtFilter().contains(QStringLiteral("*.nfo")));
}

// Past the size from which a file nothing colours is kept without style bytes.
QByteArray bigFileBytes()
{
    const QByteArray line = QStringLiteral("Zażółć gęślą jaźń; int x = 12345; http://example.org/a\r\n").toUtf8();
    // 33 × 1024 × 1024 = 34,603,008 bytes. Integer division plus one repeat makes the text longer
    // than that, whatever the line's byte length. The line contains a declaration and a link, so
    // there is something for both highlighting and link colouring to find.
    return line.repeated(33 * 1024 * 1024 / line.size() + 1) + "koniec";
}

TEST_F(OpenSave, BigFilesHaveStyleBytesOnlyWhereSomethingColoursThem)
{
    start();
    const QByteArray bytes = bigFileBytes();
    const struct {
        const char* name;
        bool big;
        bool colouring;
        bool links;
        bool styles;
    } cases[] = {
        {"big.log", true, true, false, false},
        {"big.txt", true, true, false, true},  // coloured by its type
        {"big.txt", true, false, false, false},
        {"big.log", true, true, true, true},   // links coloured
        {"big.txt", true, false, true, true},
        {"small.log", false, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1, colouring %2, links %3").arg(QLatin1String(c.name)).arg(c.colouring).arg(c.links).toStdString());
        // The settings are global, so each case sets both of them before it opens its file.
        Settings::setBoolean(QStringLiteral("Editor.Highlighters.Enabled"), c.colouring);
        Settings::setBoolean(QStringLiteral("Editor.URL.Enabled"), c.links);
        const QString file = path(QString::fromLatin1(c.name));
        writeFile(file, c.big ? bytes : QStringLiteral("mały").toUtf8());
        window->documents().open(file, false);
        EXPECT_EQ(editor().hasStyles(), c.styles);
        if (c.big) {  // exactly the big texts something colours have style bytes
            // For a big file, a highlighter is attached exactly when style bytes exist. This
            // includes the .txt case where colouring is off and links are on.
            EXPECT_EQ(syntax::SyntaxController::of(window.get())->attached().isEmpty(), !c.styles);
        }
        // The text in the editor is the same as the file whatever the styling.
        EXPECT_EQ(editor().utf8Text(), readFile(file));
        EXPECT_FALSE(editor().isModified());
    }
}

TEST_F(OpenSave, ColouringABigUncolouredFileKeepsItsTextAndItsChanges)
{
    start();
    const QByteArray bytes = bigFileBytes();
    const QString file = path(QStringLiteral("big.log"));
    writeFile(file, bytes);
    window->documents().open(file, false);
    ASSERT_FALSE(editor().hasStyles());
    typeAtEnd(QStringLiteral("ż"));
    // The selection is set before the highlighter is switched so that its survival can be checked
    // afterwards.
    editor().setSelection(4, 3);

    ASSERT_TRUE(run("CC1"));
    EXPECT_EQ(syntax::SyntaxController::of(window.get())->attached(), QStringLiteral("SynCppSyn1"));
    EXPECT_TRUE(editor().hasStyles());
    // Comparing inside EXPECT_TRUE keeps a failure from printing both arrays of more than 33 MiB.
    EXPECT_TRUE(editor().utf8Text() == bytes + QStringLiteral("ż").toUtf8());
    EXPECT_EQ(editor().selectionStart(), 4);
    EXPECT_EQ(editor().selectionLength(), 3);
    EXPECT_TRUE(editor().isModified());
    // The lexer colours it: the keyword of the first line gets a style of its own.
    QsciScintilla* sci = editor().widget();
    // Lexing of the first 200 bytes is forced so that the style bytes at the keyword are filled
    // in.
    sci->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, 200L);
    // The first "int" is the one in the first line, inside the range just coloured.
    const long keyword = bytes.indexOf("int");
    EXPECT_NE(sci->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(keyword)),
              sci->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, 0UL));

    ASSERT_TRUE(run("Zapisz1"));
    EXPECT_TRUE(readFile(file) == bytes + QStringLiteral("ż").toUtf8());
    EXPECT_FALSE(editor().isModified());
}

TEST_F(OpenSave, SaveAsNamesAndQuestions)
{
    start();
    typeAtEnd(QStringLiteral("raport text"));
    // Untitled: Save As with "Bez nazwy" and the default extension "txt".
    chooseFile(path(QStringLiteral("raport")));
    run("Zapisz1");
    const FileDialogRequest& asked = dialogs().shown.last().file;
    EXPECT_EQ(asked.title, QStringLiteral("Kalmo NotePad - Zapisz jako ..."));
    EXPECT_EQ(asked.fileName, QStringLiteral("Bez nazwy"));
    EXPECT_EQ(readFile(path(QStringLiteral("raport.txt"))), "raport text");
    EXPECT_EQ(window->fileName(), path(QStringLiteral("raport.txt")));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Kalmo 2.0 - raport.txt"));
    EXPECT_EQ(recentFiles().first(), path(QStringLiteral("raport.txt")));
    // Status panel 1 stays empty after this first Save As.
    EXPECT_TRUE(window->statusPanel(1)->text().isEmpty());

    // A file without an extension gives no default extension: a name without one saves nothing.
    const QString makefile = path(QStringLiteral("Makefile"));
    writeFile(makefile, "all:");
    window->documents().open(makefile, false);
    typeAtEnd(QStringLiteral(" x"));
    dialogs().reset();
    chooseFile(path(QStringLiteral("other")));
    // The Makefile has no extension, so there is no default to add; "other" saves nothing and
    // leaves the document modified.
    EXPECT_EQ(docs().saveAs(), SaveOutcome::NotWritten);
    EXPECT_EQ(dialogs().shown.last().file.fileName, QStringLiteral("Makefile"));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("other"))));
    EXPECT_TRUE(editor().isModified());

    // Replacing an existing file asks; No keeps it, Yes replaces it and reports "Zapisany".
    const QString existing = path(QStringLiteral("istniejacy.txt"));
    writeFile(existing, "old");
    chooseFile(existing);
    // With no answer queued, the replace question does not go on, and the existing file keeps
    // "old".
    EXPECT_EQ(docs().saveAs(), SaveOutcome::NotWritten);
    EXPECT_EQ(dialogs().messageTexts().last(),
              QStringLiteral("Plik o nazwie 'istniejacy.txt' już istieje w tym folderze, czy chcesz go zatąpić ???"));
    EXPECT_EQ(readFile(existing), "old");
    chooseFile(existing);
    dialogs().answers.enqueue(Answer::Yes);
    EXPECT_EQ(docs().saveAs(), SaveOutcome::Saved);
    EXPECT_EQ(readFile(existing), "all: x");
    EXPECT_EQ(window->statusPanel(1)->text(), QStringLiteral("Zapisany"));
}

TEST_F(OpenSave, SaveOnAFileDeletedBehindOurBackWritesItAgainUnderItsOwnName)
{
    start();
    const QString file = path(QStringLiteral("gone.txt"));
    writeFile(file, "text");
    window->documents().open(file, false);
    QFile::remove(file);
    typeAtEnd(QStringLiteral("!"));
    ASSERT_TRUE(run("Zapisz1"));
    // The file is simply written again under its name, with no dialog.
    EXPECT_TRUE(dialogs().shown.isEmpty());
    EXPECT_EQ(readFile(file), "text!");
    EXPECT_FALSE(editor().isModified());

    // With its folder gone as well, Save As proposes the document's own name, not "Bez nazwy".
    const QString folder = makeTempDir(QStringLiteral("vanishing"));
    const QString inner = folder + QStringLiteral("/raport.cnc");
    writeFile(inner, "N10");
    window->documents().open(inner, false);
    QDir(folder).removeRecursively();
    typeAtEnd(QStringLiteral("!"));
    run("Zapisz1");
    ASSERT_FALSE(dialogs().shown.isEmpty());
    EXPECT_EQ(dialogs().shown.last().file.title, QStringLiteral("Kalmo NotePad - Zapisz jako ..."));
    // The proposed name is the document's base name, and its extension becomes the default suffix.
    EXPECT_EQ(dialogs().shown.last().file.fileName, QStringLiteral("raport"));
    EXPECT_EQ(dialogs().shown.last().file.defaultSuffix, QStringLiteral("cnc"));
    EXPECT_TRUE(editor().isModified());
}

TEST_F(OpenSave, FooterLinesAreAppendedOnEverySave)
{
    start();
    const QString file = path(QStringLiteral("footer.txt"));
    writeFile(file, "body\n");
    window->documents().open(file, false);
    // Footer kind 1 appends one line with the date in the system's short format on every save, so
    // three saves add three lines.
    Settings::setInteger(QStringLiteral("Options.Stopka"), 1);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(window->documents().save(), SaveOutcome::Saved);
    const QString date = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
    const QByteArray expected =
        (QStringLiteral("body\n") + date + QLatin1Char('\n') + date + QLatin1Char('\n') + date + QLatin1Char('\n')).toUtf8();
    // The file's final line break stays after the footer lines.
    EXPECT_EQ(readFile(file), expected);
    // The footer lines are added to the document itself, which is left unmodified.
    EXPECT_EQ(editor().lines(), QStringList({QStringLiteral("body"), date, date, date}));
    EXPECT_FALSE(editor().isModified());

    Settings::setInteger(QStringLiteral("Options.Stopka"), 5);
    Settings::setText(QStringLiteral("Options.StopkaText"), QStringLiteral("-- podpis"));
    window->documents().save();
    // Kind 5 appends the text stored in Options.StopkaText.
    EXPECT_TRUE(readFile(file).endsWith("-- podpis\n"));
}

TEST_F(OpenSave, SavingTheSelection)
{
    start();
    typeAtEnd(QStringLiteral("one\r\ntwo\r\nthree"));
    editor().setSelection(5, 8);  // "two\r\nthr"
    chooseFile(path(QStringLiteral("fragment.txt")));
    ASSERT_TRUE(run("Zapiszzaznaczeniejako1"));
    const FileDialogRequest& asked = dialogs().shown.last().file;
    // An untitled document proposes a fixed name, and the filter entry at index 1 is preselected.
    EXPECT_EQ(asked.fileName, QStringLiteral("Frgment niezapisanego pliku.txt"));
    EXPECT_EQ(asked.selectedFilter, docs().filter().qtEntry(1));
    // The fragment is saved with a final CRLF added after "thr".
    EXPECT_EQ(readFile(path(QStringLiteral("fragment.txt"))), "two\r\nthr\r\n");
    EXPECT_TRUE(window->fileName().isEmpty());
    // Saving the selection does not give the document a name or clear its modified flag.
    EXPECT_TRUE(editor().isModified());

    const QString source = path(QStringLiteral("Zrodlo.LOG"));
    writeFile(source, "a\nb\n");
    window->documents().open(source, false);
    editor().selectAll();
    chooseFile(path(QStringLiteral("frag.log")));
    run("Zapiszzaznaczeniejako1");
    // The proposed name lowercases the source's extension, while the default suffix keeps "LOG".
    EXPECT_EQ(dialogs().shown.last().file.fileName, QStringLiteral("Fragment pliku Zrodlo.log"));
    EXPECT_EQ(dialogs().shown.last().file.defaultSuffix, QStringLiteral("LOG"));
    // The selected text already ends with "\n", so no break is added.
    EXPECT_EQ(readFile(path(QStringLiteral("frag.log"))), "a\nb\n");
    editor().clearSelection();
    // Without a selection the command is disabled.
    EXPECT_FALSE(window->commands().isEnabled(QStringLiteral("Zapiszzaznaczeniejako1")));
}

TEST_F(OpenSave, BackupSaveAndRestore)
{
    start();
    const QString file = path(QStringLiteral("notatki.txt"));
    // The backup sits beside the file with the same base name and the extension "back".
    const QString backup = path(QStringLiteral("notatki.back"));
    writeFile(file, "version 1");
    window->documents().open(file, false);
    // Opening a backup is disabled while no backup exists.
    EXPECT_FALSE(window->commands().isEnabled(QStringLiteral("OtwrzBACK1")));
    ASSERT_TRUE(run("ZapiszBACK1"));
    EXPECT_EQ(readFile(backup), "version 1");
    EXPECT_FALSE(editor().isModified());

    editor().setText(QStringLiteral("version 2"));
    dialogs().answers.enqueue(Answer::Yes);
    run("ZapiszBACK1");
    EXPECT_EQ(dialogs().messageTexts().last(),
              QStringLiteral("Plik 'notatki.back' już istnieje.\r\rCzy chcesz zastąpić go teraz ???"));
    // The backup holds the editor's text, not the text of the file on disk.
    EXPECT_EQ(readFile(backup), "version 2");
    ASSERT_EQ(window->documents().save(), SaveOutcome::Saved);

    editor().setText(QStringLiteral("version 3"));
    dialogs().reset();
    dialogs().answers.enqueue(Answer::Yes);
    ASSERT_TRUE(run("OtwrzBACK1"));
    EXPECT_TRUE(dialogs().messageTexts().last().startsWith(
        QStringLiteral("Czy jesteś pewien że chcesz otworzyć plik kopii zapasowej pliku 'notatki.txt' ???\r\r"
                       "Rozmiar pliku 'notatki.txt': 9 bajt(ów), data ostatniej modyfikacji: ")));
    EXPECT_EQ(editor().text(), QStringLiteral("version 2"));
    EXPECT_FALSE(editor().isModified());
    // The backup's text replaces the document as unmodified, and the document keeps its own file
    // name.
    EXPECT_EQ(window->fileName(), file);

    QFile::remove(backup);
    docs().openBackup();
    EXPECT_EQ(dialogs().messageTexts().last(), QStringLiteral("Plik BACK nie istnieje !!!"));
}

TEST_F(OpenSave, ReloadIsAvailableOnlyWhenModified)
{
    start();
    const QString file = path(QStringLiteral("r.txt"));
    writeFile(file, "disk");
    window->documents().open(file, true);
    // A read-only document that has not been edited cannot be reloaded, and Ctrl+R shows nothing.
    EXPECT_FALSE(window->commands().isEnabled(QStringLiteral("Odwiwerzzdysku1")));
    QTest::keyClick(editor().widget(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(dialogs().messageTexts().isEmpty());

    editor().setReadOnly(false);
    typeAtEnd(QStringLiteral(" edit"));
    ASSERT_TRUE(window->commands().isEnabled(QStringLiteral("Odwiwerzzdysku1")));
    dialogs().answers.enqueue(Answer::No);
    run("Odwiwerzzdysku1");
    EXPECT_EQ(editor().text(), QStringLiteral("disk edit"));
    dialogs().answers.enqueue(Answer::Yes);
    run("Odwiwerzzdysku1");
    EXPECT_EQ(editor().text(), QStringLiteral("disk"));
    // Reloading does not bring back the read-only mode that the file was opened with.
    EXPECT_FALSE(editor().isReadOnly());
    EXPECT_EQ(dialogs().messageTexts().last(),
              QStringLiteral("Plik został zmodyfikowany, odświeżenie pliku z dysku spowoduje utratę wszystkich "
                             "wprowadzonych, nie zapisanych zmian.\r\rCzy mimo to kontynuować ???"));
}

TEST_F(OpenSave, DroppedFilesOpenTheFirstOnlyWithoutAQuestion)
{
    start();
    QList<QUrl> urls;
    for (const char* name : {"d1.txt", "d2.txt", "d3.txt"}) {
        writeFile(path(QString::fromLatin1(name)), name);
        urls << QUrl::fromLocalFile(path(QString::fromLatin1(name)));
    }
    typeAtEnd(QStringLiteral("unsaved"));
    QMimeData data;
    data.setUrls(urls);
    QWidget* viewport = editor().widget()->viewport();
    // A drop reaches the widget that accepted the drag's entry.
    auto dropFiles = [&] {
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        QApplication::processEvents();
    };
    dropFiles();
    EXPECT_EQ(window->fileName(), path(QStringLiteral("d1.txt")));
    EXPECT_EQ(editor().text(), QStringLiteral("d1.txt"));
    // Only the first URL is opened, and the unsaved text is replaced without a question.
    EXPECT_TRUE(dialogs().messageTexts().isEmpty());

    // With dropping switched off nothing opens.
    window->documents().open(path(QStringLiteral("d2.txt")), false);
    window->setDropFilesEnabled(false);
    dropFiles();
    EXPECT_EQ(window->fileName(), path(QStringLiteral("d2.txt")));
}

TEST_F(OpenSave, NewFromClipboardAndNewWindow)
{
    start();
    QApplication::clipboard()->setText(QStringLiteral("ze schowka\nlinia 2"));
    ASSERT_TRUE(run("Zeschowka1"));
    EXPECT_EQ(editor().lines(), QStringList({QStringLiteral("ze schowka"), QStringLiteral("linia 2")}));
    // A document made from the clipboard starts unmodified.
    EXPECT_FALSE(editor().isModified());

    // "Okno" starts the program again without arguments.
    const QString marker = path(QStringLiteral("started"));
    const QString script = path(QStringLiteral("fake kalmo.sh"));
    writeFile(script, QStringLiteral("#!/bin/sh\necho \"$#\" > '%1'\n").arg(marker).toUtf8());
    QFile::setPermissions(script, QFile::permissions(script) | QFile::ExeOwner);
    // The script stands in as the program path and writes the number of arguments it received.
    docs().programPath = script;
    ASSERT_TRUE(run("Noweokno1"));
    // The shell creates the file before it writes to it: wait for the whole line.
    EXPECT_TRUE(QTest::qWaitFor([&] { return readFile(marker).endsWith('\n'); }, 10000));
    // "0\n" shows that the program was started with no arguments.
    EXPECT_EQ(readFile(marker), "0\n");
}

TEST_F(OpenSave, AutosaveNumberedCopiesAndTheirFailures)
{
    // A tick writes on a worker thread; wait for it as the next tick would find it done.
    auto autosave = [this] {
        docs().autosaveTick();
        docs().waitForAutosave();
    };
    // Numbered copies are named "Kopia (n) " followed by the file's name and are made in the
    // file's own folder.
    auto copy = [this](int n) { return path(QStringLiteral("Kopia (%1) b.txt").arg(n)); };
    Settings::setInteger(QStringLiteral("Options.AutoSaveKind"), 1);
    Settings::setInteger(QStringLiteral("Options.AutoSaveFolderType"), 1);
    start();
    const QString file = path(QStringLiteral("b.txt"));
    writeFile(file, "autosaved");
    window->documents().open(file, false);
    // A copy only when there is something new: not of the text the file holds, not twice of the
    // same text.
    autosave();
    EXPECT_FALSE(QFileInfo::exists(copy(1)));
    typeAtEnd(QStringLiteral(" 1"));
    autosave();
    autosave();
    // Two ticks on the same text produce only the first copy.
    EXPECT_EQ(readFile(copy(1)), "autosaved 1");
    EXPECT_FALSE(QFileInfo::exists(copy(2)));
    typeAtEnd(QStringLiteral(" 2"));
    autosave();
    EXPECT_EQ(readFile(copy(2)), "autosaved 1 2");
    // Undone back to the file's text: nothing new to keep.
    editor().setText(QStringLiteral("autosaved"));
    editor().setModified(false);
    autosave();
    // Text equal to the file's and unmodified gives no third copy.
    EXPECT_FALSE(QFileInfo::exists(copy(3)));
    // Opening another file continues the numbering; a new document restarts it.
    window->documents().open(file, false);
    typeAtEnd(QStringLiteral("!"));
    autosave();
    EXPECT_EQ(readFile(copy(3)), "autosaved!");
    dialogs().answers.enqueue(Answer::No);
    // No discards the unsaved "!" so that the new document can start.
    run("Dokument1");
    window->documents().open(file, false);
    // Copy 1 is deleted so that the restarted number can be seen written again with new content.
    QFile::remove(copy(1));
    typeAtEnd(QStringLiteral("?"));
    autosave();
    EXPECT_EQ(readFile(copy(1)), "autosaved?");
    EXPECT_EQ(window->autosaveCounter(), 1);
    editor().setText(QStringLiteral("autosaved"));
    editor().setModified(false);

    // Kind 0 saves a modified document; an untitled one is left alone.
    Settings::setInteger(QStringLiteral("Options.AutoSaveKind"), 0);
    typeAtEnd(QStringLiteral("!"));
    autosave();
    // Kind 0 writes the file itself instead of a copy.
    EXPECT_EQ(readFile(file), "autosaved!");
    EXPECT_EQ(window->statusPanel(6)->text(), QStringLiteral("Autozapis nieaktywny"));

    // A folder that does not exist stops the timer with its message.
    Settings::setInteger(QStringLiteral("Options.AutoSaveKind"), 1);
    Settings::setInteger(QStringLiteral("Options.AutoSaveFolderType"), 2);
    Settings::setText(QStringLiteral("Options.AutoSavePath"), path(QStringLiteral("nowhere")));
    window->autosaveTimer()->start(60000);
    typeAtEnd(QStringLiteral("."));
    docs().autosaveTick();
    // A missing folder stops the timer on the very next tick.
    EXPECT_FALSE(window->autosaveTimer()->isActive());
    EXPECT_EQ(window->statusPanel(6)->text(), QStringLiteral("Autozapis nieaktywny"));
    EXPECT_TRUE(dialogs().messageTexts().last().startsWith(
        QStringLiteral("Autozapis pliku nie jest możliwy, folder do którego plik ma być zapisany, nie istnieje !!!\r")));

    // The timer itself drives the tick.
    Settings::setText(QStringLiteral("Options.AutoSavePath"), dir);
    const int before = window->autosaveCounter();
    window->autosaveTimer()->start(5);
    // The test polls for at most 100 × 10 ms until the 5 ms timer has run a tick.
    for (int i = 0; i < 100 && window->autosaveCounter() == before; ++i)
        QTest::qWait(10);
    window->autosaveTimer()->stop();
    EXPECT_GT(window->autosaveCounter(), before);
    // The new copy has the next number after the counter value read before the timer was started.
    EXPECT_TRUE(QFileInfo::exists(autosaveCopyPath(dir, before + 1, file)));
}

}  // namespace
}  // namespace kalmo::test
