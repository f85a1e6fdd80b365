#include "sidepanel/ui/PanelList.h"

#include "app/Editor.h"
#include "sidepanel/ClipLibraries.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace kalmo
{

PanelList::PanelList(const QString& objectName, QWidget* parent)
    : QListWidget(parent)
{
    setObjectName(objectName);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemDoubleClicked, this, [this] {
        if (hasChosenItem())
            Q_EMIT chosen();
    });
    connect(this, &QListWidget::itemSelectionChanged, this, &PanelList::refreshButton);
}

void PanelList::setButton(QAbstractButton* button)
{
    m_button = button;
    refreshButton();
}

bool PanelList::hasChosenItem() const
{
    return currentItem() && currentItem()->isSelected();
}

void PanelList::refreshButton()
{
    if (m_button)
        m_button->setEnabled(hasChosenItem());
}

void PanelList::fill(const QStringList& texts, const QStringList& data)
{
    setUpdatesEnabled(false);
    clear();
    addItems(texts);
    for (int i = 0; i < data.size() && i < count(); ++i)
        item(i)->setData(Qt::UserRole, data.at(i));
    setUpdatesEnabled(true);
    refreshButton();
}

void PanelList::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (hasChosenItem())
            Q_EMIT chosen();
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void insertAtCaret(Editor& editor, const QString& text)
{
    if (!editor.isReadOnly())
        editor.replaceSelection(withEditorLineBreaks(text));
}

} // namespace kalmo
