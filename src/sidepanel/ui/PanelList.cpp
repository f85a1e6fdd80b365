#include "sidepanel/ui/PanelList.h"

#include "app/Editor.h"
#include "app/MainWindow.h"
#include "sidepanel/ClipLibraries.h"

#include <Qsci/qsciscintilla.h>
#include <QAbstractButton>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace kalmo
{

namespace
{

constexpr int kExtentMargin = 20;

// Every item is as wide as the list's extent, which makes the horizontal scroll range exactly the
// widest text plus the margin; the items share one size, so a long list lays out at once.
class ExtentDelegate : public QStyledItemDelegate
{
public:
    explicit ExtentDelegate(PanelList& list)
        : QStyledItemDelegate(&list)
        , m_list(list)
    {
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return { m_list.extent(), QStyledItemDelegate::sizeHint(option, index).height() };
    }

private:
    PanelList& m_list;
};

} // namespace

PanelList::PanelList(const QString& objectName, QWidget* parent)
    : QListWidget(parent)
{
    setObjectName(objectName);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setItemDelegate(new ExtentDelegate(*this));
    // A long item scrolls into sight instead of ending in "…".
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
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
    // Measured before the items go in: their first layout already takes the extent.
    fitExtent(texts);
    addItems(texts);
    for (int i = 0; i < data.size() && i < count(); ++i)
        item(i)->setData(Qt::UserRole, data.at(i));
    setUpdatesEnabled(true);
    refreshButton();
}

void PanelList::fitExtent(const QStringList& texts)
{
    const QFontMetrics metrics(font());
    int widest = 0;
    for (const QString& text : texts)
        widest = std::max(widest, metrics.horizontalAdvance(text));
    m_extent = widest + kExtentMargin;
    horizontalScrollBar()->setSingleStep(metrics.averageCharWidth());
}

void PanelList::changeEvent(QEvent* event)
{
    QListWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        QStringList texts;
        for (int i = 0; i < count(); ++i)
            texts << item(i)->text();
        fitExtent(texts);
        scheduleDelayedItemsLayout();
    }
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

QPushButton* insertButton(const QString& objectName, QWidget* parent, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(objectName);
    b->setEnabled(false);
    return b;
}

ListTab::ListTab(MainWindow& window, const QString& pageName, const QString& listName, const QString& buttonName,
    const QString& caption)
    : m_window(window)
    , m_editor(window.editor())
{
    setObjectName(pageName);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(4, 4, 4, 4);
    m_list = new PanelList(listName, this);
    m_button = insertButton(buttonName, this, caption);
    m_list->setButton(m_button);
    m_column->addWidget(m_list);
    m_column->addWidget(m_button);
}

void ListTab::tabBeforeList(QWidget* control)
{
    // The page is still a window of its own here, so its Tab chain is a ring through the page
    // itself: "list after control" would count as already so. Moving the button first breaks the tie.
    setTabOrder(control, m_button);
    setTabOrder(control, m_list);
}

void ListTab::activated()
{
    m_list->refreshButton();
}

void ListTab::insertAndFocus(const QString& text)
{
    insertAtCaret(m_editor, text);
    m_editor.widget()->setFocus();
}

QString ListTab::chosenText() const
{
    return m_list->hasChosenItem() ? m_list->currentItem()->text() : QString();
}

} // namespace kalmo
