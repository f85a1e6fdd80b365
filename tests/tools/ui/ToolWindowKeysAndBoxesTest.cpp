// What every tool window does with Esc, pressed in each of its controls, and which title and icon
// each of their message boxes carries; then the stacking of the modal hex view.

#include "app/Feature.h"
#include "core/DataPaths.h"
#include "tools/ui/BannerWindow.h"
#include "tools/ui/ClipboardPreview.h"
#include "tools/ui/FindFileWindow.h"
#include "tools/ui/FragmentList.h"
#include "tools/ui/FragmentWindow.h"
#include "tools/ui/HexView.h"
#include "tools/ui/SplitWindow.h"
#include "tools/ui/StatisticsWindows.h"
#include "tools/ui/TemplatesWindow.h"
#include "tools/ui/ToolsFixture.h"

#include <Qsci/qsciscintilla.h>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTreeWidget>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace kalmo;

namespace
{

class ToolWindows : public test::ToolsFixture
{
protected:
    // The document has the lines "#1" and "#2" for the split window's pattern. The fragment
    // library is rewritten with only empty sections, so every test starts without fragments.
    void SetUp() override
    {
        ToolsFixture::SetUp();
        m_dir = test::makeTempDir(QStringLiteral("tool-windows"));
        m_document = m_dir + QStringLiteral("/tekst.txt");
        test::writeFile(m_document, "a\r\n#1\r\nb\r\n#2\r\nc");
        window->documents().open(m_document, false);
        QDir().mkpath(QFileInfo(fragmentLibrary()).absolutePath());
        QFile library(fragmentLibrary());
        ASSERT_TRUE(library.open(QIODevice::WriteOnly | QIODevice::Truncate));
        library.write("[Nazwy]\r\n\r\n[Typy]\r\n\r\n[Key]\r\n");
    }

    void TearDown() override
    {
        ToolsFixture::TearDown();
        QFile::remove(fragmentLibrary());
    }

    // The fragment library lives under the user data root, which SetUp and TearDown both use.
    static QString fragmentLibrary() { return DataPaths::userRoot() + QStringLiteral("/Clip Library/code_temp.txt"); }

    /// Runs `open` and, once the top-level window `name` is up, gives `control` (the window
    /// itself when empty) the focus, or runs `prepare` instead, and presses Esc where the focus
    /// then is. Returns whether the window closed; one left open is closed for the next row.
    bool escapeCloses(const QString& name, const QString& control, const std::function<void()>& open,
        const std::function<void(QWidget*)>& prepare)
    {
        bool closed = false;
        bool seen = false;
        // Polls every 10 ms because open() may block in a modal loop; the timer still fires inside
        // that loop. The QPointer lets the timer be deleted at the end whatever happened
        // meanwhile.
        QPointer<QTimer> timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [&] {
            QWidget* shown = nullptr;
            // Takes the last visible top-level widget with that object name.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == name && w->isVisible())
                    shown = w;
            if (!shown)
                return;
            // Stopped first, so the handler acts only once for each call.
            timer->stop();
            seen = true;
            shown->activateWindow();
            // An empty control name stands for the window itself.
            QWidget* target = control.isEmpty() ? shown : shown->findChild<QWidget*>(control);
            if (!target) {
                ADD_FAILURE() << "no control " << control.toStdString();
                shown->close();
                return;
            }
            if (prepare)
                prepare(shown);
            else
                target->setFocus();
            // Esc goes to the real focus widget if it belongs to this window, for example one
            // chosen by prepare. Otherwise it goes to the target.
            QWidget* focus = QApplication::focusWidget() && QApplication::focusWidget()->window() == shown
                ? QApplication::focusWidget()
                : target;
            QTest::keyClick(focus, Qt::Key_Escape);
            QApplication::processEvents();
            closed = !shown->isVisible();
            // A window Esc did not close is closed here, so open() can return and the next row
            // starts clean.
            if (!closed)
                shown->close();
        });
        timer->start();
        open();
        EXPECT_TRUE(waitFor([&] { return seen; })) << name.toStdString() << " never shown";
        delete timer.data();
        return closed;
    }

