#pragma once
// "Wstaw (zastąp) tekst ..." (Tf_WstawPomiedzy): inserts a typed text into every line of a range, or
// replaces part of every line by it, shown live on a private preview copy and written back on OK.
// Created on first use and kept for the run, so its controls keep their values between uses. The
// main window is disabled while it is open. The rules themselves are applyBetween()'s.

#include "textops/BetweenOperation.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;

namespace kalmo {

class MainWindow;
class BetweenPreview;
class SlidingPanel;

class BetweenWindow : public QWidget {
    Q_OBJECT
public:
    explicit BetweenWindow(MainWindow& window);
    ~BetweenWindow() override;

    /// Wstawtekstpomidzy1Click: nothing on a read-only document; otherwise disables the main
    /// window, fills the preview and shows this window.
    void open();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    void connectLivePreview();
    BetweenMode mode() const;
    BetweenOptions options() const;
    void reloadPreview();
    /// Applies the checked mode to the preview's current lines; false after an error box.
    bool applyMode();
    void livePreview();
    void modeChosen();
    void updateOptionVisibility();
    /// Opens (or with `toggle` opens or shuts) one option panel and shuts the others.
    void openPanelOf(SlidingPanel* panel, bool toggle);
    void accept();

    MainWindow& m_window;
    std::unique_ptr<BetweenPreview> m_preview;

    QLineEdit* m_text = nullptr;
    QLineEdit* m_sample = nullptr;
    QRadioButton* m_modes[4] = {};
    QSpinBox* m_start = nullptr;
    QSpinBox* m_end = nullptr;
    QLineEdit* m_first = nullptr;
    QLineEdit* m_last = nullptr;
    QSpinBox* m_position = nullptr;
    QComboBox* m_positionDirection = nullptr;
    QLineEdit* m_string = nullptr;
    QComboBox* m_stringDirection = nullptr;

    SlidingPanel* m_positionsPanel = nullptr;
    SlidingPanel* m_stringsPanel = nullptr;
    SlidingPanel* m_fromStringPanel = nullptr;
    QCheckBox* m_append = nullptr;
    QCheckBox* m_reverse = nullptr;
    QCheckBox* m_fill = nullptr;
    QCheckBox* m_bothOrders = nullptr;
    QCheckBox* m_stringsMatchCase = nullptr;
    QCheckBox* m_lastOccurrence = nullptr;
    QCheckBox* m_stringMatchCase = nullptr;

    QLabel* m_extraLabel = nullptr;
    QCheckBox* m_skipEmpty = nullptr;
    QCheckBox* m_overwrite = nullptr;

    QRadioButton* m_allLines = nullptr;
    QRadioButton* m_fromLine = nullptr;
    QRadioButton* m_lineSpan = nullptr;
    QSpinBox* m_fromLineNumber = nullptr;
    QComboBox* m_fromLineDirection = nullptr;
    QSpinBox* m_spanFrom = nullptr;
    QSpinBox* m_spanTo = nullptr;
};

}  // namespace kalmo
