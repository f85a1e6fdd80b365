// Spell checking in the main window: underlines in plain and coloured text that follow typing,
// the context menu's corrections, "Dodaj do słownika" and "Ignoruj wszystkie", the menu items and
// their shortcut, the options page, and a machine without dictionaries.

#include "app/Editor.h"
#include "app/MainWindow.h"
#include "options/ui/OptionControls.h"
#include "options/ui/OptionsDialog.h"
#include "options/ui/OptionsSections.h"
#include "settings/Catalogue.h"
#include "settings/CommonHelpers.h"
#include "spell/PersonalDictionary.h"
#include "spell/ui/SpellHighlighter.h"
#include "support/MainWindowFixture.h"

#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

using namespace kalmo;
using namespace kalmo::spell;
using namespace kalmo::test;

namespace
{

// The helpers below work on the fixture's window. Each test opens with spell() so that the window
// exists before any other helper touches it.
class SpellEditorTest : public MainWindowFixture
{
protected:
    // The first call starts the window, which is why every test begins with a bare spell(). Later
    // calls only look up the highlighter attached to that window.
    SpellHighlighter& spell()
    {
        if (!window)
            startWindow();
        SpellHighlighter* s = SpellHighlighter::of(window.get());
        EXPECT_NE(s, nullptr);
        return *s;
    }
    QsciScintilla* sci() { return window->editor().widget(); }

    // The underlined words, in order, after the whole document is checked.
    QStringList underlinedWords()
    {
        // A full check is forced first, so the result does not depend on how far the timed checks
        // have got.
        spell().checkEverythingNow();
        return underlinedNow();
    }

    // The underlined words as the checks that run by themselves have left them.
    QStringList underlinedNow()
    {
        QStringList out;
        // The ranges are Scintilla byte positions. Bytes are read and decoded as UTF-8, so
        // "błendem" spans 8 bytes but compares as its 7 characters.
        for (const auto& [from, to] : spell().underlined()) {
            QByteArray bytes(static_cast<int>(to - from), '\0');
            sci()->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, from, to, bytes.data());
            out << QString::fromUtf8(bytes);
        }
        return out;
    }

    // Opens the context menu's items as a right click on a character offset would.
    QMenu* contextMenuAt(int offset)
    {
        // The character offset becomes a byte position, and then a pixel point. The +2 nudges the
        // point inside that character's cell, off its left edge.
        const long position = window->editor().positionOfOffset(offset);
        const QPoint point(
            static_cast<int>(sci()->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, position)) + 2,
            static_cast<int>(sci()->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, position)) + 2);
        // Any menu still open is hidden first. The request signal is then emitted directly, as a
        // right click would, and the window's menu is returned as its handler left it.
        window->contextMenu()->hide();
        Q_EMIT sci()->customContextMenuRequested(point);
        return window->contextMenu();
    }

    // Separators come back as "-", so a test can find where the spell items end. mid() simply
    // yields fewer entries when the menu is shorter than count.
    QStringList captions(QMenu* menu, int count)
    {
        QStringList out;
        for (QAction* a : menu->actions().mid(0, count))
            out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return out;
    }

    // Items are matched by object name, not caption. Returning nullptr lets tests assert that an
    // item is absent.
    QAction* item(QMenu* menu, const char* name)
    {
        for (QAction* a : menu->actions())
            if (a->objectName() == QLatin1String(name))
                return a;
        return nullptr;
    }
};

} // namespace

TEST_F(SpellEditorTest, PlainTextIsUnderlinedAndFollowsTyping)
{
    spell();
    // Only "zolw" and "błendem" are wrong. The \r\n line break must not disturb the positions of
    // the second line.
    window->editor().loadText(QStringLiteral("Mój żółw i zolw.\r\nDruga linia z błendem."));
    EXPECT_EQ(underlinedWords(), (QStringList { "zolw", "błendem" }));

    // A line break typed before the word moves it and its underline; a typo typed gets one.
    window->editor().setCaretOffset(0);
    window->editor().replaceSelection(QStringLiteral("Nowa lnia\r\n"));
    // The short wait lets the queued checks of the edited lines run before the next full check.
    QTest::qWait(20);
    EXPECT_EQ(underlinedWords(), (QStringList { "lnia", "zolw", "błendem" }));
    // The selection length 7 covers the 7 characters of "błendem". Replacing them with the correct
    // word drops its underline, and undo brings it back.
    window->editor().setSelection(static_cast<int>(window->editor().text().indexOf(QStringLiteral("błendem"))), 7);
    window->editor().replaceSelection(QStringLiteral("błędem"));
    QTest::qWait(20);
    EXPECT_EQ(underlinedWords(), (QStringList { "lnia", "zolw" }));
    window->editor().undo();
    QTest::qWait(20);
    EXPECT_EQ(underlinedWords(), (QStringList { "lnia", "zolw", "błendem" }));
}

