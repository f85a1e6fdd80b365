// "Pomo&c": the help pages, the maker's pages, the update check and the About window. The two
// messages to the maker ("Propozycje/uwagi dotyczące programu", "Zgłoś błąd") go through the
// e-mail window and are registered with it.

#include "app/Feature.h"
#include "app/MainWindow.h"
#include "output/UpdateInfo.h"
#include "output/ui/AboutWindow.h"
#include "output/ui/HelpWindow.h"
#include "output/ui/UpdateWindow.h"

#include <QDesktopServices>
#include <QPointer>
#include <QUrl>
#include <memory>

namespace kalmo
{

KALMO_FEATURE(HelpMenu, 680)
{
    MainWindow& w = ctx.window;
    const QString menu = QStringLiteral("Pomo&c");
    // Builds one run handler per help page. The handler keeps the window by reference and the file
    // name as a bare pointer, which stays valid because every call below passes a string literal.
    // The window must outlive the registered commands.
    const auto help = [&w](const char* file) { return [&w, file] { showHelp(w, QString::fromLatin1(file)); }; };
    // Orders 10, 20 and 30 put the help pages first in the menu. They come ahead of the mail items
    // at 60 and 70 and the maker's pages from 100 on, and F1 opens the main page.
    ctx.commands.add({ .name = QStringLiteral("Pomoc2"),
        .caption = QStringLiteral("Pomoc"),
        .handler = QStringLiteral("Pomoc2Click"),
        .shortcut = QKeySequence(Qt::Key_F1),
        .placements = { { menu, 10 } },
        .run = help("kalmo.html") });
    ctx.commands.add({ .name = QStringLiteral("Klawiszologia1"),
        .caption = QStringLiteral("Klawisze skrótów"),
        .handler = QStringLiteral("Klawiszologia1Click"),
        .placements = { { menu, 20 } },
        .run = help("kalmo_ks.html") });
    ctx.commands.add({ .name = QStringLiteral("Licencja1"),
        .caption = QStringLiteral("Licencja"),
        .handler = QStringLiteral("Licencja1Click"),
        .placements = { { menu, 30 } },
        .run = help("kalmo_lic.html") });
    ctx.commands.add({ .name = QStringLiteral("Wylijemailadoautora1"),
        .caption = QStringLiteral("Wyślij e-maila do autora"),
        .handler = QStringLiteral("Wylijemailadoautora1Click"),
        .placements = { { menu, 100, {}, {}, true } },
        .run = [&w] {
            // The two arguments fill the placeholders in turn: %1 becomes the maker's feedback
            // address and %2 the program caption, so the body names the running program.
            QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:%1?Subject=Cześć Kalmo&Body=Gratuluję "
                                                          "zrobienia bardzo dobrego programu %2.")
                                               .arg(update::Maker::feedbackAddress(), w.programCaption())));
        } });
    ctx.commands.add({ .name = QStringLiteral("StronaWWW1"),
        .caption = QStringLiteral("Strona WWW autora programu"),
        .handler = QStringLiteral("StronaWWW1Click"),
        .placements = { { menu, 110 } },
        .run = [] { QDesktopServices::openUrl(QUrl(update::Maker::webSite())); } });
    ctx.commands.add({ .name = QStringLiteral("menuItem_StronaKalmoa"),
        .caption = QStringLiteral("Strona Kalmo-a"),
        .handler = QStringLiteral("menuItem_StronaKalmoaClick"),
        .placements = { { menu, 120 } },
        .run = [] { QDesktopServices::openUrl(QUrl(update::Maker::productPage())); } });
    ctx.commands.add({ .name = QStringLiteral("Sprawduaktualnienia1"),
        .caption = QStringLiteral("Sprawdź uaktualnienia"),
        .handler = QStringLiteral("Sprawduaktualnienia1Click"),
        .placements = { { menu, 130 } },
        .run = [&w] {
            // Each run makes a new update window on the main window, and the code here keeps no
            // pointer to it. The window is shown before start() is called.
            auto* window = new UpdateWindow(w);
            window->show();
            window->start();
        } });
    // The About window is held through a QPointer in shared storage, so every copy of the handler
    // sees the same pointer. The pointer goes back to null once the window is destroyed.
    auto about = std::make_shared<QPointer<AboutWindow>>();
    ctx.commands.add({ .name = QStringLiteral("Oprogramie1"),
        .caption = QStringLiteral("O programie ..."),
        .handler = QStringLiteral("Oprogramie1Click"),
        .shortcut = QKeySequence(Qt::Key_F10),
        .placements = { { menu, 1000, {}, {}, true } },
        .run = [&w, about] {
            // First F10: the pointer is null, so a window is made. F10 while that window exists:
            // the same window is presented again. After it has been destroyed the pointer is null
            // again, so a fresh window is built.
            if (!*about)
                *about = new AboutWindow(w);
            (*about)->present();
        } });
}

} // namespace kalmo
