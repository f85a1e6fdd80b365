// The help bar joins the main window: the panel fills the Panel1 placeholder, and the "ASCII
// obrazek" sub-menus of "&Wstaw" and of the context menu take the pictures the panel lists.

#include "app/Feature.h"
#include "app/MainWindow.h"
#include "sidepanel/ui/SidePanel.h"


namespace kalmo
{

KALMO_FEATURE(SidePanel, 330)
{
    auto* panel = new SidePanel(ctx.window);
    const QString insertMenu = QStringLiteral("&Wstaw");
    const QString contextInsert = kContextMenu + QStringLiteral("/Wstaw");
    ctx.commands.addSubmenu(insertMenu, QStringLiteral("ASCII obrazek"), 315, QStringLiteral("ASCIIobrazek1"));
    ctx.commands.addSubmenu(contextInsert, QStringLiteral("ASCII obrazek"), 125, QStringLiteral("ASCIIobrazek2"));
    const auto picturesListed = [panel] { return panel->hasAsciiPictures(); };
    ctx.commands.setSubmenuVisibleRule(insertMenu + QStringLiteral("/ASCII obrazek"), picturesListed);
    ctx.commands.setSubmenuVisibleRule(contextInsert + QStringLiteral("/ASCII obrazek"), picturesListed);
}

} // namespace kalmo
