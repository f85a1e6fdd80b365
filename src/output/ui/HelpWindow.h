#pragma once
// The help window (`Tf_Help`, "Pomoc"): the product's name on a white band, one of the help pages
// beside the executable in a browser that fills the window, and OK. Made for one showing.
// The keyboard-shortcut page takes its table from the command registry when it is shown, so it
// always lists the shortcuts the menus really have.

#include <QDialog>
#include <QString>

class QTextBrowser;

namespace kalmo
{

class CommandRegistry;
class MainWindow;

/// The help file beside the executable ("help/kalmo.html").
QString helpFilePath(const QString& fileName);

/// The shortcut table: one row per command with a shortcut, under its top menu, in menu order.
QString shortcutTableHtml(const CommandRegistry& commands);

/// The page's HTML: the file's text, with the shortcut table in place of its marker.
QString helpPageHtml(const QString& path, const CommandRegistry& commands);

class HelpWindow : public QDialog
{
    Q_OBJECT
public:
    HelpWindow(const QString& path, const CommandRegistry& commands, QWidget* parent);
    QTextBrowser* browser() const { return m_browser; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTextBrowser* m_browser;
};

/// Shows a help file modally, or the error when it is missing.
void showHelp(MainWindow& window, const QString& fileName);

} // namespace kalmo
