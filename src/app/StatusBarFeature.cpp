/*
 * Fills seven status panels of the main window, plus two labels that show only when given text,
 * and highlights the bracket matching the one at the caret. Editor signals call refresh with a bit
 * mask, so each rewrites just its own panels, while the lock panels, character count, format
 * labels and panel widths are redone on every call. Left-button releases on the bar, a panel or a
 * label pass through eventFilter to clickAt, which finds the panel under the x position with
 * panelAt and runs that panel's command or question. The controller is a named child of the
 * window, found again by statusBar().
 */
#include "app/StatusBarFeature.h"

#include "app/Dialogs.h"
#include "app/Feature.h"
#include "app/MainWindow.h"
#include "platform/ui/KeyboardLocks.h"
#include "syntax/ui/SyntaxLexer.h"
#include "settings/Catalogue.h"

#include <Qsci/qsciscintilla.h>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTimer>

namespace kalmo {

namespace {

// Commands that clicks on the line, statistics and mode panels trigger by name.
const QString kLinePanelCommand = QStringLiteral("Lininr1");
const QString kStatisticsCommand = QStringLiteral("Statystyki1");
const QString kOverwriteCommand = QStringLiteral("rybwstawiania1");

// Only the six ASCII bracket characters count; the control returns the character at a position as
// one byte.
bool isBracket(char c)
{
    return c == '(' || c == ')' || c == '[' || c == ']' || c == '{' || c == '}';
}

}  // namespace

StatusBarController::StatusBarController(MainWindow& window) : QObject(&window), m_window(window)
{
    // The name is how statusBar() finds the controller among the window's children.
    setObjectName(QStringLiteral("StatusBarController"));
    // Lock states are reachable only through an X display; elsewhere the panels stay empty.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        m_locks = std::make_unique<KeyboardLocks>();
        // An unusable lock reader is dropped, so a null m_locks everywhere means no lock state is
        // known.
        if (!m_locks->available())
            m_locks.reset();
    }
    QStatusBar* bar = window.statusBar();
    // Panels fitted to their texts must not hold the window wider: a narrow window clips them.
    bar->setMinimumWidth(1);
    // Clicks between panels land on the bar itself and are mapped to a panel by their x position.
    bar->installEventFilter(this);
    // Panels 0 to 6 are filtered so their clicks reach clickAt.
    for (int i = 0; i < 7; ++i) {
        QLabel* panel = window.statusPanel(i);
        panel->installEventFilter(this);
        // Each panel takes the width of its text when there is room, but shrinks, clipped, in a
        // narrow window rather than overlap its neighbours.
        panel->setMinimumWidth(1);
        panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
    window.statusPanel(1)->setAlignment(Qt::AlignCenter);
    for (int i : {3, 4, 5})
        window.statusPanel(i)->setAlignment(Qt::AlignCenter);
    // The encoding and line-break labels stay hidden until refresh gives them a non-empty text;
    // they are found again by object name.
    auto* encoding = new QLabel(bar);
    encoding->setObjectName(QStringLiteral("StatusEncoding"));
    encoding->hide();
    bar->addWidget(encoding);
    auto* lineBreaks = new QLabel(bar);
    lineBreaks->setObjectName(QStringLiteral("StatusLineBreaks"));
    lineBreaks->hide();
    bar->addWidget(lineBreaks);
    for (QLabel* label : { encoding, lineBreaks })
        label->installEventFilter(this);

    Editor& editor = window.editor();
    connect(&editor, &Editor::caretMoved, this, [this] {
        refresh(CaretMoved);
        updateBracketHighlight();
    });
    connect(editor.widget(), &QsciScintilla::selectionChanged, this, &StatusBarController::updateBracketHighlight);
    connect(&editor, &Editor::modificationChanged, this, [this] { refresh(ModifiedChanged); });
    connect(&editor, &Editor::overwriteModeChanged, this, [this] { refresh(ModeChanged); });
    connect(&editor, &Editor::textChanged, this, [this] {
        // A count of -1 marks the character count stale, so the next refresh recounts it.
        m_characters = -1;
        refresh(0);
        updateBracketHighlight();
    });
    // The lock keys change no editor state; follow their presses directly.
    editor.widget()->installEventFilter(this);
    // Everything is filled again when the window first appears.
    connect(&window, &MainWindow::firstShown, this, [this] { refresh(All); });
}

StatusBarController::~StatusBarController() = default;

void StatusBarController::setPanel(int index, const QString& text)
{
    QLabel* panel = m_window.statusPanel(index);
    panel->setText(text);
}

// `changes` chooses which of panels 0, 1 and 3 to rewrite; zero rewrites only the parts redone on
// every call.
void StatusBarController::refresh(int changes)
{
    Editor& editor = m_window.editor();
    if (changes & CaretMoved)
        setPanel(0, QStringLiteral("Wiersz: %1  Znak : %2").arg(editor.caretLine()).arg(editor.caretColumn()));
    if (changes & ModifiedChanged)
        setPanel(1, editor.isModified() ? QStringLiteral("Zmodyfikowany") : QString(15, QLatin1Char(' ')));
    if (changes & ModeChanged)
        setPanel(3, editor.isReadOnly()        ? QStringLiteral("Tylko do odczytu")
                    : editor.overwriteMode() ? QStringLiteral("Zastępowanie")
                                             : QStringLiteral("Wstawianie"));
    // A lock whose state cannot be read shows as off.
    setPanel(4, m_locks && m_locks->isOn(LockKey::NumLock).value_or(false) ? QStringLiteral("Num Lock") : QString());
    setPanel(5, m_locks && m_locks->isOn(LockKey::CapsLock).value_or(false) ? QStringLiteral("Caps Lock") : QString());
    // Counting is linear in the document: done once per change, not on every caret move.
    if (m_characters < 0 || changes == All)
        m_characters = editor.length();
    // An empty document shows zero lines rather than the editor's line count.
    const bool empty = editor.isEmpty();
    setPanel(2, QStringLiteral("Ilość znaków: %1, wierszy: %2").arg(m_characters).arg(empty ? 0 : editor.lineCount()));
    // Both name callbacks are optional; without one, or with an empty name, the label hides.
    if (auto* encoding = m_window.statusBar()->findChild<QLabel*>(QStringLiteral("StatusEncoding"))) {
        const QString name = encodingName ? encodingName() : QString();
        encoding->setText(name);
        encoding->setVisible(!name.isEmpty());
    }
    if (auto* lineBreaks = m_window.statusBar()->findChild<QLabel*>(QStringLiteral("StatusLineBreaks"))) {
        const QString name = lineBreakName ? lineBreakName() : QString();
        lineBreaks->setText(name);
        lineBreaks->setVisible(!name.isEmpty());
    }
    const QFontMetrics fm(m_window.font());
    // Each panel is at most its text's width plus 20 pixels: a text 100 pixels wide gets a panel
    // of at most 120.
    for (int i = 0; i < 7; ++i) {
        QLabel* panel = m_window.statusPanel(i);
        panel->setMaximumWidth(fm.horizontalAdvance(panel->text()) + 20);
    }
}

// Returns the first visible panel whose left and right edges are each more than one pixel from x,
// or -1: for a panel spanning 100 to 200, x from 102 to 198 hits it.
int StatusBarController::panelAt(int x) const
{
    for (int i = 0; i < 7; ++i) {
        const QLabel* panel = m_window.statusPanel(i);
        if (panel->isHidden())
            continue;
        const QRect g = panel->geometry();
        if (x - g.left() > 1 && g.right() - x > 1)
            return i;
    }
    return -1;
}

void StatusBarController::clickAt(int x)
{
    Editor& editor = m_window.editor();
    CommandRegistry& commands = m_window.commands();
    switch (panelAt(x)) {
    case 0:
        // The line panel's command runs only when there is more than one line.
        if (editor.lineCount() > 1)
            commands.trigger(kLinePanelCommand);
        break;
    case 1:
        // The question is asked only for a modified document, and saving happens only when a save
        // handler is set.
        if (editor.isModified() &&
            dialogs().message(&m_window, {QStringLiteral("UWAGA !!!"),
                                          QStringLiteral("Plik został zmodyfikowany czy chcesz zapisać go teraz ???"),
                                          MessageIcon::Information, Answer::Yes | Answer::No}) == Answer::Yes &&
            m_window.documents().save)
            m_window.documents().save();
        break;
    case 2:
        // Until the statistics window exists the panel does nothing, not even ask.
        if (commands.action(kStatisticsCommand) &&
            dialogs().message(&m_window, {QStringLiteral("UWAGA !!!"),
                                          QStringLiteral("Chcesz zobaczyć statystyki pliku teraz ???"),
                                          MessageIcon::Information, Answer::Yes | Answer::No}) == Answer::Yes)
            commands.trigger(kStatisticsCommand);
        break;
    case 3:
        // When the overwrite command does not run, the editor's mode is flipped directly; either
        // way the mode panel is rewritten.
        if (!commands.trigger(kOverwriteCommand))
            editor.setOverwriteMode(!editor.overwriteMode());
        refresh(ModeChanged);
        break;
    case 4:
    // Panel 4 toggles Num Lock and panel 5 Caps Lock.
    case 5: toggleLock(panelAt(x)); break;
    case 6: toggleAutosave(); break;
    default: break;
    }
}

void StatusBarController::toggleLock(int panel)
{
    if (m_locks)
        m_locks->toggle(panel == 4 ? LockKey::NumLock : LockKey::CapsLock);
    // Rewrites the lock panels to the new state.
    refresh(0);
}

void StatusBarController::toggleAutosave()
{
    QTimer* timer = m_window.autosaveTimer();
    if (timer->isActive()) {
        timer->stop();
        Settings::setBoolean(QStringLiteral("Options.AutoSave"), false);
    } else {
        // The interval is in minutes, at least 1: a setting of 0 or 5 gives 60000 or 300000
        // milliseconds.
        timer->start(qMax(1, Settings::integer(QStringLiteral("Options.AutoSaveTime"))) * 60000);
        Settings::setBoolean(QStringLiteral("Options.AutoSave"), true);
    }
    // Panel 6 is written only here, not by refresh.
    setPanel(6, timer->isActive() ? QStringLiteral("Autozapis aktywny") : QStringLiteral("Autozapis nieaktywny"));
    refresh(0);
}

bool StatusBarController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Lock keys are followed on key release from every watched object; the key still goes on
        // to its receiver.
        if (key == Qt::Key_NumLock || key == Qt::Key_CapsLock)
            refresh(0);
        return false;
    }
    // The editor widget is watched only for keys, so its clicks are never taken.
    if (event->type() != QEvent::MouseButtonRelease || watched == m_window.editor().widget())
        return false;
    auto* me = static_cast<QMouseEvent*>(event);
    if (me->button() != Qt::LeftButton)
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->objectName() == QLatin1String("StatusEncoding")
        || widget->objectName() == QLatin1String("StatusLineBreaks")) {
        // The callback gets the click's screen position; the click is consumed even without one.
        if (formatClicked)
            formatClicked(me->globalPos());
        return true;
    }
    QStatusBar* bar = m_window.statusBar();
    // panelAt compares x with the panels' geometries, which are in the bar's coordinates.
    const QPoint p = widget == bar ? me->pos() : widget->mapTo(bar, me->pos());
    clickAt(p.x());
    return true;
}

