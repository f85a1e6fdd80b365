// The colouring menu, the font items and the colouring steps of opening a file, in a main window.

#include "app/CommandRegistry.h"
#include "app/Editor.h"
#include "app/MainWindow.h"
#include "settings/Catalogue.h"
#include "settings/SettingsStore.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnvironment.h"
#include "syntax/HighlighterSet.h"
#include "syntax/HighlighterTable.h"
#include "syntax/ui/SyntaxController.h"
#include "syntax/ui/SyntaxLexer.h"

#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace kalmo;
using namespace kalmo::syntax;

namespace
{

// Each test starts from fresh settings, reset scripted dialogs and a font stored for the Galaxy
// type (DejaVu Serif, 13), which only notes.txt should pick up; the window does not exist until
// makeWindow is called, so open and checked need that call first.
class ColouringMenu : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::freshSettings();
        test::ScriptedDialogs::instance().reset();
        // A font for Galaxy files, to see the font bound to the type.
        SettingsStore& store = SettingsStore::instance();
        // Both font keys are written under the Galaxy highlighter's key, where the type-bound font
        // mode looks for a type's own font.
        store.writeText(highlighterKey(QStringLiteral("SynGalaxySyn1")), QStringLiteral("Font.Name"),
            QStringLiteral("DejaVu Serif"));
        store.writeInteger(highlighterKey(QStringLiteral("SynGalaxySyn1")), QStringLiteral("Font.Size"), 13);
    }

    // Kept out of SetUp so a test can change settings such as Editor.Font or
    // Editor.Highlighters.Enabled before the window is built; a failed ASSERT here leaves only
    // this helper, not the calling test.
    void makeWindow()
    {
        window = std::make_unique<MainWindow>(QStringList { QStringLiteral("kalmo") });
        controller = SyntaxController::of(window.get());
        ASSERT_NE(controller, nullptr);
    }

    // The colouring steps of the open-file routine around loading the file's text.
    void open(const QString& name, const QString& text = QStringLiteral("x"))
    {
        // The file really exists in a fresh temporary folder, so the colouring is picked from an
        // actual path, and the steps then run in the open routine's order: pick the colouring,
        // load the text, set the file name, apply after opening.
        const QString path = test::makeTempDir() + QLatin1Char('/') + name;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        f.close();
        window->syntax().pickForFile(path);
        window->editor().loadText(text);
        window->setFileName(path);
        window->syntax().applyAfterOpen();
    }

    // Check marks are read only after both the colouring menu and the font submenu are refreshed,
    // so the answer reflects the state after the last action, not after the last menu opening.
    bool checked(const QString& item)
    {
        window->commands().refresh(QStringLiteral("K&olorowanie"));
        window->commands().refresh(QStringLiteral("&Format/Czcionka"));
        return window->commands().action(item)->isChecked();
    }

    std::unique_ptr<MainWindow> window;
    SyntaxController* controller = nullptr;
};

} // namespace

