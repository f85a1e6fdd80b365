#pragma once
// The "Symbol" tab (ts_Symbol): a grid of the 256 character codes in the editor's font and page
// colour; the chosen cell's character is inserted by double-click, Enter or "Wstaw", and the
// focus stays where it is.

#include <QWidget>

class QLabel;
class QPushButton;
class QTableWidget;

namespace kalmo
{

class Editor;

class SymbolTab : public QWidget
{
    Q_OBJECT
public:
    explicit SymbolTab(Editor& editor, QWidget* parent = nullptr);
    /// Panel loading: the grid filled anew, no symbol chosen.
    void reset();
    /// The grid takes the editor's font and page colour (after the options change them).
    void refreshGrid();
    void activated();
    void insertSymbol();

private:
    void chooseSymbol(int row, int column);

    Editor& m_editor;
    QTableWidget* m_grid;
    QLabel* m_label;
    QPushButton* m_insert;
    QString m_chosen;
};

} // namespace kalmo
