// Shortcut texts shown in the menus: the key names the program documents ("Ctrl+Home", "Tab"),
// also with Qt's Polish translation loaded, which names keys "Katalog domowy" or "Tabulator".

#include "app/Translations.h"
#include "support/MainWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTranslator>
#include <gtest/gtest.h>

using namespace kalmo;

namespace {

class MenuShortcutTexts : public test::MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Translators are installed before any window is started, so the menus are built with the
        // translation in place.
        installTranslators(*qApp);
    }
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        // Each QTranslator child of qApp is removed and deleted, so the next test starts
        // untranslated; findChildren finds only translators parented to qApp.
        for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    }

    /// The shortcut text a menu shows beside an item, as QMenu builds it.
    static QString shownShortcut(const QAction* a)
    {
        // A tab in the caption means the shortcut text was written into it, and QMenu shows that
        // part as given, so "Zapisz\tCtrl+S" gives "Ctrl+S". Otherwise QMenu shows the shortcut in
        // native text.
        const int tab = a->text().indexOf(QLatin1Char('\t'));
        return tab >= 0 ? a->text().mid(tab + 1) : a->shortcut().toString(QKeySequence::NativeText);
    }

    /// Items of a main menu and its submenus, by caption without the '&'.
    static void collect(const QMenu* menu, QHash<QString, const QAction*>& out)
    {
        // Submenus are flattened into the same hash and separators are skipped. The key drops '&'
        // and anything after a tab, so "&Zapisz jako\tCtrl+Shift+S" becomes "Zapisz jako". An item
        // whose key repeats in one menu replaces the earlier one.
        for (const QAction* a : menu->actions()) {
            if (a->menu())
                collect(a->menu(), out);
            else if (!a->isSeparator())
                out.insert(QString(a->text()).remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0), a);
        }
    }
};

}  // namespace

TEST_F(MenuShortcutTexts, EveryMenuShowsTheDocumentedKeyNames)
{
    const struct {
        const char* menu;
        const char* item;
        const char* shortcut;
    } rows[] = {
        {"&Plik", "Dokument", "Ctrl+N"},
        {"&Plik", "Okno", "Ctrl+W"},
        {"&Plik", "Otwórz", "Ctrl+O"},
        {"&Plik", "Otwórz tylko do odczytu", "Ctrl+Shift+O"},
        {"&Plik", "Zapisz", "Ctrl+S"},
        {"&Plik", "Zapisz jako", "Ctrl+Shift+S"},
        {"&Plik", "Zamknij", "Alt+F4"},
        {"&Edycja", "Cofnij", "Ctrl+Z"},
        {"&Edycja", "Powtórz", "Ctrl+Y"},
        {"&Edycja", "Odśwież z dysku", "Ctrl+R"},
        {"&Edycja", "Wytnij", "Ctrl+X"},
        {"&Edycja", "Kopiuj", "Ctrl+C"},
        {"&Edycja", "Wklej", "Ctrl+V"},
        {"&Edycja", "Wklej wielokrotnie", "Ctrl+Shift+V"},
        {"&Edycja", "Zaznacz wszystko", "Ctrl+A"},
        {"&Edycja", "Zaznacz wszystko i kopiuj", "Ctrl+Shift+A"},
        {"&Edycja", "Wyczyść zaznaczenie", "Ctrl+Del"},
        {"&Edycja", "Pozostaw tylko zaznaczenie", "Alt+Del"},
        {"&Edycja", "Wyczyść wszystko", "Ctrl+E"},
        {"&Edycja", "Początku tekstu", "Ctrl+Home"},
        {"&Edycja", "Końca tekstu", "Ctrl+End"},
        {"&Edycja", "Usuń wiersz", "F8"},
        {"&Edycja", "Usuń zawartość do początku linii", "Ctrl+F8"},
        {"&Edycja", "Usuń zawartość do końca linii", "Shift+F8"},
        {"&Edycja", "Przesuń wiersz w górę", "Ctrl+Shift+Up"},
        {"&Edycja", "Przesuń wiersz w dół", "Ctrl+Shift+Down"},
        {"&Znajdź/Zamień", "Znajdź", "Ctrl+F"},
        {"&Znajdź/Zamień", "Znajdź następny", "F3"},
        {"&Znajdź/Zamień", "Znajdź poprzedni", "Ctrl+F3"},
        {"&Znajdź/Zamień", "Zamień", "Ctrl+H"},
        {"&Wstaw", "Tabulator", "Tab"},
        {"&Wstaw", "Powyżej zaznaczenia", "Ctrl+M"},
        {"&Wstaw", "Poniżej zaznaczenia", "Ctrl+L"},
        {"&Wstaw", "Data i godzina", "F5"},
        {"&Wstaw", "Tekst pomocniczy", "Ctrl+I"},
        {"&Wstaw", "Hiperłącze", "Ctrl+J"},
        {"&Format", "O stałej szerokości", "Shift+F1"},
        {"&Format", "Proporcjonalna", "Shift+F2"},
        {"&Format", "Użytkownika", "Shift+F3"},
        {"&Format", "Związana z typem", "Shift+F4"},
        {"&Format", "Zawijaj wiersze", "F12"},
        {"N&arzędzia", "CNC Numerator", "F2"},
        {"Ok&no", "Pełny ekran", "F11"},
    };
    startWindow();
    // Keys are the top captions with their '&' kept, which is why the rows name menus like
    // "&Plik".
    QHash<QString, QHash<QString, const QAction*>> menus;
    for (const QAction* top : window->menuBar()->actions())
        if (top->menu())
            collect(top->menu(), menus[top->text()]);
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.menu) + " / " + row.item);
        // value() gives nullptr for an unknown menu or item, so a renamed caption fails here
        // rather than crashing below.
        const QAction* a = menus.value(QString::fromUtf8(row.menu)).value(QString::fromUtf8(row.item));
        ASSERT_NE(a, nullptr);
        // Each row compares the text the menu shows with the documented key name; SCOPED_TRACE
        // names the row on failure.
        EXPECT_EQ(shownShortcut(a), QString::fromUtf8(row.shortcut));
    }
    // Every other item with a shortcut shows it in the same key names, the context menu included.
    QList<const QAction*> all;
    // The items of all main menus, then every QAction under the context menu with nested ones
    // included, are gathered in one list.
    for (const auto& menu : std::as_const(menus))
        for (const QAction* a : menu)
            all << a;
    for (const QAction* a : window->contextMenu()->findChildren<QAction*>())
        all << a;
    for (const QAction* a : all) {
        // Items without a shortcut have no text to check.
        if (a->shortcut().isEmpty())
            continue;
        SCOPED_TRACE(a->objectName().toStdString());
        // PortableText uses Qt's untranslated English key names, so this fails if a translated key
        // name reaches any menu.
        EXPECT_EQ(shownShortcut(a), a->shortcut().toString(QKeySequence::PortableText));
    }
}
