/*
 * A dialog for numbering the lines of a CNC program. run() turns column selection off if needed,
 * disables the main window, builds the dialog, loads the editor's selection (or all its text) into
 * m_list, places the dialog and runs it modally. Each edit, move, detection or renumbering changes
 * m_list first and then calls refreshList(), which rebuilds the list widget from it. m_refreshing
 * keeps the widget's signals from writing back into m_list during that rebuild. Buttons are stored
 * in m_buttons by object name; keys are routed to button clicks, so a button's enabled state also
 * gates its shortcut. OK hands the joined lines to runTextOperation.
 */
#include "textops/ui/CncNumeratorWindow.h"

#include "app/AccessibleNames.h"
#include "app/Dialogs.h"
#include "app/Editor.h"
#include "app/MainWindow.h"
#include "textops/BetweenText.h"
#include "textops/ui/BetweenPreview.h"
#include "textops/ui/BetweenSlidingPanel.h"
#include "textops/ui/TextOperationFrame.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <limits>

namespace kalmo {

namespace {

// run() asks this when the editor has column selection on, and continues only on Yes.
const QString kColumnQuestion = QStringLiteral(
    "Aby uruchomić to narzędzie musisz wyłączyć zaznaczanie kolumnowe wybierając z menu głównego Edycja -> "
    "Zaznaczanie kolumnowe.\n\nCzy chcesz wyłączyć zaznaczanie kolumnowe i uruchomić CNC Numerator teraz ?");
// confirmDiscard() asks this only when m_list reports changes; Ok lets refresh or close go ahead.
const QString kDiscardQuestion = QStringLiteral(
    "Plik został zmodyfikowany, zamknięcie tego okna spowoduje utratę wszystkich dokonanych zmian.\n\nCzy mam "
    "kontynuować ???");

// name becomes the button's object name and its key in m_buttons, where the connections,
// refreshTools() and the key bindings look it up. caption and hint are read as UTF-8.
struct ToolButton {
    const char* name;
    const char* caption;
    const char* hint;
};

// The buttons in the order they stand: the line tools beside the list, then the bottom bar.
const ToolButton kLineTools[] = {
    {"sb_Up_Full", "⤒", "Przenieś na samą górę (Ctrl+Shift+Up)"},
    {"sb_Up", "↑", "Przenieś o jedną pozycję do góry (Ctrl+Up)"},
    {"sb_Down", "↓", "Przenieś o jedną pozycję w dół (Ctrl+Down)"},
    {"sb_Down_full", "⤓", "Przenieś na sam dół (Ctrl+Shift+Down)"},
    {"sb_Wstaw", "+", "Wstaw linię powyżej zaznaczenia"},
    {"sb_Usun", "−", "Usuń zaznaczoną linię (Delete)"},
    {"sb_UsunOdZaznaczenia", "−↓", "Usuń wszystko poniżej zaznaczenia (Ctrl+Delete)"},
    {"sb_Komentarz", ";", "Dodaj/Usuń komentarz (Ctrl+Spacja)"},
    {"na_Duze", "AA", "Zamień litery znajdujące się w zaznaczonej linii na duże"},
    {"na_Male", "aa", "Zamień litery znajdujące się w zaznaczonej linii na małe"},
};
// Laid out left to right in this order. These carry word captions, so unlike the line tools they
// get no accessible name from their tooltip.
const ToolButton kBottomBar[] = {
    {"sb_Odswierz", "Odświerz zawartość", "Odśwież zawartość z okna głównego programu (Ctrl+R)"},
    {"sb_AutoZaznacz", "Odświerz autozaznaczanie", "Ponownie zaznacz które linie mają być numerowane a które pominięte"},
    {"sb_NumerujPonownie", "Numeruj", "Numeruj linie (Ctrl+N)"},
    {"SpeedButton2", "Zamknij", "Zamknij program (Alt+F4)"},
    {"sb_OK", "OK", "Zamknij program (Alt+F4)"},
};

bool isKey(const QKeyEvent* e, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Only Ctrl, Shift and Alt take part in the comparison, and they must match exactly, so a
    // binding for Ctrl+Up does not fire on Ctrl+Shift+Up.
    const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    return e->key() == key && mods == modifiers;
}

bool isEnter(const QKeyEvent* e)
{
    // True for Return or Enter when none of Ctrl, Shift or Alt is held.
    return isKey(e, Qt::Key_Return) || isKey(e, Qt::Key_Enter, Qt::KeypadModifier) || isKey(e, Qt::Key_Enter);
}

int clampToInt(qint64 value)
{
    // The lower bound matches m_start's range minimum. For example, a detected start of 3000000000
    // is shown as 2147483647.
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min() + 1, std::numeric_limits<int>::max()));
}

}  // namespace

