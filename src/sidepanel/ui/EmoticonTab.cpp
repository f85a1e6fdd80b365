/*
 * Lets the user pick an emoticon type in a combo and fills the list with the descriptions read
 * from that type's library file, keeping the texts to insert in m_texts, row for row. load picks
 * the first type whose file exists and loadType reads it. insertEmoticon inserts the text of the
 * chosen row.
 */
#include "sidepanel/ui/EmoticonTab.h"

#include "core/LibraryIni.h"
#include "sidepanel/ClipLibraries.h"
#include "sidepanel/LibraryFolder.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFileInfo>
#include <QPushButton>

namespace kalmo
{

EmoticonTab::EmoticonTab(MainWindow& window)
    : ListTab(window, QStringLiteral("ts_EmotIkony"), QStringLiteral("lb_Emoty"), QStringLiteral("sb_WstawEmoty"))
{
    m_types = new QComboBox(this);
    m_types->setObjectName(QStringLiteral("cb_TypEmotow"));
    m_types->setEditable(true);
    m_types->setInsertPolicy(QComboBox::NoInsert);
    QStringList captions;
    for (const EmoticonType& t : emoticonTypes())
        captions << t.caption;
    // Captions are sorted as the list sorts, while load still searches the types in emoticonTypes
    // order.
    sortLikeList(captions);
    m_types->addItems(captions);
    m_types->setCurrentText(QStringLiteral("Buźki"));
    column()->insertWidget(0, m_types);
    tabBeforeList(m_types);
    // The style hint lets font matching fall back to a fixed-width font when that family is
    // missing.
    QFont font(QStringLiteral("Lucida Console"), 10);
    font.setStyleHint(QFont::Monospace);
    list()->setFont(font);
    connect(m_types, &QComboBox::currentTextChanged, this, &EmoticonTab::loadType);
    connect(list(), &PanelList::chosen, this, &EmoticonTab::insertEmoticon);
    connect(button(), &QPushButton::clicked, this, &EmoticonTab::insertEmoticon);
}

void EmoticonTab::load()
{
    list()->fill({});
    m_texts.clear();
    // The first type, in emoticonTypes order, whose library file exists.
    const EmoticonType* first = nullptr;
    for (const EmoticonType& t : emoticonTypes())
        if (QFileInfo(libraryFile(t.file)).isFile()) {
            first = &t;
            break;
        }
    list()->setEnabled(first != nullptr);
    if (first) {
        // setCurrentText signals a change only when the caption differs, so the direct loadType
        // call fills the list even when the caption was already current.
        m_types->setCurrentText(first->caption);
        loadType(first->caption);
    } else {
        // With no file at all the combo is emptied and the list stays empty and disabled.
        m_types->clear();
        m_types->setCurrentText(QString());
    }
}

void EmoticonTab::loadType(const QString& text)
{
    // An unknown caption or a missing file leaves both the list and m_texts empty, so the two stay
    // the same length.
    m_texts.clear();
    QStringList shown;
    const EmoticonType* type = emoticonType(text);
    const QString path = type ? libraryFile(type->file) : QString();
    if (type && QFileInfo(path).isFile()) {
        for (const Emoticon& e : emoticons(LibraryIni::load(path).ini)) {
            shown << e.description;
            m_texts << e.text;
        }
    }
    list()->fill(shown);
    // After every refill the button waits for a new choice.
    button()->setEnabled(false);
}

void EmoticonTab::insertEmoticon()
{
    const int row = list()->currentRow();
    // The row must also fall inside m_texts.
    if (list()->hasChosenItem() && row < m_texts.size())
        insertAndFocus(m_texts.at(row));
}

} // namespace kalmo