TEST_F(ColouringMenu, OpeningTheEdgeCaseFiles)
{
    makeWindow();
    // The fixed font is taken before any file is opened; files that attach no colouring must end
    // up with exactly this font.
    const QFont fixed = window->configuredFont(1).font;
    // Each row gives the file, the highlighter expected to attach (empty for none), the menu item
    // expected to be checked and the font mode expected in the window: 4 when a type is attached,
    // 1 otherwise. Example: code.f checks Fortran1 but attaches nothing, so it keeps mode 1 and
    // the fixed font.
    const struct {
        const char* file;
        const char* attached;
        const char* checkedItem;
        int fontMode;
    } cases[] = {
        { "readme", "", "Brakkolorowania1", 1 },
        { "notes.txt", "SynGalaxySyn1", "Galaxy1", 4 },
        { "prog.asm", "SynHC11Syn1", "Assemblerx861", 4 },
        { "lib.inc", "SynADSP21xxSyn1", "CAClipper1", 4 },
        { "code.f", "", "Fortran1", 1 },
        { "Info.Nfo", "SynNFOSyn1", "PlikinformacyjnyNFO1", 4 },
        { "link.url", "SynIniSyn1", "PlikustawiekonfiguracyjnychINI1", 4 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        open(QString::fromLatin1(c.file));
        EXPECT_EQ(controller->attached(), QString::fromLatin1(c.attached));
        EXPECT_TRUE(checked(QString::fromLatin1(c.checkedItem)));
        EXPECT_EQ(window->fontMode(), c.fontMode);
        EXPECT_TRUE(checked(c.fontMode == 4 ? QStringLiteral("Zwizanaztypem1") : QStringLiteral("FontCONST")));
        // The stored font mode is not touched by opening.
        EXPECT_EQ(Settings::integer(QStringLiteral("Editor.Font")), 1);
        // Only notes.txt (Galaxy) has a stored type font; the other types in mode 4 expect Courier
        // New at 10 points.
        if (QString::fromLatin1(c.file) == QLatin1String("notes.txt")) {
            EXPECT_EQ(window->editor().editorFont().family(), QStringLiteral("DejaVu Serif"));
            EXPECT_EQ(window->editor().editorFont().pointSize(), 13);
        } else if (c.fontMode == 4) {
            EXPECT_EQ(window->editor().editorFont().family(), QStringLiteral("Courier New"));
            EXPECT_EQ(window->editor().editorFont().pointSize(), 10);
        } else {
            EXPECT_EQ(window->editor().editorFont(), fixed);
        }
    }
}

TEST_F(ColouringMenu, ColouringSwitchedOffLeavesPlainTextAndTheFont)
{
    // With colouring switched off, notes.txt attaches nothing and the font chosen with FontVAR
    // stays; type items are disabled, so triggering CC1 returns false, while the no-colouring item
    // stays enabled and the type-bound font item is disabled.
    Settings::setBoolean(QStringLiteral("Editor.Highlighters.Enabled"), false);
    makeWindow();
    window->commands().trigger(QStringLiteral("FontVAR"));
    const QFont before = window->editor().editorFont();
    open(QStringLiteral("notes.txt"));
    EXPECT_EQ(controller->attached(), QString());
    EXPECT_TRUE(checked(kNoColouringItem));
    EXPECT_EQ(window->editor().editorFont(), before);
    window->commands().refresh(QStringLiteral("K&olorowanie"));
    EXPECT_FALSE(window->commands().action(QStringLiteral("Galaxy1"))->isEnabled());
    EXPECT_FALSE(window->commands().trigger(QStringLiteral("CC1")));
    EXPECT_TRUE(window->commands().action(kNoColouringItem)->isEnabled());
    window->commands().refresh(QStringLiteral("&Format"));
    EXPECT_FALSE(window->commands().isEnabled(QStringLiteral("Zwizanaztypem1")));
}

// The readme opened first attaches nothing, so each trigger starts from a different colouring. The
// items follow their hint rather than their caption: Foxpro1 attaches the CAC highlighter,
// MicrosoftVBScript1 the JScript one, and Vrml97X3DWorld1 attaches none yet still checks itself.
// Only Python1 switches Python indenting on, and the font never changes.
TEST_F(ColouringMenu, TypeItemsAttachByTheirHintAndCheckThemselves)
{
    makeWindow();
    open(QStringLiteral("readme"));
    const QFont before = window->editor().editorFont();
    const struct {
        const char* item;
        const char* attached;
    } cases[] = {
        { "Assemblerx861", "SynHC11Syn1" },
        { "Foxpro1", "SynCACSyn1" },
        { "MicrosoftVBScript1", "SynJScriptSyn1" },
        { "Vrml97X3DWorld1", "" },
        { "CC1", "SynCppSyn1" },
        { "PlikinformacyjnyNFO1", "SynNFOSyn1" },
        { "Wpisrejestru1", "SynREGSyn1" },
        { "Python1", "SynPythonSyn1" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        ASSERT_TRUE(window->commands().trigger(QString::fromLatin1(c.item)));
        EXPECT_EQ(controller->attached(), QString::fromLatin1(c.attached));
        EXPECT_TRUE(checked(QString::fromLatin1(c.item)));
        EXPECT_FALSE(checked(kNoColouringItem));
        EXPECT_EQ(controller->pythonIndenting(), QString::fromLatin1(c.item) == QLatin1String("Python1"));
        EXPECT_EQ(window->editor().editorFont(), before);
    }
    // Menu captions and hints come from the table.
    EXPECT_EQ(window->commands().action(QStringLiteral("Eiffrl1"))->text(), QStringLiteral("Eiffel"));
    // The hint is the table's key for the item, here galrep for Galaxy.
    EXPECT_EQ(window->commands().definition(QStringLiteral("Galaxy1"))->hint, QStringLiteral("galrep"));
}

// Upper-case extensions pick both the highlighter and the checked item; clear drops back to no
// colouring, and newDocumentReset also drops the form-file flag set by a .dfm name.
TEST_F(ColouringMenu, NewByTypeChecksTheItemOfTheExtension)
{
    makeWindow();
    const struct {
        const char* extension;
        const char* attached;
        const char* item;
    } cases[] = {
        { ".BAT", "SynBatSyn1", "MSDOSPlikBAT1" },
        { ".CSS", "SynCssSyn1", "KaskadowyarkuszstyliCSS1" },
        { ".HTML", "SynHTMLSyn1", "DokumentHTML1" },
        { ".JS", "SynJScriptSyn1", "JavaScript1" },
        { ".PAS", "SynPasSyn1", "Delphi1" },
        { ".PHP", "SynPHPSyn1", "PHP1" },
        { ".XML", "SynXMLSyn1", "PlikXML1" },
    };
    for (const auto& c : cases) {
        window->syntax().pickForNewType(QString::fromLatin1(c.extension));
        EXPECT_EQ(controller->attached(), QString::fromLatin1(c.attached)) << c.extension;
        EXPECT_TRUE(checked(QString::fromLatin1(c.item))) << c.extension;
    }
    window->syntax().clear();
    EXPECT_EQ(controller->attached(), QString());
    EXPECT_TRUE(checked(kNoColouringItem));
    window->syntax().pickForFile(QStringLiteral("f.dfm"));
    EXPECT_TRUE(window->syntax().isFormFile());
    window->newDocumentReset();
    EXPECT_EQ(controller->attached(), QString());
    EXPECT_FALSE(window->syntax().isFormFile());
}

// Before any type is chosen, triggering the type-bound font item shows the scripted error message
// and leaves the font and the stored mode 1 alone; the refresh that follows disables the item.
TEST_F(ColouringMenu, FontBoundToTypeNeedsAHighlighter)
{
    makeWindow();
    open(QStringLiteral("readme"));
    const QFont before = window->editor().editorFont();
    // The item keeps the enabled state of the last menu opening, so the shortcut can still reach it.
    ASSERT_TRUE(window->commands().trigger(QStringLiteral("Zwizanaztypem1")));
    EXPECT_EQ(test::ScriptedDialogs::instance().messageTexts(),
        QStringList { QStringLiteral("Nie wybrano żadnego typu kolorowanie !!!") });
    EXPECT_EQ(test::ScriptedDialogs::instance().shown.first().message.title, QStringLiteral("BŁĄD !!!"));
    EXPECT_EQ(window->editor().editorFont(), before);
    EXPECT_EQ(Settings::integer(QStringLiteral("Editor.Font")), 1);
    window->commands().refresh(QStringLiteral("&Format"));
    EXPECT_FALSE(window->commands().isEnabled(QStringLiteral("Zwizanaztypem1")));

    // After Galaxy1 and a Format refresh the same trigger stores mode 4 and uses the Galaxy font
    // from the fixture; Uytkownika1 then stores mode 3 and the window's configured font 3.
    window->commands().trigger(QStringLiteral("Galaxy1"));
    window->commands().refresh(QStringLiteral("&Format"));
    ASSERT_TRUE(window->commands().trigger(QStringLiteral("Zwizanaztypem1")));
    EXPECT_EQ(Settings::integer(QStringLiteral("Editor.Font")), 4);
    EXPECT_EQ(window->editor().editorFont().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_TRUE(checked(QStringLiteral("Zwizanaztypem1")));

    ASSERT_TRUE(window->commands().trigger(QStringLiteral("Uytkownika1")));
    EXPECT_EQ(Settings::integer(QStringLiteral("Editor.Font")), 3);
    EXPECT_EQ(window->editor().editorFont(), window->configuredFont(3).font);
    EXPECT_TRUE(checked(QStringLiteral("Uytkownika1")));
    EXPECT_EQ(
        window->commands().action(QStringLiteral("FontVAR"))->shortcut(), QKeySequence(QStringLiteral("Shift+F2")));
}

// Mode 4 is stored before the window exists; choosing no colouring afterwards keeps both the
// Galaxy font and the check on the type-bound item.
TEST_F(ColouringMenu, NoColouringWithTypeFontModeKeepsTheFont)
{
    Settings::setInteger(QStringLiteral("Editor.Font"), 4);
    makeWindow();
    open(QStringLiteral("notes.txt"));
    const QFont before = window->editor().editorFont();
    ASSERT_TRUE(window->commands().trigger(kNoColouringItem));
    EXPECT_EQ(controller->attached(), QString());
    EXPECT_TRUE(checked(kNoColouringItem));
    EXPECT_TRUE(checked(QStringLiteral("Zwizanaztypem1")));
    EXPECT_EQ(window->editor().editorFont(), before);
}

// With link colouring on, a plain readme gets the link component while the no-colouring item stays
// checked; openLink is replaced so clicks are recorded instead of opening a browser.
TEST_F(ColouringMenu, WebLinksInPlainTextOpenOnCtrlClick)
{
    Settings::setBoolean(QStringLiteral("Editor.URL.Enabled"), true);
    makeWindow();
    QList<QUrl> opened;
    controller->openLink = [&](const QUrl& url) { opened << url; };
    open(QStringLiteral("readme"), QStringLiteral("Strona: https://example.org/kalmo ok"));
    EXPECT_EQ(controller->attached(), kUrlComponent);
    EXPECT_TRUE(checked(kNoColouringItem));

    window->resize(800, 400);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QsciScintilla* sci = window->editor().widget();
    // The whole text is styled first, so the link is known before the click.
    sci->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
    // Offset 12 falls inside https: "Strona: " takes offsets 0 to 7, so 12 is the s of https.
    const long pos = 12;
    const int x = static_cast<int>(sci->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, pos));
    // The y coordinate is the top of the line, so 4 pixels down puts the click inside the text.
    const int y = static_cast<int>(sci->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, pos)) + 4;
    QTest::mouseClick(sci->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
    EXPECT_TRUE(opened.isEmpty()); // "Editor.URL.CTRL" asks for Ctrl
    QTest::mouseClick(sci->viewport(), Qt::LeftButton, Qt::ControlModifier, QPoint(x, y));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), QUrl(QStringLiteral("https://example.org/kalmo")));

    // With link colouring off, plain text stays plain.
    Settings::setBoolean(QStringLiteral("Editor.URL.Enabled"), false);
    // Opened again with the default text "x" and link colouring off: nothing attaches.
    open(QStringLiteral("readme"));
    EXPECT_EQ(controller->attached(), QString());
}

