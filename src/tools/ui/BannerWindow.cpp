/*
 * Builds the banner dialog and its filtered input box. Text typed or pasted into BannerInput
 * triggers redraw, which passes the lines, the chosen FIGlet font and the two run-wide spacing
 * values to figlet::draw and shows the result. insert puts that drawing into the editor. Fonts are
 * listed and the first one loaded on the first show, and a font file is read again only when the
 * combo's choice changes. m_filling keeps the list's rebuild from loading fonts, and m_fontLoaded
 * keeps a failed load from redrawing.
 */
#include "tools/ui/BannerWindow.h"

#include "app/Dialogs.h"
#include "app/Editor.h"
#include "app/MainWindow.h"

#include <QActionGroup>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace kalmo
{

namespace
{

// The spacing values live for the whole run of the program, not for one window.
int g_interline = 1;
int g_spacing = 1;

// Only the printable ASCII range 32..126 counts as drawable; anything else, tabs and accented
// letters included, is refused.
bool drawable(QChar c)
{
    return c.unicode() >= 32 && c.unicode() <= 126;
}

} // namespace

BannerInput::BannerInput(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("m_WstawianyTekst"));
    setLineWrapMode(QPlainTextEdit::NoWrap);
}

// Normalises line breaks and drops undrawable characters. For example, "A\r\nB\rC\té" becomes
// "A\nB\nC": the CR LF pair and the lone CR each turn into one LF, and the tab and é are dropped.
QString BannerInput::filtered(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r')) {
            out += QLatin1Char('\n');
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n') || drawable(c)) {
            out += c;
        }
    }
    return out;
}

// Keys whose text is a single character from 32..126 are let through. A key like é, whose text is
// one character outside that range, is swallowed, while arrow keys have empty text and pass.
void BannerInput::keyPressEvent(QKeyEvent* event)
{
    // Esc types nothing: it goes on to the window, which closes.
    if (event->key() == Qt::Key_Escape) {
        // Ignoring the event lets it reach the dialog, where Esc rejects it.
        event->ignore();
        return;
    }
    const QString typed = event->text();
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    const bool breakOrBack
        = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Backspace;
    // Keys that type a character are refused unless the font can draw it; moving keys, deleting
    // and shortcuts (a paste is filtered on its way in) pass.
    if (!command && !breakOrBack && !typed.isEmpty() && !(typed.size() == 1 && drawable(typed.at(0)))) {
        // Accepting the refused key stops it from going further, so nothing is typed.
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void BannerInput::insertFromMimeData(const QMimeData* source)
{
    // Non-text data is dropped; text is filtered like typed keys, with its line breaks normalised.
    if (source && source->hasText())
        insertPlainText(filtered(source->text()));
}

void BannerWindow::run(MainWindow& window)
{
    // A read-only editor could not take the insertion, so the window is not opened at all.
    if (window.editor().isReadOnly())
        return;
    // The dialog has no parent, so the main window is disabled by hand for as long as it runs.
    window.setEnabled(false);
    {
        // The inner scope destroys the dialog before the main window is enabled again.
        BannerWindow dialog(window);
        dialog.exec();
    }
    window.setEnabled(true);
}

BannerWindow::BannerWindow(MainWindow& window, QString fontFolder)
    : QDialog(nullptr)
    , m_window(window)
    , m_folder(std::move(fontFolder))
{
    setObjectName(QStringLiteral("Tf_ASCIINapis"));
    setWindowTitle(QStringLiteral("ASCII napis (nie obsługuje polskich liter)"));
    build();
    resize(720, 480);
}

int BannerWindow::interline()
{
    return g_interline;
}

int BannerWindow::spacing()
{
    return g_spacing;
}

// Builds a menu of ten exclusive checkable entries, 1..10, whose action at index i-1 stands for
// the value i; setInterline and setSpacing rely on that mapping. The member pointer lets one
// builder serve both menus.
QMenu* BannerWindow::spacingMenu(const QString& name, int current, void (BannerWindow::*choose)(int))
{
    auto* menu = new QMenu(this);
    menu->setObjectName(name);
    auto* group = new QActionGroup(menu);
    for (int i = 1; i <= 10; ++i) {
        QAction* a = menu->addAction(QString::number(i));
        a->setCheckable(true);
        a->setChecked(i == current);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, choose, i] { (this->*choose)(i); });
    }
    return menu;
}

