#pragma once
// "CNC Numerator" (Tf_CNCNumerator): numbers the blocks of a CNC program on a check-list copy of
// the lines, with small line tools, and writes the list back on OK. Created for one use and shown
// modally; the main window is disabled while it is open. The list and its tools are CncList's.

#include "textops/CncList.h"

#include <QDialog>
#include <QHash>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace kalmo {

class MainWindow;

class CncNumeratorWindow : public QDialog {
    Q_OBJECT
public:
    explicit CncNumeratorWindow(MainWindow& window);

    /// CNCNumerator1Click: the column-selection question, then the window for one modal use.
    static void run(MainWindow& window);

    const CncList& list() const { return m_list; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    void load();
    void placeOnScreen();
    CncOptions options() const;
    /// Mirrors the list on screen and sets the tools' enabled state.
    void refreshList();
    void refreshTools();
    void changed();
    void autoMark();
    void number();
    void replaceLine();
    void tool(void (CncList::*action)());
    void toggleComment();
    void changeCase(bool upper);
    /// "Zamknij" and "Odświerz zawartość" ask before dropping changes; true when allowed.
    bool confirmDiscard();
    void reload();
    void writeBack();
    /// Runs a key of the list's tools; true when consumed.
    bool toolKey(QKeyEvent* key);

    MainWindow& m_window;
    CncList m_list;
    bool m_refreshing = false;

    QListWidget* m_items = nullptr;
    QSpinBox* m_start = nullptr;
    QSpinBox* m_step = nullptr;
    QCheckBox* m_skipEmpty = nullptr;
    QCheckBox* m_skipComments = nullptr;
    QCheckBox* m_parentheses = nullptr;
    QCheckBox* m_indentG = nullptr;
    QLineEdit* m_line = nullptr;
    QLabel* m_count = nullptr;
    QHash<QString, QToolButton*> m_buttons;
};

}  // namespace kalmo