TEST_F(SpellEditorTest, TypingOnScreenAndAnEditFarBelowAreUnderlinedWithoutAFullCheck)
{
    spell();
    QStringList lines;
    // With 3000 lines, most of the document lies far below the screen.
    for (int i = 0; i < 3000; ++i)
        lines << QStringLiteral("Mój żółw %1.").arg(i);
    window->editor().loadText(lines.join(QStringLiteral("\r\n")));
    // This polls up to 200 times at 20 ms, about 4 s, and returns the last state, so a mismatch
    // shows up in the EXPECT that follows.
    const auto waitFor = [&](const QStringList& words) {
        for (int i = 0; i < 200 && underlinedNow() != words; ++i)
            QTest::qWait(20);
        return underlinedNow();
    };
    // Correct words and numbers alone give no underline.
    ASSERT_EQ(waitFor({}), QStringList());

    // A typo typed on the first line shown is underlined by the check of the shown lines.
    window->editor().setCaret(1, 1);
    window->editor().replaceSelection(QStringLiteral("zolw "));
    EXPECT_EQ(waitFor({ "zolw" }), (QStringList { "zolw" }));
    // One far below the screen (a replace, an undo) by the background pass.
    window->editor().setCaret(1, 1);
    const int far = window->editor().text().indexOf(QStringLiteral("żółw 2900."));
    window->editor().setSelection(far, 4);
    window->editor().replaceSelection(QStringLiteral("zulw"));
    sci()->SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, 0UL);
    EXPECT_EQ(waitFor({ "zolw", "zulw" }), (QStringList { "zolw", "zulw" }));
}

// The dictionaries take tens of megabytes: an empty window at rest holds none until text comes.
TEST_F(SpellEditorTest, AnEmptyDocumentLoadsNoDictionaryUntilTextComes)
{
    spell();
    // The pause gives any idle loading a chance to happen. isReady() staying false shows that
    // nothing was loaded.
    QTest::qWait(300);
    EXPECT_TRUE(spell().isEnabled());
    EXPECT_FALSE(spell().isReady());
    window->editor().replaceSelection(QStringLiteral("Mój zolw"));
    // The first text triggers loading, which is allowed up to 20 s.
    EXPECT_TRUE(QTest::qWaitFor([this] { return spell().isReady(); }, 20000));
    EXPECT_EQ(underlinedWords(), (QStringList { "zolw" }));
}

TEST_F(SpellEditorTest, CodeIsUnderlinedInCommentsAndStringsOnly)
{
    spell();
    // The file name picks the C++ styling. After that, only words inside comments and strings are
    // checked: "wartośc" and "błont", but not the identifiers "wartosc" and "zmiennna".
    window->syntax().pickForFile(QStringLiteral("program.cpp"));
    window->editor().loadText(QStringLiteral("// Liczy wartośc wyrażenia\r\n"
                                             "int wartosc = policz(zmiennna);\r\n"
                                             "const char* napis = \"Witaj świecie i błont\";\r\n"));
    EXPECT_EQ(underlinedWords(), (QStringList { "wartośc", "błont" }));

    // Code that a comment opened above it swallows is prose from then on, and back when it closes.
    window->editor().setCaret(2, 1);
    // This inserts an unclosed block comment before the code line.
    window->editor().replaceSelection(QStringLiteral("/* "));
    // The repaint makes Scintilla style the changed lines before the check reads their styles.
    sci()->repaint();
    QTest::qWait(20);
    EXPECT_EQ(underlinedWords(), (QStringList { "wartośc", "wartosc", "zmiennna", "błont" }));
    window->editor().undo();
    sci()->repaint();
    QTest::qWait(20);
    EXPECT_EQ(underlinedWords(), (QStringList { "wartośc", "błont" }));
}

