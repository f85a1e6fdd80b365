/*
 * Builds the symbol tab: a read-only grid of symbols, a label that names the chosen one, and an
 * insert button. reset() refills every cell from gridSymbol and clears the choice. Moving the
 * current cell stores its symbol in m_chosen, and double-click, Enter or the button insert it at
 * the caret.
 */
#include "sidepanel/ui/SymbolTab.h"

#include "app/Editor.h"
#include "sidepanel/ClipLibraries.h"
#include "sidepanel/ui/PanelList.h"
#include "textops/Inserts.h"

#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace kalmo
{

SymbolTab::SymbolTab(Editor& editor, QWidget* parent)
    : QWidget(parent)
    , m_editor(editor)
{
    setObjectName(QStringLiteral("ts_Symbol"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_grid = new QTableWidget(kGridRows, kGridColumns, this);
    m_grid->setObjectName(QStringLiteral("sg_Symbole"));
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setDefaultSectionSize(60);
    m_grid->verticalHeader()->setDefaultSectionSize(24);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("l_Znak"));
    m_insert = insertButton(QStringLiteral("sb_WstawSymbol"), this);
    layout->addWidget(m_grid);
    layout->addWidget(m_label);
    layout->addWidget(m_insert);
    // The lambda drops the previous-cell arguments of currentCellChanged.
    connect(
        m_grid, &QTableWidget::currentCellChanged, this, [this](int row, int column) { chooseSymbol(row, column); });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &SymbolTab::insertSymbol);
    connect(m_insert, &QPushButton::clicked, this, &SymbolTab::insertSymbol);
    // The widget shortcut fires Enter only while the grid itself has focus.
    auto* enter = new QAction(m_grid);
    enter->setShortcuts({ QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter) });
    enter->setShortcutContext(Qt::WidgetShortcut);
    connect(enter, &QAction::triggered, this, &SymbolTab::insertSymbol);
    m_grid->addAction(enter);
}

void SymbolTab::reset()
{
    m_chosen.clear();
    m_label->clear();
    m_grid->setUpdatesEnabled(false);
    for (int r = 0; r < kGridRows; ++r)
        for (int c = 0; c < kGridColumns; ++c) {
            // Cells are numbered row by row: row 2, column 3 is number 2·kGridColumns+3.
            // chooseSymbol uses the same numbering.
            auto* item = new QTableWidgetItem(gridSymbol(kGridColumns * r + c));
            item->setTextAlignment(Qt::AlignCenter);
            item->setData(Qt::AccessibleTextRole, symbolCellName((kGridColumns * r + c) % 256));
            m_grid->setItem(r, c, item);
        }
    // The font and colour are applied while updates are still off, so the refilled grid paints
    // once.
    refreshGrid();
    m_grid->setUpdatesEnabled(true);
    // Fresh cells leave nothing chosen until the current cell moves.
    m_insert->setEnabled(false);
}

void SymbolTab::refreshGrid()
{
    m_grid->setFont(m_editor.editorFont());
    QPalette p = m_grid->palette();
    p.setColor(QPalette::Base, m_editor.widget()->paper());
    m_grid->setPalette(p);
}

void SymbolTab::activated()
{
    // The choice survives tab switches, so the button follows it again.
    m_insert->setEnabled(!m_chosen.isEmpty());
    refreshGrid();
}

void SymbolTab::chooseSymbol(int row, int column)
{
    // currentCellChanged reports -1 when no cell is current.
    if (row < 0 || column < 0)
        return;
    const int number = kGridColumns * row + column;
    m_chosen = gridSymbol(number);
    // A cell whose symbol is empty keeps the button disabled.
    m_insert->setEnabled(!m_chosen.isEmpty());
    m_label->setText(
        QStringLiteral("Znak: \"") + m_chosen + QStringLiteral("\"\nKod ASCII: ") + QString::number(number));
}

void SymbolTab::insertSymbol()
{
    // insertAtCaret does nothing in a read-only document, and the focus stays in the grid.
    if (!m_chosen.isEmpty())
        insertAtCaret(m_editor, m_chosen);
}

} // namespace kalmo