// The entry point. It owns the dialog for its whole life and returns only after the dialog has
// closed.
void CncNumeratorWindow::run(MainWindow& window)
{
    Editor& editor = window.editor();
    if (editor.columnSelection()) {
        const Answer answer = dialogs().message(
            &window, {QStringLiteral("UWAGA !!!"), kColumnQuestion, MessageIcon::Warning, Answer::Yes | Answer::No});
        if (answer != Answer::Yes)
            return;
        // Going through the menu command keeps its checked state in step. The editor is switched
        // directly only when the command cannot be triggered.
        if (!window.commands().trigger(QStringLiteral("Zaznaczaniekolumnowe1")))
            editor.setColumnSelection(false);
    }
    // The main window stays disabled while the dialog runs. The inner block destroys the dialog
    // before the main window is enabled again.
    window.setEnabled(false);
    {
        CncNumeratorWindow dialog(window);
        dialog.load();
        dialog.placeOnScreen();
        dialog.exec();
    }
    window.setEnabled(true);
}

// The dialog has no parent, so it is a top-level window of its own, and its title bar shows no
// close button. It closes through Zamknij, OK or Esc.
CncNumeratorWindow::CncNumeratorWindow(MainWindow& window)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_window(window)
{
    setObjectName(QStringLiteral("Tf_CNCNumerator"));
    build();
}

