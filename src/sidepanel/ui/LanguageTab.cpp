/*
 * Builds the language-elements tab: a language combo and its label above the list, and the tab's
 * button below it. load() scans the "*.kw" files into the combo and keeps their paths in m_paths,
 * index for index. Choosing a language reads that file's lines into the list. Double-click, Enter
 * or the button insert the chosen line at the caret.
 */
#include "sidepanel/ui/LanguageTab.h"

#include "sidepanel/ClipLibraries.h"
#include "sidepanel/LibraryFolder.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace kalmo
{

LanguageTab::LanguageTab(MainWindow& window)
    : ListTab(window, QStringLiteral("ts_ElementyJezyka"), QStringLiteral("lb_ElementyJezyka"),
        QStringLiteral("sb_WstawElementyJezyka"))
{
    m_languages = new QComboBox(this);
    m_languages->setObjectName(QStringLiteral("cb_ElemetyJezykow"));
    auto* languageLabel = new QLabel(QStringLiteral("Język:"), this);
    languageLabel->setBuddy(m_languages);
    auto* elementsLabel = new QLabel(QStringLiteral("Elementy języka:"), this);
    elementsLabel->setBuddy(list());
    column()->insertWidget(0, languageLabel);
    column()->insertWidget(1, m_languages);
    column()->insertWidget(2, elementsLabel);
    tabBeforeList(m_languages);
    // value() gives an empty path for an index outside m_paths, and loadLanguage treats an empty
    // path as no file.
    connect(
        m_languages, &QComboBox::currentIndexChanged, this, [this](int index) { loadLanguage(m_paths.value(index)); });
    connect(list(), &PanelList::chosen, this, &LanguageTab::insertElement);
    connect(button(), &QPushButton::clicked, this, &LanguageTab::insertElement);
}

void LanguageTab::load()
{
    m_paths.clear();
    QStringList languages;
    for (const LibraryItem& item : listLibraryFolder(kKeywordsFolder, QStringLiteral(".kw"))) {
        languages << item.name;
        m_paths << item.path;
    }
    {
        // The blocker stops clear() and addItems() from firing currentIndexChanged while the combo
        // and m_paths are being rebuilt.
        const QSignalBlocker block(m_languages);
        m_languages->clear();
        m_languages->addItems(languages);
    }
    m_languages->setEnabled(!languages.isEmpty());
    list()->setEnabled(!languages.isEmpty());
    if (languages.isEmpty()) {
        list()->fill({});
    } else {
        // addItems into an empty combo already makes item 0 current, so this emits nothing; the
        // explicit loadLanguage call below is what fills the list.
        m_languages->setCurrentIndex(0);
        loadLanguage(m_paths.first());
    }
}

void LanguageTab::loadLanguage(const QString& path)
{
    // An empty path and an unreadable file both end as nullopt: the list is emptied and the button
    // disabled.
    const auto lines = path.isEmpty() ? std::nullopt : readLibraryLines(path);
    list()->fill(lines.value_or(QStringList()));
    if (!lines)
        button()->setEnabled(false);
}

void LanguageTab::insertElement()
{
    // insertAndFocus inserts nothing into a read-only document, but the focus still returns to the
    // editor.
    if (list()->hasChosenItem())
        insertAndFocus(chosenText());
}

} // namespace kalmo
