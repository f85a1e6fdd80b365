#pragma once
// The organiser of the quick-launch list (Tf_SzybkieUruchamianie): rows of files the user adds,
// removes and orders; "OK" stores them, "Anuluj" does not. Whenever it closes it reports the rows
// it shows, so the main window's menu can follow them.

#include <QStringList>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace kalmo {

class QuickLaunchOrganiser : public QWidget {
    Q_OBJECT
public:
    explicit QuickLaunchOrganiser(QWidget* mainWindow);

    /// Fills the list from the store and shows the window (the caller disables the main window).
    void showOrganiser();
    QStringList rows() const;
    /// Called with the rows shown when the window closes.
    std::function<void(const QStringList&)> onClosed;
    /// The filter of the path panel's browse dialog.
    QString browseFilter;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fillFromStore();
    void initialState();
    /// The list in view, the path panel closed, the buttons as for no selection.
    void showList();
    void addRow(const QString& path);
    void resizeColumns();
    void add();          // DodajSBClick
    void panelOk();      // OKsb_ADDClick
    void panelCancel();  // SpeedButton3Click
    void removeRow();    // UsunSBClick
    void clearAll();     // sb_WyczyscClick
    void accept();       // CloseSBClick
    void browse();

    QWidget* m_mainWindow;
    QTreeWidget* m_list;
    QPushButton* m_add;
    QPushButton* m_remove;
    QPushButton* m_clear;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QWidget* m_panel;
    QLineEdit* m_path;
    QPushButton* m_browse;
    QPushButton* m_panelOk;
    QPushButton* m_panelCancel;
};

}  // namespace kalmo
