/*
 * Builds the separator-line tab from the lines library; load() fills the list, and insertLine
 * inserts the chosen pattern built to the window's line length.
 */
#include "sidepanel/ui/LinesTab.h"

#include "app/MainWindow.h"
#include "sidepanel/ClipLibraries.h"
#include "sidepanel/LibraryFolder.h"

#include <QPushButton>

namespace kalmo
{

LinesTab::LinesTab(MainWindow& window)
    : ListTab(window, QStringLiteral("ts_W_Linia"), QStringLiteral("lb_Linie"), QStringLiteral("sb_WstawLinie"))
{
    connect(list(), &PanelList::chosen, this, &LinesTab::insertLine);
    connect(button(), &QPushButton::clicked, this, &LinesTab::insertLine);
}

void LinesTab::load()
{
    // A missing file gives nullopt: the list is left empty and disabled.
    const auto lines = readLibraryLines(libraryFile(kLinesFile));
    QStringList patterns = lines.value_or(QStringList());
    sortLikeList(patterns);
    list()->fill(patterns);
    list()->setEnabled(lines.has_value());
}

void LinesTab::insertLine()
{
    // Unlike LanguageTab, a read-only editor keeps the focus in the panel, because insertAndFocus
    // is never reached.
    if (m_editor.isReadOnly() || !list()->hasChosenItem())
        return;
    insertAndFocus(panelSeparatorLine(chosenText(), m_window.lineLength()));
}

} // namespace kalmo
