#pragma once
// "Usuń z każdej linii ..." (Tf_UsinZLinii): removes leading or trailing characters, the characters
// between two positions or strings, or everything after a position or a string, from every line of
// a preview copy that is recomputed after every change and written back on OK. Created on first use
// and kept for the run; the main window is disabled while it is open. The rules are
// removeFromLines()'s.

#include "textops/RemoveFromLines.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace kalmo {

class MainWindow;
class BetweenPreview;

class RemoveFromLinesWindow : public QWidget {
    Q_OBJECT
public:
    explicit RemoveFromLinesWindow(MainWindow& window);
    ~RemoveFromLinesWindow() override;

    /// Usuzkadejlinii1Click: nothing on a read-only document; otherwise disables the main window,
    /// fills the preview and shows this window.
    void open();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    RemoveOptions options() const;
    void updateEnabled();
    /// Reloads the preview from the editor and applies the checked removal.
    void recompute();
    void accept();

    MainWindow& m_window;
    std::unique_ptr<BetweenPreview> m_preview;

    QRadioButton* m_leading = nullptr;
    QSpinBox* m_leadingCount = nullptr;
    QLabel* m_leadingLabel = nullptr;
    QRadioButton* m_trailing = nullptr;
    QSpinBox* m_trailingCount = nullptr;
    QLabel* m_trailingLabel = nullptr;
    QRadioButton* m_between = nullptr;
    QComboBox* m_betweenKind = nullptr;
    QWidget* m_stringsPanel = nullptr;
    QLineEdit* m_first = nullptr;
    QLineEdit* m_last = nullptr;
    QCheckBox* m_betweenMatchCase = nullptr;
    QCheckBox* m_bothOrders = nullptr;
    QWidget* m_positionsPanel = nullptr;
    QSpinBox* m_from = nullptr;
    QSpinBox* m_to = nullptr;
    QRadioButton* m_afterPosition = nullptr;
    QSpinBox* m_position = nullptr;
    QRadioButton* m_afterString = nullptr;
    QLineEdit* m_string = nullptr;
    QCheckBox* m_stringMatchCase = nullptr;
};

}  // namespace kalmo