void StatusBarController::updateBracketHighlight()
{
    QsciScintilla* sci = m_window.editor().widget();
    auto send = [sci](unsigned msg, unsigned long w = 0, long l = 0) { return sci->SendScintilla(msg, w, l); };
    std::optional<std::pair<int, int>> found;
    // Highlights only with the setting on, a lexer set and no selection; the character after the
    // caret is tried before the one before it.
    if (Settings::boolean(QStringLiteral("Editor.Transient.Enabled")) && sci->lexer() &&
        !m_window.editor().hasSelection()) {
        const long caret = send(QsciScintillaBase::SCI_GETCURRENTPOS);
        for (long pos : {caret, caret - 1}) {
            if (pos < 0 || !isBracket(static_cast<char>(send(QsciScintillaBase::SCI_GETCHARAT, pos))))
                continue;
            // A bracket inside a comment or a string is text, not a symbol of the language.
            if (const auto* lexer = qobject_cast<const syntax::SyntaxLexer*>(sci->lexer()); lexer && !lexer->isCodeAt(pos))
                continue;
            // A negative result means the bracket has no partner, and the next candidate is tried.
            const long match = send(QsciScintillaBase::SCI_BRACEMATCH, static_cast<unsigned long>(pos), 0);
            if (match < 0)
                continue;
            // The offsets are kept only to tell whether a highlight is showing.
            found = std::pair{m_window.editor().offsetOfPosition(pos), m_window.editor().offsetOfPosition(match)};
            // The editor's own colours: the control's are stale behind a lexer.
            const Editor& editor = m_window.editor();
            const QColor text =
                m_window.bracketTextColour().isValid() ? m_window.bracketTextColour() : editor.textColour();
            const QColor back =
                m_window.bracketBackgroundColour().isValid() ? m_window.bracketBackgroundColour() : editor.paper();
            sci->setMatchedBraceForegroundColor(text);
            sci->setMatchedBraceBackgroundColor(back);
            send(QsciScintillaBase::SCI_BRACEHIGHLIGHT, static_cast<unsigned long>(pos), match);
            break;
        }
    }
    // The highlight is cleared only when one was set, so the clearing message is sent once per
    // highlight.
    if (!found && m_brackets)
        send(QsciScintillaBase::SCI_BRACEHIGHLIGHT, static_cast<unsigned long>(-1), -1);
    m_brackets = found;
}

StatusBarController* statusBar(MainWindow& window)
{
    // Only direct children are searched, where the controller is placed by its constructor.
    return window.findChild<StatusBarController*>(QStringLiteral("StatusBarController"), Qt::FindDirectChildrenOnly);
}

void refreshStatusBar(MainWindow& window)
{
    // Without a controller the call does nothing.
    if (StatusBarController* c = statusBar(window))
        c->refresh(StatusBarController::All);
}

KALMO_FEATURE(StatusBar, 150)
{
    // The window owns the controller; its first full refresh happens at once, and again when the
    // window first appears.
    auto* controller = new StatusBarController(ctx.window);
    controller->refresh(StatusBarController::All);
}

}  // namespace kalmo
