#pragma once
// "ASCII napis" (Tf_ASCIINapis): draws the typed lines in a FIGlet font and inserts the drawing at
// the caret as one undo step. Created for one use and shown modally; the main window is disabled
// while it is open. The drawing itself is figlet::draw's; the spacing values outlive the window.

#include "tools/Figlet.h"

#include <QDialog>
#include <QPlainTextEdit>

class QComboBox;
class QMenu;
class QToolButton;

namespace kalmo
{

class MainWindow;

/// The input edit: typing and pasting both let only Enter and the characters 32..126 through.
class BannerInput : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit BannerInput(QWidget* parent);
    /// The text with every character a font cannot draw removed (line breaks kept).
    static QString filtered(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
};

class BannerWindow : public QDialog
{
    Q_OBJECT
public:
    /// The fonts come from `fontFolder` ("Figlet Fonts" beside the program).
    explicit BannerWindow(MainWindow& window, QString fontFolder = figlet::fontFolder());

    /// ASCIInapis1Click: nothing on a read-only editor, else the window for one modal use.
    static void run(MainWindow& window);

    QStringList drawing() const { return m_drawing; }
    QString fontInfo() const { return m_info; }
    QPlainTextEdit* input() const { return m_input; }
    QComboBox* fonts() const { return m_fonts; }
    /// How many times a font file was read (once per choice, never per keystroke).
    int fontReads() const { return m_fontReads; }

    /// Chooses a spacing value from the menus (1..10); kept for the rest of the run.
    void setInterline(int value);
    void setSpacing(int value);
    static int interline();
    static int spacing();

    void insert();
    void newBanner();
    void showFontInfo();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    QMenu* spacingMenu(const QString& name, int current, void (BannerWindow::*choose)(int));
    void fillFontList();
    /// Loads the chosen font; `retry` allows one rebuild of the list when the file has gone.
    void loadChosenFont(bool retry);
    void redraw();

    MainWindow& m_window;
    QString m_folder;
    BannerInput* m_input = nullptr;
    QPlainTextEdit* m_output = nullptr;
    QComboBox* m_fonts = nullptr;
    QMenu* m_interlineMenu = nullptr;
    QMenu* m_spacingMenu = nullptr;
    QToolButton* m_insert = nullptr;
    figlet::Font m_font;
    bool m_fontLoaded = false;
    bool m_filling = false;
    QString m_info;
    QStringList m_drawing;
    int m_fontReads = 0;
};

} // namespace kalmo