    /// The find-file window after a search of `folder` (a missing folder only reports).
    FindFileWindow* searched(const QString& folder)
    {
        // A missing folder only reports an error. waitFor polls until the search has ended,
        // whatever it found.
        run("Znajdplik1");
        auto* w = window->findChild<FindFileWindow*>();
        w->folder()->setText(folder);
        w->search();
        waitFor([w] { return !w->searching(); });
        return w;
    }

    /// Adds fragments of these names through the options page's list, forgets the boxes that
    /// brought, and runs `then` on the list and its editing window.
    void withFragments(const QStringList& names, const std::function<void(FragmentList&, FragmentWindow*)>& then)
    {
        // The list works on the main window's context and lives only until this helper returns.
        AppContext ctx { *window, window->editor(), window->commands() };
        FragmentList list(ctx);
        for (const QString& name : names) {
            // Each add opens the editing window. The name is also used as the content, and confirm
            // stores the entry.
            list.add();
            list.editingWindow()->nameField()->setText(name);
            list.editingWindow()->contentField()->setText(name);
            list.editingWindow()->confirm();
        }
        // Forgets the dialogs raised while filling the list, so `then` sees only its own.
        dialogs().reset();
        then(list, list.editingWindow());
    }

    QString m_dir;
    QString m_document;
};

} // namespace

TEST_F(ToolWindows, EscClosesEveryWindowFromEachOfItsControls)
{
    // Returns a callable that runs the named command when the row opens its window.
    const auto command = [this](const char* name) { return [this, name] { run(name); }; };
    AppContext ctx { *window, window->editor(), window->commands() };
    FragmentList fragments(ctx);
    // Focuses the text field and then clicks the font information button, so Esc comes after that
    // box has been shown.
    const auto clickFontInfo = [](QWidget* w) {
        w->findChild<QWidget*>(QStringLiteral("m_WstawianyTekst"))->setFocus();
        w->findChild<QToolButton*>(QStringLiteral("cb_FontInfo"))->click();
    };
    const struct {
        const char* window;
        const char* control;
        std::function<void()> open;
        // A prepare that does nothing leaves the focus where the window put it as it opened. An
        // empty prepare gives the named control the focus instead.
        std::function<void(QWidget*)> prepare;
    } rows[] = {
        // "Zamknij" and Esc in any control.
        { "Tf_ASCIINapis", "", command("ASCIInapis1"), [](QWidget*) {} }, // as it opens
        { "Tf_ASCIINapis", "m_WstawianyTekst", command("ASCIInapis1"), {} },
        { "Tf_ASCIINapis", "cb_Czcionki", command("ASCIInapis1"), {} },
        { "Tf_ASCIINapis", "m_ASCIINapis", command("ASCIInapis1"), {} },
        { "Tf_ASCIINapis", "cb_FontInfo", command("ASCIInapis1"), {} },
        { "Tf_ASCIINapis", "", command("ASCIInapis1"), clickFontInfo }, // after the information box
        // "Anuluj" and Esc.
        { "Tf_PodzielPlik", "e_Wzorzec", command("Dzielenieplikw1"), {} },
        { "Tf_PodzielPlik", "se_CoIleLini", command("Dzielenieplikw1"), {} },
        { "Tf_PodzielPlik", "m_ZawartoscPliku", command("Dzielenieplikw1"), {} },
        { "Tf_PodzielPlik", "rb_PodzielWgWzorca", command("Dzielenieplikw1"), {} },
        // Esc closes the window.
        { "Tf_ZnajdzPlik", "e_CzlonA", command("Znajdplik1"), {} },
        { "Tf_ZnajdzPlik", "cb_EXT", command("Znajdplik1"), {} },
        { "Tf_ZnajdzPlik", "cb_ILub", command("Znajdplik1"), {} },
        { "Tf_ZnajdzPlik", "de_Dir", command("Znajdplik1"), {} },
        { "Tf_ZnajdzPlik", "lv_ListaPlikow", command("Znajdplik1"), {} },
        // OK or Esc in the window, the text box or the button.
        { "Tf_PodgladSchowka", "", command("Podgldschowka1"), [](QWidget*) {} }, // as it opens
        { "Tf_PodgladSchowka", "Memo1", command("Podgldschowka1"), {} },
        { "Tf_PodgladSchowka", "BitBtn1", command("Podgldschowka1"), {} },
        // The editing window of a code fragment.
        { "Tf_FragmentKodu", "e_Nazwa", [&fragments] { fragments.add(); }, {} },
        { "Tf_FragmentKodu", "cb_Kolorowanie", [&fragments] { fragments.add(); }, {} },
        // Enter and Esc close the statistics and the properties.
        { "Tf_Statystyka", "", command("Statystyki1"), [](QWidget*) {} },
        { "TProperties", "", command("W1"), [](QWidget*) {} },
        // The hex view.
        { "Tf_HEX_Edytor", "MPHexEditor1", command("HEXEdytor1"), {} },
    };
    for (const auto& r : rows) {
        EXPECT_TRUE(escapeCloses(QString::fromLatin1(r.window), QString::fromLatin1(r.control), r.open, r.prepare))
            << r.window << " / " << (*r.control ? r.control : "(as shown)") << (r.prepare ? " after preparing" : "");
        dialogs().reset();
        // Each window, once closed, must leave the main window enabled again.
        EXPECT_TRUE(window->isEnabled()) << r.window;
    }
}