void CncNumeratorWindow::build()
{
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    root->addLayout(top, 1);

    auto* listColumn = new QVBoxLayout;
    m_items = new QListWidget(this);
    m_items->setObjectName(QStringLiteral("cb_ZawartoscPliku"));
    listColumn->addWidget(m_items, 1);
    auto* lineRow = new QHBoxLayout;
    m_line = new QLineEdit(this);
    m_line->setObjectName(QStringLiteral("e_Linia"));
    m_line->setToolTip(QStringLiteral("Wpisz tekst i zamień ze znajdującym się w zaznaczonej linii (Enter)"));
    m_items->setAccessibleName(QStringLiteral("Linie programu"));
    m_line->setAccessibleName(QStringLiteral("Tekst linii"));
    auto* replace = new QToolButton(this);
    replace->setObjectName(QStringLiteral("sb_ZamienLinie"));
    replace->setText(QStringLiteral("Zamień linie"));
    replace->setToolTip(QStringLiteral("Zamień tekst w zaznaczonej linii na wprowadzony"));
    // This button is added to m_buttons so that lookups by name and the enable loops cover it as
    // well.
    m_buttons.insert(replace->objectName(), replace);
    lineRow->addWidget(m_line, 1);
    lineRow->addWidget(replace);
    listColumn->addLayout(lineRow);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("l_1"));
    // The list takes the spare height; the count keeps its full line.
    m_count->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    listColumn->addWidget(m_count);
    top->addLayout(listColumn, 1);

    auto* tools = new QVBoxLayout;
    for (const ToolButton& t : kLineTools) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(t.name));
        b->setText(QString::fromUtf8(t.caption));
        b->setToolTip(QString::fromUtf8(t.hint));
        // The line-tool captions are symbols, so each button's accessible name is taken from its
        // tooltip.
        nameFromToolTip(b);
        m_buttons.insert(b->objectName(), b);
        tools->addWidget(b);
    }
    tools->addStretch(1);
    top->addLayout(tools);

    auto* options = new QGridLayout;
    m_start = new QSpinBox(this);
    m_start->setObjectName(QStringLiteral("se_NrPocz"));
    // The minimum of int is left out so that this range matches clampToInt().
    m_start->setRange(std::numeric_limits<int>::min() + 1, std::numeric_limits<int>::max());
    m_start->setToolTip(QStringLiteral("Numer początkowy"));
    m_step = new QSpinBox(this);
    m_step->setObjectName(QStringLiteral("se_Skok"));
    // The step is always at least 1 and at most kCncMaxStep. setValue() clamps any detected step
    // to this range.
    m_step->setRange(1, int(kCncMaxStep));
    m_step->setToolTip(QStringLiteral("Skok"));
    for (QSpinBox* s : {m_start, m_step})
        s->installEventFilter(new TypedKeysFilter(s, QStringLiteral("0123456789,")));
    auto* startLabel = new QLabel(QStringLiteral("&Numer początkowy:"), this);
    startLabel->setBuddy(m_start);
    auto* stepLabel = new QLabel(QStringLiteral("&Skok:"), this);
    stepLabel->setBuddy(m_step);
    options->addWidget(startLabel, 0, 0);
    options->addWidget(m_start, 0, 1);
    options->addWidget(stepLabel, 1, 0);
    options->addWidget(m_step, 1, 1);
    m_skipEmpty = new QCheckBox(QStringLiteral("P&omijaj puste linie"), this);
    m_skipEmpty->setObjectName(QStringLiteral("cb_Pom_PusteLinie"));
    m_skipEmpty->setToolTip(QStringLiteral("Zaznacz jeżeli program nie ma numerować pustych linii"));
    m_skipComments = new QCheckBox(QStringLiteral("&Pomijaj komentarze"), this);
    m_skipComments->setObjectName(QStringLiteral("cb_Pom_Koment"));
    m_skipComments->setToolTip(QStringLiteral("Zaznacz jeżeli program ma pomijać komentarze"));
    m_parentheses = new QCheckBox(this);
    m_parentheses->setObjectName(QStringLiteral("cb_Pom_TextWNaw"));
    m_indentG = new QCheckBox(QStringLiteral("O&dsuń wszystkie linie z G"), this);
    m_indentG->setObjectName(QStringLiteral("cb_OdsunLiniZG"));
    // Both skip options start checked, so m_parentheses starts enabled; the link at 356 keeps it
    // in step from then on.
    m_skipEmpty->setChecked(true);
    m_skipComments->setChecked(true);
    options->addWidget(m_skipEmpty, 2, 0, 1, 2);
    options->addWidget(m_skipComments, 3, 0, 1, 2);
    // The box and its three-line label stand side by side across both columns.
    auto* parenthesesRow = new QHBoxLayout;
    parenthesesRow->addWidget(m_parentheses, 0, Qt::AlignTop);
    parenthesesRow->addWidget(
        new ToggleLabel(QStringLiteral("&Linie zawierające\ntekst w nawiasie\ntraktuj jako komentarz"), m_parentheses, this),
        1);
    options->addLayout(parenthesesRow, 4, 0, 1, 2);
    options->addWidget(m_indentG, 5, 0, 1, 2);
    auto* toggleAll = new QToolButton(this);
    toggleAll->setObjectName(QStringLiteral("sb_ZaznaczOdznacz"));
    toggleAll->setText(QStringLiteral("&Zaznacz/odznacz wszystkie"));
    m_buttons.insert(toggleAll->objectName(), toggleAll);
    options->addWidget(toggleAll, 6, 0, 1, 2);
    options->setRowStretch(7, 1);
    top->addLayout(options);

    auto* bar = new QHBoxLayout;
    for (const ToolButton& t : kBottomBar) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(t.name));
        b->setText(QString::fromUtf8(t.caption));
        b->setToolTip(QString::fromUtf8(t.hint));
        m_buttons.insert(b->objectName(), b);
        bar->addWidget(b);
    }
    root->addLayout(bar);

    // Connects the button stored under `name`, so each name used below must match one inserted
    // into m_buttons above.
    auto on = [this](const char* name, auto f) {
        connect(m_buttons.value(QString::fromLatin1(name)), &QToolButton::clicked, this, f);
    };
    on("sb_Up_Full", [this] { tool(&CncList::moveTop); });
    on("sb_Up", [this] { tool(&CncList::moveUp); });
    on("sb_Down", [this] { tool(&CncList::moveDown); });
    on("sb_Down_full", [this] { tool(&CncList::moveBottom); });
    on("sb_Wstaw", [this] { tool(&CncList::insertAbove); });
    on("sb_Usun", [this] { tool(&CncList::removeSelected); });
    on("sb_UsunOdZaznaczenia", [this] { tool(&CncList::removeBelow); });
    on("sb_Komentarz", [this] { toggleComment(); });
    on("na_Duze", [this] { changeCase(true); });
    on("na_Male", [this] { changeCase(false); });
    on("sb_ZaznaczOdznacz", [this] { tool(&CncList::toggleAll); });
    on("sb_ZamienLinie", [this] { replaceLine(); });
    on("sb_Odswierz", [this] {
        if (confirmDiscard())
            reload();
    });
    on("sb_AutoZaznacz", [this] { autoMark(); });
    on("sb_NumerujPonownie", [this] { number(); });
    on("SpeedButton2", [this] {
        if (confirmDiscard())
            reject();
    });
    on("sb_OK", [this] { writeBack(); });

    // While the list is being rebuilt, this handler does nothing. Otherwise it records the
    // selection in m_list and copies the chosen line into the edit box for editing.
    connect(m_items, &QListWidget::currentRowChanged, this, [this](int row) {
        if (m_refreshing)
            return;
        m_list.select(row);
        if (row >= 0)
            m_line->setText(m_list.items()[std::size_t(row)].text);
        refreshTools();
    });
    // setCheckState() during refreshList() also emits this signal, so the m_refreshing guard is
    // what stops a rebuild from writing check states back into m_list.
    connect(m_items, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (m_refreshing)
            return;
        m_list.setChecked(m_items->row(item), item->checkState() == Qt::Checked);
        refreshTools();
    });
    // textEdited fires only on user typing, not on setText(). So "Zamień linie" is enabled only
    // after the user has typed something, and only while a line is selected.
    connect(m_line, &QLineEdit::textEdited, this, [this] {
        m_buttons.value(QStringLiteral("sb_ZamienLinie"))->setEnabled(m_list.selected() >= 0);
    });
    // The parentheses option can be set only while comments are being skipped.
    connect(m_skipComments, &QCheckBox::toggled, m_parentheses, &QCheckBox::setEnabled);
    // Any change to start, step or the skip options enables renumbering and auto-marking again.
    auto enableNumbering = [this] {
        m_buttons.value(QStringLiteral("sb_NumerujPonownie"))->setEnabled(true);
        m_buttons.value(QStringLiteral("sb_AutoZaznacz"))->setEnabled(true);
    };
    connect(m_start, qOverload<int>(&QSpinBox::valueChanged), this, enableNumbering);
    connect(m_step, qOverload<int>(&QSpinBox::valueChanged), this, enableNumbering);
    connect(m_skipEmpty, &QCheckBox::toggled, this, enableNumbering);
    connect(m_skipComments, &QCheckBox::toggled, this, enableNumbering);

    // Key presses in these widgets pass through eventFilter() before the widgets themselves handle
    // them.
    for (QObject* o : std::initializer_list<QObject*>{m_items, m_line, m_start, m_step, m_skipEmpty, m_skipComments,
                                                      m_parentheses, m_indentG})
        o->installEventFilter(this);
    // At first only Zamknij is usable. showEvent() applies the same state again each time the
    // dialog is shown.
    for (QToolButton* b : m_buttons)
        b->setEnabled(b->objectName() == QLatin1String("SpeedButton2"));
    resize(720, 520);
}