TEST_F(SpellEditorTest, ContextMenuCorrectsAddsAndIgnores)
{
    spell();
    window->editor().loadText(QStringLiteral("Zolw pływa, a Kalmowy edytor też. Kalmowy xyzzy i xyzzy."));
    ASSERT_EQ(underlinedWords(), (QStringList { "Zolw", "Kalmowy", "Kalmowy", "xyzzy", "xyzzy" }));

    // Offset 1 falls inside "Zolw".
    QMenu* menu = contextMenuAt(1);
    const QStringList top = captions(menu, 12);
    EXPECT_EQ(top.value(0), QStringLiteral("Żółw"));
    // Suggestions come first, then the two spell items, then a separator. For example, a separator
    // at index 5 means 3 suggestions at 0–2 and the two items at 3–4. At least 1 suggestion is
    // required.
    const int separator = static_cast<int>(top.indexOf(QStringLiteral("-")));
    ASSERT_GE(separator, 3);
    EXPECT_LE(separator - 2, kMaxSuggestions);
    EXPECT_EQ(top.mid(separator - 2, 2), (QStringList { "Dodaj do słownika", "Ignoruj wszystkie" }));

    // The correction keeps the capital and comes back with one undo.
    menu->actions().first()->trigger();
    EXPECT_TRUE(window->editor().text().startsWith(QStringLiteral("Żółw pływa")));
    window->editor().undo();
    EXPECT_TRUE(window->editor().text().startsWith(QStringLiteral("Zolw pływa")));
    window->editor().redo();

    // Elsewhere than on an underlined word the menu is as it was.
    const QString firstRegistered = captions(contextMenuAt(7), 1).value(0);
    EXPECT_NE(firstRegistered, QStringLiteral("Dodaj do słownika"));
    EXPECT_EQ(item(window->contextMenu(), "DodajDoSlownika"), nullptr);

    const int kalmowy = static_cast<int>(window->editor().text().indexOf(QStringLiteral("Kalmowy")));
    // Adding the first "Kalmowy" clears both of its occurrences.
    item(contextMenuAt(kalmowy + 2), "DodajDoSlownika")->trigger();
    EXPECT_EQ(underlinedWords(), (QStringList { "xyzzy", "xyzzy" }));
    // A separately loaded dictionary shows that the word reached storage, not just memory.
    PersonalDictionary stored;
    stored.load();
    EXPECT_TRUE(stored.words().contains(QStringLiteral("Kalmowy")));

    const int xyzzy = static_cast<int>(window->editor().text().indexOf(QStringLiteral("xyzzy")));
    // "xyzzy" has no suggestions, yet its menu still offers the spell items.
    QMenu* withoutSuggestions = contextMenuAt(xyzzy + 1);
    item(withoutSuggestions, "IgnorujWszystkie")->trigger();
    EXPECT_EQ(underlinedWords(), QStringList());
    // Ignoring lasts for the document; the personal dictionary stays.
    window->editor().loadText(QStringLiteral("xyzzy Kalmowy"));
    EXPECT_EQ(underlinedWords(), QStringList { "xyzzy" });
}

TEST_F(SpellEditorTest, MenuItemsShortcutAndLanguage)
{
    spell();
    // The sentence is English inside Polish quotes. With pl_PL checking, "tomorrow" is flagged.
    const QString english = QString::fromUtf8("Napisał: „I will be there tomorrow.” Bardzo się cieszę.");
    window->editor().loadText(english);
    EXPECT_TRUE(underlinedWords().contains(QStringLiteral("tomorrow")));

    const MenuItemState toggle = [&] {
        for (const MenuItemState& s : window->commands().menuItems())
            if (s.name == QLatin1String("SprawdzajPisownie1"))
                return s;
        return MenuItemState {};
    }();
    EXPECT_EQ(toggle.menuPath, QStringLiteral("N&arzędzia/Pisownia"));
    EXPECT_EQ(toggle.caption, QStringLiteral("&Sprawdzaj pisownię"));
    // The shortcut is compared in native text, which is the form the menu state uses on this
    // platform.
    EXPECT_EQ(toggle.shortcut, QKeySequence(QStringLiteral("Shift+F7")).toString(QKeySequence::NativeText));
    EXPECT_TRUE(toggle.checked);

    // The key click only reaches the shortcut with the window active and the editor focused.
    window->activateWindow();
    sci()->setFocus();
    QTest::keyClick(sci(), Qt::Key_F7, Qt::ShiftModifier);
    EXPECT_FALSE(spell().isEnabled());
    EXPECT_TRUE(spell().underlined().empty());
    // Switching off is also written to the settings.
    EXPECT_FALSE(Settings::boolean(QStringLiteral("Spelling.Enabled")));
    EXPECT_TRUE(window->commands().trigger(QStringLiteral("SprawdzajPisownie1")));
    EXPECT_TRUE(spell().isEnabled());
    EXPECT_TRUE(Settings::boolean(QStringLiteral("Spelling.Enabled")));

    // With automatic detection, each passage is checked in its own language, so nothing is
    // flagged.
    ASSERT_TRUE(window->commands().trigger(QStringLiteral("JezykPisowniAutomatycznie")));
    EXPECT_EQ(underlinedWords(), QStringList());
    // With en_US forced, Polish words such as "Bardzo" become errors.
    ASSERT_TRUE(window->commands().trigger(QStringLiteral("JezykPisowni_en_US")));
    EXPECT_TRUE(underlinedWords().contains(QStringLiteral("Bardzo")));
    // A new document takes the stored language again.
    window->newDocumentReset();
    // The menu's language choice is not written to the settings. A new document therefore returns
    // to pl_PL.
    EXPECT_EQ(spell().language(), QStringLiteral("pl_PL"));
}

