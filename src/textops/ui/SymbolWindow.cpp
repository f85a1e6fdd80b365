/*
 * A non-modal, always-on-top tool window that shows a grid of symbols taken from symbolAt().
 * Making a cell current puts its symbol into a read-only field. A double-click or "Wstaw" puts the
 * symbol into the editor in place of the selection, and "Kopiuj" puts it on the clipboard.
 * showWindow() refills every cell and clears the chosen symbol each time it is called.
 * updateButtons() keeps both action buttons enabled only while a symbol is chosen.
 */
#include "textops/ui/SymbolWindow.h"

#include "app/Editor.h"
#include "textops/Inserts.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kalmo {

SymbolWindow::SymbolWindow(QWidget* parent, Editor& editor)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_editor(editor)
{
    setObjectName(QStringLiteral("TSymbole"));
    setWindowTitle(QStringLiteral("Symbole"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    m_grid = new QTableWidget(kSymbolRows, kSymbolColumns, this);
    m_grid->setObjectName(QStringLiteral("StringGrid1"));
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setDefaultSectionSize(28);
    m_grid->verticalHeader()->setDefaultSectionSize(24);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Arrows move between the symbols; Tab goes on to the next control.
    m_grid->setTabKeyNavigation(false);
    // The minimum size leaves room for 10 columns of 28 px plus 24 px and for 12 rows of 24 px,
    // which is 304 by 288.
    m_grid->setMinimumSize(10 * 28 + 24, 12 * 24);
    layout->addWidget(m_grid);
    auto* row = new QHBoxLayout;
    auto* chosenLabel = new QLabel(QStringLiteral("Wybrany symbol:"), this);
    row->addWidget(chosenLabel);
    m_chosen = new QLineEdit(this);
    m_chosen->setObjectName(QStringLiteral("e_Symbol"));
    chosenLabel->setBuddy(m_chosen);
    m_grid->setAccessibleName(QStringLiteral("Symbole"));
    m_chosen->setReadOnly(true);
    row->addWidget(m_chosen);
    m_insert = new QPushButton(QStringLiteral("Wstaw"), this);
    m_insert->setObjectName(QStringLiteral("sb_Wstaw"));
    m_copy = new QPushButton(QStringLiteral("Kopiuj"), this);
    m_copy->setObjectName(QStringLiteral("sb_Kopiuj"));
    auto* close = new QPushButton(QStringLiteral("Zamknij"), this);
    close->setObjectName(QStringLiteral("sb_Zamknij"));
    row->addWidget(m_insert);
    row->addWidget(m_copy);
    row->addWidget(close);
    layout->addLayout(row);

    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int r, int c) {
        // The signal reports -1 when there is no current cell, so that case is skipped. choose()
        // takes the column first, the reverse of the signal's order.
        if (r >= 0 && c >= 0)
            choose(c, r);
    });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int r, int c) {
        choose(c, r);
        insertChosen();
    });
    connect(m_insert, &QPushButton::clicked, this, &SymbolWindow::insertChosen);
    connect(m_copy, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(m_chosen->text()); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    updateButtons();
}

void SymbolWindow::showWindow()
{
    for (int r = 0; r < kSymbolRows; ++r)
        for (int c = 0; c < kSymbolColumns; ++c) {
            auto* item = new QTableWidgetItem(symbolAt(c, r));
            item->setTextAlignment(Qt::AlignCenter);
            // The accessible name uses the cell's linear index wrapped into 0..255. For example,
            // row 1, column 2 gives kSymbolColumns + 2.
            item->setData(Qt::AccessibleTextRole, symbolCellName((kSymbolColumns * r + c) % 256));
            m_grid->setItem(r, c, item);
        }
    m_chosen->clear();
    QFont f = font();
    // The window keeps its own font size but takes the editor's font family, so the symbols look
    // as they will in the editor.
    f.setFamily(m_editor.editorFont().family());
    setFont(f);
    updateButtons();
    show();
    raise();
}

void SymbolWindow::choose(int column, int row)
{
    m_chosen->setText(symbolAt(column, row));
    updateButtons();
}

QString SymbolWindow::chosen() const
{
    return m_chosen->text();
}

void SymbolWindow::insertChosen()
{
    // Nothing is inserted when no symbol is chosen or the editor is read-only.
    if (m_chosen->text().isEmpty() || m_editor.isReadOnly())
        return;
    m_editor.replaceSelection(m_chosen->text());
}

void SymbolWindow::updateButtons()
{
    // Both buttons follow the same rule: they are enabled only while the chosen field is not
    // empty.
    m_insert->setEnabled(!m_chosen->text().isEmpty());
    m_copy->setEnabled(!m_chosen->text().isEmpty());
}

}  // namespace kalmo