// The same keys typed into an empty a.py and an empty a.c: only in Python the line after "if x:"
// is indented by the window's tab width in spaces.
TEST_F(ColouringMenu, PythonIndentsAfterAColonOnlyInPythonFiles)
{
    makeWindow();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    for (const char* name : { "a.py", "a.c" }) {
        open(QString::fromLatin1(name), QString());
        QsciScintilla* sci = window->editor().widget();
        sci->setFocus();
        QTest::keyClicks(sci, QStringLiteral("if x:"));
        QTest::keyClick(sci, Qt::Key_Return);
        QTest::keyClicks(sci, QStringLiteral("y"));
        const QString expected = QString::fromLatin1(name) == QLatin1String("a.py")
            ? QString(window->tabWidth(), QLatin1Char(' ')) + QLatin1Char('y')
            : QStringLiteral("y");
        EXPECT_EQ(window->editor().line(2), expected) << name;
    }
}

// The modified flag is cleared before Dokument1, which then must leave no highlighter and check
// only the no-colouring item.
TEST_F(ColouringMenu, NewDocumentChecksNoColouring)
{
    makeWindow();
    open(QStringLiteral("notes.txt"));
    ASSERT_TRUE(checked(QStringLiteral("Galaxy1")));
    window->editor().setModified(false);
    ASSERT_TRUE(window->commands().trigger(QStringLiteral("Dokument1")));
    EXPECT_EQ(controller->attached(), QString());
    EXPECT_TRUE(checked(QStringLiteral("Brakkolorowania1")));
    EXPECT_FALSE(checked(QStringLiteral("Galaxy1")));
}
