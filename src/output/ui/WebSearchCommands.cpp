// "Znajdź w internecie" of "&Znajdź/Zamień" and "Znajdź w Internecie" of the context menu: the
// selected text looked up in a web service, opened in the user's browser. The service table and
// the text's preparation are output/WebSearch.

#include "app/Dialogs.h"
#include "app/Feature.h"
#include "app/MainWindow.h"
#include "output/WebSearch.h"
#include "settings/Catalogue.h"

#include <QDesktopServices>
#include <QUrl>

namespace kalmo
{

namespace
{

// Menu paths separate levels with '/'; group submenus are appended to this path.
const QString kSearchMenu = QStringLiteral("&Znajdź/Zamień/Znajdź w internecie");

// One block of the search menu: with an empty caption its services sit directly in the search
// menu; otherwise they go into a submenu with that caption.
struct Group {
    const char* caption; // empty: directly in the search menu
    const char* name;
    // Position of the submenu, or the first position of the ungrouped services.
    int order;
    // Keys of the websearch service table, in the order their items appear.
    std::initializer_list<const char*> keys;
};

// The menu's shape: services one level down are grouped by kind.
const Group kGroups[] = {
    { "", "", 10, { "GOOGLE" } },
    { "W portalu...", "Wportalu1", 20, { "ALTAVISTA", "INTERIA", "O2", "ONET", "WP", "MEGAD" } },
    { "", "", 30, { "GDYSK" } },
    { "W encyklopedii...", "Wencyklopedii1", 40, { "PWN", "WIKI", "NPEH" } },
    { "W słowniku...", "Wsowniku1", 50, { "SL.JP", "SL.ORT", "SL.WO", "SSIMP" } },
    { "Film i muzyka...", "Filmimuzyka1", 60, { "M.KATZ", "NAPISY.INFO", "F.KATZ", "STOPKLATKA", "MP3.TELEDYSKI" } },
    { "Wśród aukcji ...", "Wrdaukcji1", 70, { "ALLEGRO", "E-BAY" } },
    { "", "", 80, { "P.FIRM" } },
    { "Programy", "Programy1", 90, { "IDG", "P.KATZ" } },
    { "", "", 100, { "IMIE", "ZUMI" } },
};

// key must name a service in the table, because the result of findService is dereferenced without
// a check.
void search(MainWindow& w, const char* key)
{
    if (!w.internetConnected()) {
        dialogs().error(&w, websearch::notConnectedMessage());
        return;
    }
    const websearch::Service* service = websearch::findService(QString::fromLatin1(key));
    // The selection is passed through two user options, read on every search, so a changed setting
    // applies at once.
    const QString text
        = websearch::prepareText(w.editor().selectedText(), Settings::integer(QStringLiteral("Options.SerchInWeb")),
            Settings::boolean(QStringLiteral("Options.ConvertToPlus")));
    // TolerantMode lets the prepared text carry characters that a strict parse would reject.
    QDesktopServices::openUrl(QUrl(websearch::address(*service, text), QUrl::TolerantMode));
}

} // namespace

KALMO_FEATURE(WebSearch, 660)
{
    MainWindow& w = ctx.window;
    ctx.commands.addSubmenu(QStringLiteral("&Znajdź/Zamień"), QStringLiteral("Znajdź w internecie"), 9000,
        QStringLiteral("Znajdwinternecie1"), true);
    for (const Group& g : kGroups) {
        const QString caption = QString::fromUtf8(g.caption);
        if (!caption.isEmpty())
            ctx.commands.addSubmenu(kSearchMenu, caption, g.order, QString::fromLatin1(g.name));
        // For "W portalu..." the menu is kSearchMenu + "/W portalu..." and its six services take
        // positions 0–5; the last ungrouped block puts IMIE and ZUMI at 100 and 101 in the search
        // menu itself.
        const QString menu = caption.isEmpty() ? kSearchMenu : kSearchMenu + QLatin1Char('/') + caption;
        int index = 0;
        for (const char* key : g.keys) {
            const websearch::Service* s = websearch::findService(QString::fromLatin1(key));
            const QString name = QString::fromLatin1(s->itemName);
            // The handler name is the item name plus "Click"; key points at a string literal, so
            // capturing the pointer stays valid.
            ctx.commands.add({ .name = name,
                .caption = QString::fromUtf8(s->caption),
                .handler = name + QStringLiteral("Click"),
                .placements = { { menu, caption.isEmpty() ? g.order + index : index } },
                .run = [&w, key] { search(w, key); } });
            ++index;
        }
    }
    // A context-menu shortcut that always uses the GOOGLE service and is enabled only while text
    // is selected.
    ctx.commands.add({ .name = QStringLiteral("ZnajdwGooglach1"),
        .caption = QStringLiteral("Znajdź w Internecie"),
        .handler = QStringLiteral("NaGoogle1Click"),
        .placements = { { kContextMenu, 2030 } },
        .run = [&w] { search(w, "GOOGLE"); },
        .enabled = [&w] { return w.editor().hasSelection(); } });
}

} // namespace kalmo