void BannerWindow::build()
{
    auto* root = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    const auto button = [this, bar](const char* name, const QString& caption) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        bar->addWidget(b);
        return b;
    };
    QToolButton* newButton = button("sb_New", QStringLiteral("Nowy"));
    QToolButton* interlineButton = button("SpeedButton3", QStringLiteral("Interlinia"));
    QToolButton* spacingButton = button("SpeedButton4", QStringLiteral("Odstęp"));
    m_insert = button("SpeedButton2", QStringLiteral("Wstaw"));
    bar->addStretch(1);
    QToolButton* close = button("SpeedButton1", QStringLiteral("Zamknij"));
    // The menus open checked at the values kept from earlier windows in the same run.
    m_interlineMenu = spacingMenu(QStringLiteral("pm_Odstep"), g_interline, &BannerWindow::setInterline);
    m_spacingMenu = spacingMenu(QStringLiteral("pm_OdstepPoziom"), g_spacing, &BannerWindow::setSpacing);
    interlineButton->setMenu(m_interlineMenu);
    interlineButton->setPopupMode(QToolButton::InstantPopup);
    spacingButton->setMenu(m_spacingMenu);
    spacingButton->setPopupMode(QToolButton::InstantPopup);
    connect(newButton, &QToolButton::clicked, this, &BannerWindow::newBanner);
    connect(m_insert, &QToolButton::clicked, this, &BannerWindow::insert);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    root->addLayout(bar);

    m_output = new QPlainTextEdit(this);
    m_output->setObjectName(QStringLiteral("m_ASCIINapis"));
    m_output->setAccessibleName(QStringLiteral("Napis"));
    m_output->setReadOnly(true);
    m_output->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Courier New is asked for first; the monospace hint keeps the columns aligned when it is
    // absent.
    mono.setFamily(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::Monospace);
    mono.setBold(true);
    m_output->setFont(mono);
    root->addWidget(m_output, 1);

    auto* bottom = new QHBoxLayout;
    auto* inputColumn = new QVBoxLayout;
    m_input = new BannerInput(this);
    // The default text is set before textChanged is connected below, so it is first drawn by
    // showEvent once a font is loaded.
    m_input->setPlainText(QStringLiteral("Tu wpisz\nwstawiany\ntekst !!!"));
    // The input box is fixed at four lines of its font plus 12 pixels for its frame.
    m_input->setFixedHeight(m_input->fontMetrics().lineSpacing() * 4 + 12);
    auto* inputLabel = new QLabel(QStringLiteral("&Wstawiany tekst:"), this);
    inputLabel->setBuddy(m_input);
    inputColumn->addWidget(inputLabel);
    inputColumn->addWidget(m_input);
    bottom->addLayout(inputColumn, 1);
    auto* fontColumn = new QVBoxLayout;
    auto* fontRow = new QHBoxLayout;
    m_fonts = new QComboBox(this);
    m_fonts->setObjectName(QStringLiteral("cb_Czcionki"));
    auto* info = new QToolButton(this);
    info->setObjectName(QStringLiteral("cb_FontInfo"));
    info->setText(QStringLiteral("i"));
    info->setToolTip(QStringLiteral("Informacje o czcionce"));
    auto* fontLabel = new QLabel(QStringLiteral("&Czcionka:"), this);
    fontLabel->setBuddy(m_fonts);
    fontColumn->addWidget(fontLabel);
    fontRow->addWidget(m_fonts, 1);
    fontRow->addWidget(info);
    fontColumn->addLayout(fontRow);
    fontColumn->addStretch(1);
    bottom->addLayout(fontColumn);
    root->addLayout(bottom);

    connect(info, &QToolButton::clicked, this, &BannerWindow::showFontInfo);
    connect(m_input, &QPlainTextEdit::textChanged, this, &BannerWindow::redraw);
    // Filling the list fires this signal several times; the m_filling guard keeps those fires from
    // loading fonts.
    connect(m_fonts, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling) {
            loadChosenFont(true);
            redraw();
        }
    });
}

void BannerWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The font list is built on the first show only, so no font file is read until the window
    // appears.
    if (m_fonts->count() == 0) {
        fillFontList();
        loadChosenFont(true);
        redraw();
    }
    m_input->setFocus();
}

// clear, addItems and setCurrentIndex each may change the index; m_filling is set around them so
// only the final choice gets loaded, by the caller.
void BannerWindow::fillFontList()
{
    m_filling = true;
    m_fonts->clear();
    const QStringList names = figlet::fontList(m_folder);
    m_fonts->addItems(names);
    m_fonts->setCurrentIndex(figlet::defaultFontIndex(names));
    m_filling = false;
}

void BannerWindow::loadChosenFont(bool retry)
{
    // Cleared first so that any failure below leaves redraw keeping the previous drawing.
    m_fontLoaded = false;
    const QString name = m_fonts->currentText();
    if (name == figlet::noFontEntry()) {
        m_info = figlet::noFontsInfo();
        return;
    }
    // Counted for each real attempt to read a file; the no-font entry above reads nothing.
    ++m_fontReads;
    figlet::LoadedFont loaded = figlet::loadFont(m_folder, name);
    switch (loaded.status) {
    case figlet::LoadStatus::Ok:
        m_font = std::move(loaded.font);
        m_info = m_font.info;
        m_fontLoaded = true;
        break;
    case figlet::LoadStatus::Missing:
        dialogs().error(this, figlet::missingFontMessage(name));
        // The file vanished, so the list is rebuilt from the folder, which resets the choice to
        // the default. A single retry loads that choice, and passing false stops a second missing
        // file from recursing.
        fillFontList();
        if (retry)
            loadChosenFont(false);
        break;
    case figlet::LoadStatus::BadFormat:
        // The loader's own refusal text is preferred; the generic message covers an empty one.
        // m_font keeps the last good font, but m_fontLoaded stays false.
        dialogs().error(this, loaded.refusal.isEmpty() ? figlet::badFormatMessage(name) : loaded.refusal);
        break;
    }
}

void BannerWindow::redraw()
{
    if (m_fonts->currentText() == figlet::noFontEntry()) {
        m_drawing.clear();
        m_output->clear();
        return;
    }
    // A font that could not be loaded leaves the drawing as it was.
    if (!m_fontLoaded)
        return;
    // Splitting gives one entry per input line, so an empty input still yields one empty line.
    const QStringList lines = m_input->toPlainText().split(QLatin1Char('\n'));
    m_drawing = figlet::draw(m_font, lines, g_spacing, g_interline);
    m_output->setPlainText(m_drawing.join(QLatin1Char('\n')));
}

void BannerWindow::setInterline(int value)
{
    // The value is clamped so that the menu lookup below stays within its ten actions.
    g_interline = std::clamp(value, 1, 10);
    // Checking the action also keeps the menu in step when the value is set from code rather than
    // the menu.
    m_interlineMenu->actions().at(g_interline - 1)->setChecked(true);
    redraw();
}

void BannerWindow::setSpacing(int value)
{
    g_spacing = std::clamp(value, 1, 10);
    m_spacingMenu->actions().at(g_spacing - 1)->setChecked(true);
    redraw();
}

void BannerWindow::insert()
{
    // The selection, if any, is replaced, and the dialog closes right after the insertion.
    m_window.editor().replaceSelection(figlet::insertionText(m_drawing));
    accept();
}

void BannerWindow::newBanner()
{
    if (dialogs().question(this, QStringLiteral("Czy jesteś pewien że chcesz stworzyć nowy ASCII Napis teraz ???"))
        != Answer::Yes)
        return;
    // With textChanged blocked, clearing the input does not redraw, so the drawing and the output
    // box are cleared by hand. The blocker lifts when the function returns.
    const QSignalBlocker block(m_input);
    m_input->clear();
    m_drawing.clear();
    m_output->clear();
}

void BannerWindow::showFontInfo()
{
    // Fonts without an info block, and the no-font entry, fall back to a fixed notice.
    const QString text = m_info.isEmpty() ? QStringLiteral("Brak danych na temat czcionki !!!") : m_info;
    dialogs().message(this,
        { QStringLiteral("INFORMACJA O CZCIONCE !!!"), text, MessageIcon::Information,
            static_cast<Answers>(Answer::Ok) });
}

} // namespace kalmo