void CncNumeratorWindow::load()
{
    Editor& editor = m_window.editor();
    // A selection takes priority over the whole document. m_list receives the lines split by
    // cncSplit().
    m_list.load(cncSplit(editor.hasSelection() ? editor.selectedText() : editor.text()));
    refreshList();
}

// A snapshot of the option controls plus the main window's tab width. autoMark() and number() both
// read the current values through it.
CncOptions CncNumeratorWindow::options() const
{
    CncOptions o;
    o.start = m_start->value();
    o.step = m_step->value();
    o.skipEmpty = m_skipEmpty->isChecked();
    o.skipComments = m_skipComments->isChecked();
    o.parenthesesAsComments = m_parentheses->isChecked();
    o.indentG = m_indentG->isChecked();
    o.tabWidth = m_window.tabWidth();
    return o;
}

void CncNumeratorWindow::placeOnScreen()
{
    // Placed before the window exists, so that the window manager takes the position as the
    // frame's: 10 pixels from the top and the right edge of the work area.
    const QScreen* s = m_window.screen() ? m_window.screen() : screen();
    if (!s)
        return;
    const QRect area = s->availableGeometry();
    // right() is the last pixel column, so +1 gives the edge. For example, a work area 1920 wide
    // from x 0 and a frame 740 wide give x = 1919 + 1 - 740 - 10 = 1170.
    move(area.right() + 1 - frameGeometry().width() - 10, area.top() + 10);
}

