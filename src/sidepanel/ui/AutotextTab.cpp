/*
 * Shows the autotext library as a category combo above the entry list. Picking a category re-reads
 * the library file and refills the list. Choosing an entry in the list, or clicking the insert
 * button, puts the chosen entry's text into the editor.
 */
#include "sidepanel/ui/AutotextTab.h"

#include "core/LibraryIni.h"
#include "sidepanel/ClipLibraries.h"
#include "sidepanel/LibraryFolder.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFileInfo>
#include <QPushButton>

namespace kalmo
{

AutotextTab::AutotextTab(MainWindow& window)
    : ListTab(
        window, QStringLiteral("ts_AutoText"), QStringLiteral("lb_Autotekst"), QStringLiteral("sb_WstawAutotekst"))
{
    m_categories = new QComboBox(this);
    m_categories->setObjectName(QStringLiteral("cb_KategorieAutotekstu"));
    // Index 0 puts the combo above the list in the column.
    column()->insertWidget(0, m_categories);
    tabBeforeList(m_categories);
    // textActivated is emitted only when the user picks an item, so refilling the combo in code
    // never reloads the list.
    connect(m_categories, &QComboBox::textActivated, this, &AutotextTab::loadCategory);
    connect(list(), &PanelList::chosen, this, &AutotextTab::insertAutotext);
    connect(button(), &QPushButton::clicked, this, &AutotextTab::insertAutotext);
}

void AutotextTab::load()
{
    const QString path = libraryFile(kAutotextFile);
    if (!QFileInfo(path).isFile()) {
        // Without the file, the list is disabled and the combo keeps whatever it held.
        list()->setEnabled(false);
        return;
    }
    const LibraryIni ini = LibraryIni::load(path).ini;
    {
        // Signals stay blocked while the combo is refilled; the list is filled once below, for the
        // first category.
        const QSignalBlocker block(m_categories);
        m_categories->clear();
        m_categories->addItems(autotextCategories(ini));
        m_categories->setCurrentIndex(0);
    }
    list()->fill(autotextEntries(ini, m_categories->currentText()));
    list()->setEnabled(list()->count() > 0);
}

void AutotextTab::loadCategory(const QString& category)
{
    const QString path = libraryFile(kAutotextFile);
    if (!QFileInfo(path).isFile())
        return;
    // The file is read again on every category change.
    list()->fill(autotextEntries(LibraryIni::load(path).ini, category));
    list()->setEnabled(list()->count() > 0);
}

void AutotextTab::insertAutotext()
{
    if (list()->hasChosenItem())
        insertAndFocus(chosenText());
}

void AutotextTab::addCategory(const QString& name)
{
    QStringList names;
    for (int i = 0; i < m_categories->count(); ++i)
        names << m_categories->itemText(i);
    names << name;
    // Sorting ignores letter case, and a name that is already present is added again.
    names.sort(Qt::CaseInsensitive);
    setCategories(names);
}

void AutotextTab::setCategories(const QStringList& names)
{
    const QString current = m_categories->currentText();
    const QSignalBlocker block(m_categories);
    m_categories->clear();
    m_categories->addItems(names);
    // The earlier selection is kept while it is still listed. Otherwise indexOf gives -1 and qMax
    // picks the first item.
    m_categories->setCurrentIndex(qMax(0, names.indexOf(current)));
}

} // namespace kalmo