TEST_F(ToolWindows, EveryMessageBoxHasItsTitleAndIcon)
{
    const struct {
        const char* what;
        std::function<void()> show;
        const char* title;
        MessageIcon icon;
        const char* textStart;
    } rows[] = {
        { "banner: Nowy",
            [&] {
                whenShown<BannerWindow>([](BannerWindow* w) {
                    w->newBanner();
                    w->close();
                });
                run("ASCIInapis1");
            },
            "UWAGA !!!", MessageIcon::Question, "Czy jesteś pewien" },
        { "banner: font information",
            [&] {
                whenShown<BannerWindow>([](BannerWindow* w) {
                    w->findChild<QToolButton*>(QStringLiteral("cb_FontInfo"))->click();
                    w->close();
                });
                run("ASCIInapis1");
            },
            "INFORMACJA O CZCIONCE !!!", MessageIcon::Information, "" },
        { "split: bad prefix",
            [&] {
                whenShown<SplitWindow>([](SplitWindow* w) {
                    w->findChild<QRadioButton*>(QStringLiteral("rb_PodzielWgWzorca"))->setChecked(true);
                    w->findChild<QLineEdit*>(QStringLiteral("e_Wzorzec"))->setText(QStringLiteral("#"));
                    w->splitText();
                    w->findChild<QRadioButton*>(QStringLiteral("rb_NazwyIteracyjne"))->setChecked(true);
                    // After a pattern split, the iterative file names switch on with the prefix
                    // "a?", which must raise the error box.
                    w->findChild<QLineEdit*>(QStringLiteral("e_NazwyPlikowPocz"))->setText(QStringLiteral("a?"));
                    w->close();
                });
                run("Dzielenieplikw1");
            },
            "UWAGA !!!", MessageIcon::Error, "Nazwa pliku nie może zawierać" },
        { "find file: missing folder", [&] { searched(m_dir + QStringLiteral("/brak"))->close(); }, "BŁĄD !!!",
            MessageIcon::Error, "Wskazany folder nie istnieje !!!" },
        { "find file: bad extension",
            [&] {
                FindFileWindow* w = searched(m_dir);
                // An extension containing a dot must raise the error.
                w->extension()->setEditText(QStringLiteral("t.x"));
                w->close();
            },
            "UWAGA !!!", MessageIcon::Error, "Rozszerzenie nie może zawierać" },
        { "find file: unsaved changes",
            [&] {
                FindFileWindow* w = searched(m_dir);
                // The document is marked modified only around opening the first result, so the
                // unsaved question appears without affecting later rows.
                editor().setModified(true);
                w->openResult(0);
                editor().setModified(false);
                w->close();
            },
            "UWAGA !!!", MessageIcon::Warning, "Plik został zmodyfikowany" },
        { "hex view: unsaved changes",
            [&] {
                whenShown<HexViewWindow>([](HexViewWindow* w) { w->close(); });
                // The same for the hex view, which asks before it opens.
                editor().setModified(true);
                run("HEXEdytor1");
                editor().setModified(false);
            },
            "UWAGA !!!", MessageIcon::Warning, "Plik został zmodyfikowany, przed otwarciem" },
        { "fragment: renamed onto another",
            [&] {
                withFragments({ "Pierwszy", "Drugi" }, [](FragmentList& list, FragmentWindow* w) {
                    list.list()->setCurrentItem(list.list()->topLevelItem(list.indexOf(QStringLiteral("Drugi"))));
                    list.edit();
                    // Renaming "Drugi" to "pierwszy" clashes with "Pierwszy" when case is ignored.
                    w->nameField()->setText(QStringLiteral("pierwszy"));
                    w->confirm();
                    w->close();
                });
            },
            "UWAGA !!!", MessageIcon::Warning, "Edytowanej pozycji wprowadzono nazwę" },
        { "fragment: added under a listed name",
            [&] {
                withFragments({ "Trzeci" }, [](FragmentList& list, FragmentWindow* w) {
                    list.add();
                    // "TRZECI" against the listed "Trzeci" is the same clash for a new entry.
                    w->nameField()->setText(QStringLiteral("TRZECI"));
                    w->contentField()->setText(QStringLiteral("3"));
                    w->confirm();
                    w->close();
                });
            },
            "UWAGA !!!", MessageIcon::Warning, "Na liście znajduje się już pozycja" },
        { "fragment: removal",
            [&] {
                withFragments({ "Czwarty" }, [](FragmentList& list, FragmentWindow*) {
                    list.list()->setCurrentItem(list.list()->topLevelItem(list.indexOf(QStringLiteral("Czwarty"))));
                    // The question is expected before the fragment is removed.
                    list.remove();
                });
            },
            "UWAGA !!!", MessageIcon::Question, "Czy na pewno chcesz usunąć" },
    };
    for (const auto& r : rows) {
        dialogs().reset();
        r.show();
        bool matched = false;
        for (const auto& shown : dialogs().shown) {
            if (shown.kind != QStringLiteral("message")
                || !shown.message.text.startsWith(QString::fromUtf8(r.textStart)))
                continue;
            matched = true;
            EXPECT_EQ(shown.message.title, QString::fromUtf8(r.title)) << r.what;
            EXPECT_EQ(shown.message.icon, r.icon) << r.what;
            break;
        }
        // On failure, every message shown is listed, so the mismatch is visible.
        EXPECT_TRUE(matched) << r.what << ": shown " << dialogs().messageTexts().join(" | ").toStdString();
    }
}

