/*
 * Builds help pages from HTML files in a "help" folder beside the executable and shows them in a
 * modal dialog. showHelp turns a file name into a path, reports a missing file through the dialogs
 * service, and otherwise runs a HelpWindow on the stack until it is closed. The window gets its
 * text from helpPageHtml, which replaces a marker comment in the file with a table built from the
 * command registry's shortcuts, grouped by main menu. Each time the dialog is shown it moves
 * itself near the top right of the screen's work area.
 */
#include "output/ui/HelpWindow.h"

#include "app/CommandRegistry.h"
#include "app/Dialogs.h"
#include "app/MainWindow.h"
#include "output/UpdateInfo.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

namespace kalmo
{

namespace
{
// The exact text a page must contain for the shortcut table to be put in; a page without it is
// shown unchanged.
const QString kShortcutMarker = QStringLiteral("<!-- kalmo:shortcuts -->");
}

QString helpFilePath(const QString& fileName)
{
    // The path is built from the executable's folder. For example, an executable in "<dir>" and
    // "kalmo_ks.html" give "<dir>/help/kalmo_ks.html".
    return QCoreApplication::applicationDirPath() + QStringLiteral("/help/") + fileName;
}

// Walks the main menus in the order mainMenuCaptions gives and, for each one, scans every
// registered command again. A command counts only when it has a shortcut and its first placement
// is that menu or one of its submenus. A command placed both in a main menu and elsewhere is
// therefore listed under whichever placement comes first.
QString shortcutTableHtml(const CommandRegistry& commands)
{
    struct Row {
        QString path;
        int order;
        QString html;
    };
    QString html;
    for (const QString& menu : mainMenuCaptions()) {
        std::vector<Row> rows;
        for (const QString& name : commands.names()) {
            const CommandDefinition* d = commands.definition(name);
            // Names with no definition, commands without a shortcut and commands with no placement
            // are all skipped.
            if (!d || d->shortcut.isEmpty() || d->placements.empty())
                continue;
            const Placement& p = d->placements.front();
            // The slash keeps the prefix match to real submenus. "&Plik/Wyślij ..." matches the
            // menu "&Plik", but a menu named "&Plik2" would not, because it lacks the "/" after
            // "&Plik".
            if (p.menu != menu && !p.menu.startsWith(menu + QLatin1Char('/')))
                continue;
            // Ampersands only mark accelerator letters, so they are stripped for display:
            // "&Plik/Wyślij ..." becomes "Plik/Wyślij ...". All three cells are HTML-escaped
            // before they go into the row.
            const QString where = QString(p.menu).remove(QLatin1Char('&'));
            rows.push_back({ p.menu, p.order,
                QStringLiteral("<tr><td><b>%1</b></td><td>%2</td><td>%3</td></tr>\n")
                    .arg(d->shortcut.toString(QKeySequence::NativeText).toHtmlEscaped(),
                        QString(d->caption).remove(QLatin1Char('&')).toHtmlEscaped(), where.toHtmlEscaped()) });
        }
        // A menu with no shortcut commands gets no heading and no table.
        if (rows.empty())
            continue;
        // The menu's own items in their order, then each submenu's.
        std::stable_sort(rows.begin(), rows.end(), [&menu](const Row& a, const Row& b) {
            // Items placed directly in the menu sort before any submenu's items. Submenus then
            // sort by path string, and items in the same path sort by order value. stable_sort
            // keeps registry order for items with equal keys.
            const bool aTop = a.path == menu, bTop = b.path == menu;
            if (aTop != bTop)
                return aTop;
            // For example, ("&Plik", 30), ("&Plik/Wyślij ...", 10) and ("&Plik", 5) come out as
            // the order-5 item, then the order-30 item, then the submenu item.
            return a.path != b.path ? a.path < b.path : a.order < b.order;
        });
        html += QStringLiteral("<h2>%1</h2>\n<table cellpadding=\"3\">\n")
                    .arg(QString(menu).remove(QLatin1Char('&')).toHtmlEscaped());
        for (const Row& r : rows)
            html += r.html;
        html += QStringLiteral("</table>\n");
    }
    return html;
}

QString helpPageHtml(const QString& path, const CommandRegistry& commands)
{
    QFile f(path);
    // A file that cannot be opened yields an empty string, so the browser shows a blank page
    // rather than an error. showHelp has already checked that the file exists.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString html = QString::fromUtf8(f.readAll());
    // replace swaps every occurrence of the marker, so a page with two markers gets two tables.
    if (html.contains(kShortcutMarker))
        html.replace(kShortcutMarker, shortcutTableHtml(commands));
    return html;
}

// The browser is parented to the dialog, so it lives and dies with it. browser() hands out that
// same pointer without passing ownership.
HelpWindow::HelpWindow(const QString& path, const CommandRegistry& commands, QWidget* parent)
    : QDialog(parent)
    , m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("Tf_Help"));
    setWindowTitle(QStringLiteral("Pomoc"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    auto* band
        = new QLabel(QStringLiteral("<span style=\"font-size:20pt; font-weight:bold; color:#1f4e8c\">Kalmo</span>"
                                    "<span style=\"font-size:12pt; color:#555\"> 2.0</span>"),
            this);
    band->setObjectName(QStringLiteral("p_Logo"));
    band->setAlignment(Qt::AlignCenter);
    // Auto-fill with a white Window colour gives the band a white background whatever the style's
    // default is.
    band->setAutoFillBackground(true);
    QPalette white = band->palette();
    white.setColor(QPalette::Window, Qt::white);
    band->setPalette(white);
    band->setMinimumHeight(56);
    layout->addWidget(band);
    m_browser->setObjectName(QStringLiteral("WebBrowser1"));
    m_browser->setAccessibleName(QStringLiteral("Pomoc"));
    // No browser context menu, as in the window this replaces.
    m_browser->setContextMenuPolicy(Qt::NoContextMenu);
    // Clicked links that leave the page go to the desktop's handler instead of replacing the help
    // text.
    m_browser->setOpenExternalLinks(true);
    // The search path is set before the HTML, so relative images and links in the page resolve
    // against the page's own folder.
    m_browser->setSearchPaths({ QFileInfo(path).absolutePath() });
    m_browser->setHtml(helpPageHtml(path, commands));
    layout->addWidget(m_browser, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(8, 0, 8, 0);
    row->addWidget(buttons);
    layout->addLayout(row);
    // This is only a starting size; showEvent places the window afterwards.
    resize(640, 560);
}

void HelpWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Top right of the work area, 10 pixels in from the right and the top.
    if (const QScreen* s = screen()) {
        const QRect area = s->availableGeometry();
        // right() is inclusive, which is why 1 is added back. For a work area from 0 to 1919 and a
        // 640-pixel frame, x = 1919 - 640 - 10 + 1 = 1270, which leaves 1920 - 1910 = 10 pixels on
        // the right.
        move(area.right() - frameGeometry().width() - 10 + 1, area.top() + 10);
    }
}

void showHelp(MainWindow& window, const QString& fileName)
{
    const QString path = helpFilePath(fileName);
    // Only a regular file passes this check; a directory with the help file's name also produces
    // the error.
    if (!QFileInfo(path).isFile()) {
        dialogs().error(&window,
            QStringLiteral("Nie można odnaleźć plików niezbędnych do wyświetlenia tych informacji, "
                           "pobierz program z witryny %1 !!!")
                .arg(update::Maker::webSite()));
        return;
    }
    // The dialog lives on the stack. exec() blocks until it is closed, and the dialog is destroyed
    // when this function returns.
    HelpWindow help(path, window.commands(), &window);
    help.exec();
}

} // namespace kalmo