// Runs on every show: it resets the buttons and the start and step values, then detects the
// numbering again.
void CncNumeratorWindow::showEvent(QShowEvent* event)
{
    setWindowTitle(m_window.programCaption() + QStringLiteral(" - CNC Numerator"));
    QDialog::showEvent(event);
    for (QToolButton* b : m_buttons)
        b->setEnabled(b->objectName() == QLatin1String("SpeedButton2"));
    {
        // The blockers stop the reset to 1 from firing enableNumbering.
        const QSignalBlocker b1(m_start), b2(m_step);
        m_start->setValue(1);
        m_step->setValue(1);
    }
    // With lines to work on, the main buttons are enabled. autoMark() then replaces the start and
    // step of 1 with the values it detects.
    if (!m_list.isEmpty()) {
        for (const char* name : {"sb_ZaznaczOdznacz", "sb_NumerujPonownie", "sb_AutoZaznacz", "sb_OK"})
            m_buttons.value(QString::fromLatin1(name))->setEnabled(true);
        autoMark();
    } else {
        // The zero timer defers the error box and reject() until after showEvent() returns and the
        // dialog is on screen.
        QTimer::singleShot(0, this, [this] {
            dialogs().error(this, QStringLiteral("Nie wskazano tekstu do ponumerowania lub zawartość okna głównego "
                                                 "programu jest pusta !!!"));
            reject();
        });
    }
    m_count->setText(QStringLiteral("Liczba linii: ") + QString::number(m_list.size()));
    m_items->setFocus();
}

void CncNumeratorWindow::refreshList()
{
    // Clearing, adding rows and setting the current index all emit signals; the flag makes their
    // handlers return at once.
    m_refreshing = true;
    m_items->clear();
    for (const CncItem& item : m_list.items()) {
        auto* row = new QListWidgetItem(item.text, m_items);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(item.checked ? Qt::Checked : Qt::Unchecked);
    }
    // Through the view's own call, so that focusing the list does not pick the first line.
    m_items->setCurrentIndex(m_list.selected() >= 0 ? m_items->model()->index(m_list.selected(), 0) : QModelIndex());
    m_refreshing = false;
    refreshTools();
}

void CncNumeratorWindow::refreshTools()
{
    const bool selected = m_list.selected() >= 0;
    for (const char* name : {"sb_Wstaw", "sb_Usun", "sb_UsunOdZaznaczenia", "sb_Komentarz", "na_Duze", "na_Male"})
        m_buttons.value(QString::fromLatin1(name))->setEnabled(selected);
    m_buttons.value(QStringLiteral("sb_Up_Full"))->setEnabled(m_list.canMoveUp());
    m_buttons.value(QStringLiteral("sb_Up"))->setEnabled(m_list.canMoveUp());
    m_buttons.value(QStringLiteral("sb_Down"))->setEnabled(m_list.canMoveDown());
    m_buttons.value(QStringLiteral("sb_Down_full"))->setEnabled(m_list.canMoveDown());
    // "Odświerz zawartość" is enabled only after m_list has been changed.
    m_buttons.value(QStringLiteral("sb_Odswierz"))->setEnabled(m_list.modified());
    // Nothing here ever enables "Zamień linie"; it is enabled again only when the user types into
    // the edit box.
    if (!selected)
        m_buttons.value(QStringLiteral("sb_ZamienLinie"))->setEnabled(false);
}

void CncNumeratorWindow::autoMark()
{
    if (m_list.isEmpty()) {
        dialogs().error(this, QStringLiteral("Nie wskazano tekstu do ponumerowania !!!"));
        return;
    }
    // The detected values are written with signals blocked, so enableNumbering does not run. The
    // refreshed rows then show the new check marks.
    const CncDetection found = m_list.autoMark(options());
    {
        const QSignalBlocker b1(m_start), b2(m_step);
        m_start->setValue(clampToInt(found.start));
        m_step->setValue(clampToInt(found.step));
    }
    refreshList();
}

void CncNumeratorWindow::number()
{
    m_list.number(options());
    refreshList();
}

// Runs one parameterless CncList edit, then rebuilds the view from the result.
void CncNumeratorWindow::tool(void (CncList::*action)())
{
    (m_list.*action)();
    refreshList();
}

