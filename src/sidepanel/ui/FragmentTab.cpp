/*
 * Lists the names of code fragments from the library's fragments file and inserts the chosen
 * fragment's lines into the editor. Insertion starts from the list's chosen signal or from the
 * insert button, and it rereads the file each time. The extra "Dodaj" button calls the addFragment
 * callback when one is set. load() fills the list and sets which controls are enabled.
 */
#include "sidepanel/ui/FragmentTab.h"

#include "app/Dialogs.h"
#include "app/MainWindow.h"
#include "core/LibraryIni.h"
#include "core/LineBreaks.h"
#include "documents/DocumentRules.h"
#include "sidepanel/ClipLibraries.h"
#include "sidepanel/LibraryFolder.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QPushButton>

namespace kalmo
{

FragmentTab::FragmentTab(MainWindow& window)
    : ListTab(window, QStringLiteral("TabSheet2"), QStringLiteral("lb_FragmentKodu"), QStringLiteral("sb_FK_Wstaw"))
{
    m_add = new QPushButton(QStringLiteral("Dodaj"), this);
    m_add->setObjectName(QStringLiteral("sb_FK_Dodaj"));
    // "Wstaw" and "Dodaj" side by side under the list.
    column()->removeWidget(button());
    auto* row = new QHBoxLayout;
    row->addWidget(button());
    row->addWidget(m_add);
    column()->addLayout(row);
    connect(list(), &PanelList::chosen, this, &FragmentTab::insertFragment);
    connect(button(), &QPushButton::clicked, this, &FragmentTab::insertFragment);
    // The callback is checked at click time because it may be unset.
    connect(m_add, &QPushButton::clicked, this, [this] {
        if (addFragment)
            addFragment();
    });
}

void FragmentTab::load()
{
    const QString path = libraryFile(kFragmentsFile);
    // When the file is missing, the list is emptied and disabled. An existing file with no names
    // also disables it.
    if (QFileInfo(path).isFile()) {
        list()->fill(fragmentNames(LibraryIni::load(path).ini));
        list()->setEnabled(list()->count() > 0);
    } else {
        list()->fill({});
        list()->setEnabled(false);
    }
    // "Dodaj" reflects whether addFragment was set when load() ran.
    m_add->setEnabled(static_cast<bool>(addFragment));
}

void FragmentTab::insertFragment()
{
    // Nothing happens for a read-only editor or when no item is chosen.
    if (m_editor.isReadOnly() || !list()->hasChosenItem())
        return;
    const QString path = libraryFile(kFragmentsFile);
    if (!QFileInfo(path).isFile()) {
        dialogs().error(&m_window,
            QStringLiteral("Plik z fragmentami kodów nie istnieje, proszę pobrać pełną wersję programu ze strony ")
                + makerAddress());
        return;
    }
    const LibraryIni ini = LibraryIni::load(path).ini;
    // A name missing from the "Nazwy" section falls back to an empty value. If no lines result, a
    // warning is shown instead of inserting.
    const QStringList lines = fragmentLines(ini.value(QStringLiteral("Nazwy"), chosenText(), QString()));
    if (lines.isEmpty()) {
        dialogs().warning(&m_window, QStringLiteral("Wybrany fragment kodu jest pusty, nie zawiera żadnego znaku !!!"));
        return;
    }
    insertAndFocus(linesWithBreaks(lines));
}

} // namespace kalmo
