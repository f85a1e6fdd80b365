#pragma once
// The symbol window (TSymbole): a grid of the code page's characters; "Wstaw" puts the chosen one
// into the editor and leaves the window open.

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace kalmo {

class Editor;

class SymbolWindow : public QDialog {
    Q_OBJECT
public:
    SymbolWindow(QWidget* parent, Editor& editor);

    /// Fills the grid, empties the field and takes the editor's font name; then shows the window.
    void showWindow();
    void choose(int column, int row);
    QString chosen() const;

private:
    void insertChosen();
    void updateButtons();

    Editor& m_editor;
    QTableWidget* m_grid;
    QLineEdit* m_chosen;
    QPushButton* m_insert;
    QPushButton* m_copy;
};

}  // namespace kalmo