void CncNumeratorWindow::toggleComment()
{
    // Passes the skip-comments setting on to CncList::toggleComment().
    m_list.toggleComment(m_skipComments->isChecked());
    // The edit box is updated only if it already holds text, so that it shows the line after the
    // toggle.
    if (!m_line->text().isEmpty() && m_list.selected() >= 0)
        m_line->setText(m_list.items()[std::size_t(m_list.selected())].text);
    refreshList();
}

void CncNumeratorWindow::changeCase(bool upper)
{
    // The case change also applies to any text in the edit box, so a later replace keeps the same
    // case.
    upper ? m_list.toUpper() : m_list.toLower();
    if (!m_line->text().isEmpty())
        m_line->setText(upper ? linetext::upper(m_line->text()) : linetext::lower(m_line->text()));
    refreshList();
}

void CncNumeratorWindow::replaceLine()
{
    const QString text = m_line->text();
    m_list.replaceSelected(text);
    // After the replace, the box holds the entered text with ';' in front. An empty entry leaves
    // the box empty.
    if (!text.isEmpty())
        m_line->setText(QLatin1Char(';') + text);
    refreshList();
    // The button stays disabled until the user types again.
    m_buttons.value(QStringLiteral("sb_ZamienLinie"))->setEnabled(false);
    m_items->setFocus();
}

bool CncNumeratorWindow::confirmDiscard()
{
    // Returns true without asking when nothing has changed.
    if (!m_list.modified())
        return true;
    return dialogs().message(this, {QStringLiteral("UWAGA !!!"), kDiscardQuestion, MessageIcon::Warning,
                                    Answer::Ok | Answer::Cancel}) == Answer::Ok;
}

// Reads the editor text again and then repeats detection, so start, step and the marks match the
// fresh lines.
void CncNumeratorWindow::reload()
{
    load();
    autoMark();
}

void CncNumeratorWindow::writeBack()
{
    const QString text = m_list.writeBack();
    // The transform ignores the text it is given and returns the joined list, so whatever range
    // runTextOperation works on is replaced whole.
    runTextOperation(m_window, {.transform = [text](const QString&, const Progress&) { return text; }});
    accept();
}

bool CncNumeratorWindow::toolKey(QKeyEvent* key)
{
    struct Binding {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* button;
    };
    static const Binding bindings[] = {
        {Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier, "sb_Up_Full"},
        {Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier, "sb_Down_full"},
        {Qt::Key_Up, Qt::ControlModifier, "sb_Up"},
        {Qt::Key_Down, Qt::ControlModifier, "sb_Down"},
        {Qt::Key_Delete, Qt::ControlModifier, "sb_UsunOdZaznaczenia"},
        {Qt::Key_Delete, Qt::NoModifier, "sb_Usun"},
        {Qt::Key_Space, Qt::ControlModifier, "sb_Komentarz"},
    };
    for (const Binding& b : bindings) {
        if (!isKey(key, b.key, b.modifiers))
            continue;
        QToolButton* button = m_buttons.value(QString::fromLatin1(b.button));
        // A disabled tool does not consume its key, so the list widget still gets it; for example,
        // plain Delete with no selection goes to the list.
        if (!button->isEnabled())
            return false;
        button->click();
        return true;
    }
    return false;
}

// Esc closes the dialog without the discard question. Ctrl+R and Enter or Ctrl+N are consumed even
// when their buttons are disabled. Enter in the edit box replaces the line instead of numbering.
// Any other key pressed in the list goes to toolKey().
bool CncNumeratorWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (isKey(key, Qt::Key_Escape)) {
        reject();
        return true;
    }
    if (isKey(key, Qt::Key_R, Qt::ControlModifier)) {
        QToolButton* refresh = m_buttons.value(QStringLiteral("sb_Odswierz"));
        if (refresh->isEnabled())
            refresh->click();
        return true;
    }
    const bool enter = isEnter(key);
    if (enter && watched == m_line) {
        replaceLine();
        return true;
    }
    if (enter || isKey(key, Qt::Key_N, Qt::ControlModifier)) {
        QToolButton* numbering = m_buttons.value(QStringLiteral("sb_NumerujPonownie"));
        if (numbering->isEnabled())
            numbering->click();
        return true;
    }
    if (watched == m_items)
        return toolKey(key);
    return QDialog::eventFilter(watched, event);
}

void CncNumeratorWindow::keyPressEvent(QKeyEvent* event)
{
    // Esc closes at once, without the question "Zamknij" asks.
    if (isKey(event, Qt::Key_Escape)) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace kalmo