TEST_F(SpellEditorTest, OptionsPageStoresAndApplies)
{
    spell();
    window->editor().loadText(QStringLiteral("zolw"));
    showOptions(*window, OptionsPage::Editor4);
    options::OptionsDialog* d = options::OptionsDialog::existing(*window);
    ASSERT_NE(d, nullptr);
    // The option widgets are found by object name.
    auto* enabled = d->findChild<QCheckBox*>(QStringLiteral("cb_SprawdzajPisownie"));
    auto* language = d->findChild<QComboBox*>(QStringLiteral("cb_JezykPisowni"));
    auto* colour = d->findChild<options::ColourButton*>(QStringLiteral("bt_KolorPodkreslenia"));
    ASSERT_TRUE(enabled && language && colour);
    EXPECT_TRUE(enabled->isChecked());
    EXPECT_EQ(language->currentData().toString(), QStringLiteral("pl_PL"));
    EXPECT_EQ(colour->colour(), QColor(Qt::red));

    language->setCurrentIndex(language->findData(QStringLiteral("auto")));
    // The queued colour is the answer to the colour dialog that the click opens.
    dialogs().colours.enqueue(QColor(0, 0, 255));
    colour->click();
    enabled->setChecked(false);
    ASSERT_TRUE(d->apply());
    EXPECT_EQ(Settings::text(QStringLiteral("Spelling.Language")), QStringLiteral("auto"));
    EXPECT_FALSE(Settings::boolean(QStringLiteral("Spelling.Enabled")));
    // The colour is stored as a code and decoded back for the comparison.
    EXPECT_EQ(colourFromCode(Settings::colour(QStringLiteral("Spelling.UnderlineColour"))), QColor(0, 0, 255));
    EXPECT_FALSE(spell().isEnabled());
    EXPECT_EQ(spell().language(), QStringLiteral("auto"));
    // Scintilla colours are 0xBBGGRR, so 0xFF0000 is blue (0,0,255), the colour just picked.
    EXPECT_EQ(sci()->SendScintilla(QsciScintillaBase::SCI_INDICGETFORE, SpellHighlighter::kIndicator), 0xFF0000);
    d->close();
}

TEST_F(SpellEditorTest, WithoutDictionariesTheItemSaysSo)
{
    // An empty temporary folder stands in for the dictionaries folder. The checker therefore finds
    // none, and nothing is underlined.
    qputenv("KALMO_DICTIONARIES", QFile::encodeName(makeTempDir(QStringLiteral("dicts"))));
    spell();
    window->editor().loadText(QStringLiteral("zolw xyzzy"));
    EXPECT_EQ(underlinedWords(), QStringList());
    std::vector<MenuItemState> items = window->commands().menuItems();
    const auto toggle = std::find_if(items.begin(), items.end(),
        [](const MenuItemState& s) { return s.name == QLatin1String("SprawdzajPisownie1"); });
    ASSERT_NE(toggle, items.end());
    EXPECT_EQ(toggle->caption, QStringLiteral("&Sprawdzaj pisownię (nie zainstalowano słownika)"));
    // Without a dictionary, the context menu has no spell items.
    EXPECT_EQ(item(contextMenuAt(1), "DodajDoSlownika"), nullptr);
    qunsetenv("KALMO_DICTIONARIES");
}
