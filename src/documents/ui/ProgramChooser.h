#pragma once
// "Otwórz za pomocą ..." (Tf_MojeProgramy): lists the programs that can open a file, lets the user
// add another executable, and starts the chosen one on the current file, without a shell.

#include <QString>
#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace kalmo {

class ProgramChooser : public QWidget {
    Q_OBJECT
public:
    explicit ProgramChooser(QWidget* mainWindow);

    /// Builds the list and shows the window for `fileName` (the caller disables the main window).
    void showFor(const QString& fileName);
    /// Application folders to scan instead of the XDG ones (empty = the XDG ones).
    QStringList applicationFolders;
    /// The program started last (for the record; starting failures are not reported).
    QString lastStarted() const { return m_lastStarted; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void addProgram();  // sb_DodajProgramClick
    void start();       // BitBtn1Click
    void resizeColumns();

    QWidget* m_mainWindow;
    QString m_fileName;
    QString m_lastStarted;
    QLabel* m_fileLabel;
    QLabel* m_fileIcon;
    QTreeWidget* m_list;
    QPushButton* m_other;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QCheckBox* m_remember;
};

}  // namespace kalmo
