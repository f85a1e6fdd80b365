/*
 * Shows a tool window that lists the applications returned by listApplications for
 * applicationFolders, each with its name, executable path and icon, and starts the chosen one
 * detached on one file. showFor records the file, rebuilds the list and shows the window. OK,
 * Enter or a double-click runs start, which launches the current selected row with the file name
 * as its only argument and then closes the window. addProgram appends an executable picked in a
 * file dialog and passes it to rememberApplication when the check box is ticked; the check box
 * state is kept in the Options.SaveProgList setting. The caller disables the main window, and
 * closeEvent enables it again however the window closes.
 */
#include "documents/ui/ProgramChooser.h"

#include "app/Dialogs.h"
#include "app/ToolWindow.h"
#include "app/WindowPlacement.h"
#include "platform/Applications.h"
#include "settings/Catalogue.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kalmo {

// A nullptr parent with Qt::Tool makes this a top-level tool window; m_mainWindow is used only for
// centring and for enabling the main window again.
ProgramChooser::ProgramChooser(QWidget* mainWindow) : QWidget(nullptr, Qt::Tool), m_mainWindow(mainWindow)
{
    // A window of its own, not a child: the main window is disabled while this one is open.
    keepUntilDestroyed(this, mainWindow);
    setObjectName(QStringLiteral("Tf_MojeProgramy"));
    setWindowTitle(QStringLiteral("Otwórz za pomocą ..."));
    auto* intro = new QLabel(QStringLiteral("Wybierz program którego chcesz użyć do otwarcia pliku"), this);
    auto* fileCaption = new QLabel(QStringLiteral("Plik:"), this);
    m_fileIcon = new QLabel(this);
    m_fileLabel = new QLabel(this);
    m_fileLabel->setObjectName(QStringLiteral("l_Plik"));
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("lv_Lista"));
    m_list->setAccessibleName(QStringLiteral("Programy"));
    m_list->setHeaderLabels({QStringLiteral("Program"), QStringLiteral("Ścieżka dostępu")});
    m_list->setRootIsDecorated(false);
    m_list->setSortingEnabled(true);
    m_list->sortByColumn(0, Qt::AscendingOrder);
    auto* otherText = new QLabel(
        QStringLiteral("Jeżeli program nie znajduje się na liście kliknij przycisk i wskaż inny program:"), this);
    m_other = new QPushButton(QStringLiteral("Inny program ..."), this);
    m_other->setObjectName(QStringLiteral("sb_DodajProgram"));
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("BitBtn1"));
    m_cancel = new QPushButton(QStringLiteral("Anuluj"), this);
    m_cancel->setObjectName(QStringLiteral("BitBtn2"));
    m_remember = new QCheckBox(QStringLiteral("Zapamiętuj dodawane programy"), this);
    m_remember->setObjectName(QStringLiteral("CheckBox1"));
    // The check box stands left of OK and Anuluj on the bottom row.
    setTabOrder(m_other, m_remember);
    setTabOrder(m_remember, m_ok);
    setTabOrder(m_ok, m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(fileCaption);
    fileRow->addWidget(m_fileIcon);
    fileRow->addWidget(m_fileLabel, 1);
    layout->addLayout(fileRow);
    layout->addWidget(m_list, 1);
    auto* otherRow = new QHBoxLayout;
    otherRow->addWidget(otherText, 1);
    otherRow->addWidget(m_other);
    layout->addLayout(otherRow);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_remember);
    bottom->addStretch();
    bottom->addWidget(m_ok);
    bottom->addWidget(m_cancel);
    layout->addLayout(bottom);

    connect(m_other, &QPushButton::clicked, this, &ProgramChooser::addProgram);
    connect(m_ok, &QPushButton::clicked, this, &ProgramChooser::start);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &ProgramChooser::start);
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);
    // clicked fires only on user clicks, not on the setChecked in showFor, so the setting is
    // written only when the user changes it.
    connect(m_remember, &QCheckBox::clicked, this,
            [](bool checked) { Settings::setBoolean(QStringLiteral("Options.SaveProgList"), checked); });
    resize(560, 380);
}