TEST_F(ToolWindows, HexViewGreysTheMainWindowWhileItIsOpen)
{
    bool enabledWhileOpen = true;
    bool transientOrOwnerless = false;
    whenShown<HexViewWindow>([&](HexViewWindow* w) {
        enabledWhileOpen = window->isEnabled();
        // Passes only for a window without a parent that is itself modal.
        transientOrOwnerless = w->parentWidget() == nullptr && w->isModal();
        w->close();
    });
    ASSERT_TRUE(run("HEXEdytor1"));
    EXPECT_FALSE(enabledWhileOpen);
    EXPECT_TRUE(transientOrOwnerless);
    EXPECT_TRUE(window->isEnabled());
}

TEST_F(ToolWindows, ClipboardPreviewTakesTheFocusEachTimeItIsShown)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("tekst"));
    // The preview is never closed in the loop, so the second pass re-runs the command while it is
    // still open, with its text box focused and the main window active. The window must then
    // become active again with BitBtn1 focused.
    for (int showing = 0; showing < 2; ++showing) {
        // The second time it is still open, its text box focused and the main window active.
        if (auto* open = window->findChild<ClipboardPreview*>(QStringLiteral("Tf_PodgladSchowka")))
            open->text()->setFocus();
        editor().widget()->activateWindow();
        ASSERT_TRUE(run("Podgldschowka1"));
        auto* preview = window->findChild<ClipboardPreview*>(QStringLiteral("Tf_PodgladSchowka"));
        ASSERT_NE(preview, nullptr);
        EXPECT_TRUE(waitFor([preview] { return QApplication::activeWindow() == preview; })) << showing;
        EXPECT_EQ(preview->focusWidget(), preview->findChild<QWidget*>(QStringLiteral("BitBtn1"))) << showing;
    }
}