namespace {
QTreeWidgetItem* makeRow(QTreeWidget* list, const QString& name, const QString& path, const QString& icon)
{
    auto* item = new QTreeWidgetItem({name, path});
    // An absolute icon value is loaded as a file and any other non-empty value as a theme icon
    // name; if that gives nothing, or no icon is given, the platform icon of the executable path
    // is used.
    QIcon i = icon.isEmpty() ? QIcon() : (QFileInfo(icon).isAbsolute() ? QIcon(icon) : QIcon::fromTheme(icon));
    if (i.isNull())
        i = QFileIconProvider().icon(QFileInfo(path));
    item->setIcon(0, i);
    // With sorting on, the new row is placed by program name rather than at the end.
    list->addTopLevelItem(item);
    return item;
}
}  // namespace

void ProgramChooser::showFor(const QString& fileName)
{
    m_fileName = fileName;
    const QFileInfo info(fileName);
    m_fileLabel->setText(info.fileName());
    m_fileIcon->setPixmap(QFileIconProvider().icon(info).pixmap(16, 16));
    // The list is rebuilt on every call, so a row added with Inny program lasts past this showing
    // only if listApplications returns it next time.
    m_list->clear();
    for (const ApplicationEntry& app : listApplications(applicationFolders))
        makeRow(m_list, app.name, app.executable, app.icon);
    resizeColumns();
    m_remember->setChecked(Settings::boolean(QStringLiteral("Options.SaveProgList")));
    // The window is centred only when opening; calling showFor on a visible window keeps its
    // place.
    if (!isVisible())
        centreOnScreen(this, m_mainWindow);
    show();
    raise();
    activateWindow();
    m_list->setFocus();
}

void ProgramChooser::resizeColumns()
{
    const QFontMetrics fm(m_list->font());
    for (int column = 0; column < 2; ++column) {
        // Each column is as wide as its widest text, header included, plus 25 pixels; a longest
        // path of 300 pixels gives a column width of 325.
        int width = fm.horizontalAdvance(m_list->headerItem()->text(column));
        for (int i = 0; i < m_list->topLevelItemCount(); ++i)
            width = qMax(width, fm.horizontalAdvance(m_list->topLevelItem(i)->text(column)));
        m_list->setColumnWidth(column, width + 25);
    }
}

void ProgramChooser::addProgram()
{
    FileDialogRequest r;
    r.mode = FileDialogMode::Open;
    r.title = QStringLiteral("Wskaż program ...");
    r.filter = QStringLiteral("Aplikacje (*)");
    const FileDialogResult result = dialogs().file(this, r);
    // A cancelled dialog, an empty result or a path that is not a regular file ends here without a
    // message.
    if (!result.accepted || result.files.isEmpty() || !QFileInfo(result.files.first()).isFile())
        return;
    const QFileInfo program(result.files.first());
    // Here a program is any executable file, whatever its name.
    if (!program.isExecutable()) {
        dialogs().error(this, QStringLiteral("Wybrany przez Ciebie plik jest nieprawidłowy !!!\r\rAplikacje mają "
                                             "rozszerzenie .exe, wskaż taki plik"));
        return;
    }
    const QString path = program.absoluteFilePath();
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        // Duplicates are found by exact comparison of the path column with the absolute path of
        // the chosen file.
        if (m_list->topLevelItem(i)->text(1) == path) {
            dialogs().warning(this, QStringLiteral("Plik znajduje się już na liście, wskaż inny program !!!"));
            return;
        }
    }
    makeRow(m_list, program.fileName(), path, {});
    resizeColumns();
    // The program is remembered only when the check box is ticked; otherwise its row lasts until
    // the next showFor.
    if (m_remember->isChecked())
        rememberApplication(path);
    m_list->setFocus();
}

void ProgramChooser::start()
{
    // A row must be both current and selected; otherwise nothing starts, but the window still
    // closes.
    if (QTreeWidgetItem* item = m_list->currentItem(); item && item->isSelected()) {
        m_lastStarted = item->text(1);
        // The program is started directly, without a shell, with the file name as its only
        // argument, so spaces in it need no quoting; the result of startDetached is not checked,
        // and m_lastStarted is set either way.
        QProcess::startDetached(item->text(1), {m_fileName});
    }
    close();
}

void ProgramChooser::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // Enter starts the program like OK, while Escape above closes like Anuluj.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_ok->isEnabled()) {
        start();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ProgramChooser::closeEvent(QCloseEvent* event)
{
    // Runs on every close, whether by OK, Anuluj, Escape or the title bar, so the main window is
    // enabled again in each case.
    QWidget::closeEvent(event);
    if (m_mainWindow)
        m_mainWindow->setEnabled(true);
}

}  // namespace kalmo
