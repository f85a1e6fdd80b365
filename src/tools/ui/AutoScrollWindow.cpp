/*
 * Runs a floating tool window that scrolls the editor's view on a timer. The four checkable arrow
 * buttons only record a direction. press starts the timer at the slider's interval, and each
 * timeout calls tick, which reads the checked buttons and the step combo and sends one
 * SCI_LINESCROLL to the editor's Scintilla widget. The direction combo enables one pair of buttons
 * and clears all checks. stop, hiding or closing halts the timer and clears them, and the Stop
 * button is enabled by the first tick and disabled again by stop.
 */
#include "tools/ui/AutoScrollWindow.h"

#include "app/AccessibleNames.h"
#include "app/Editor.h"

#include <Qsci/qsciscintilla.h>
#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

namespace kalmo
{

namespace
{

// Builds one direction button. It is checkable because its checked state is what tick reads to
// pick the direction. Arrow buttons have no text, so the hint also serves as the accessible name.
QToolButton* arrowButton(const char* name, Qt::ArrowType arrow, const QString& hint, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setArrowType(arrow);
    b->setCheckable(true);
    b->setToolTip(hint);
    b->setAccessibleName(hint);
    b->setMinimumSize(32, 28);
    return b;
}

} // namespace

AutoScrollWindow::AutoScrollWindow(Editor& editor, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
    , m_editor(editor)
{
    setObjectName(QStringLiteral("Tf_Przewijanie"));
    setWindowTitle(QStringLiteral("Przewijanie"));

    // The slider's value is the timer interval in milliseconds. The default 500 gives two scroll
    // steps a second, and the range runs from 1 to 2000.
    m_speed = new QSlider(Qt::Horizontal, this);
    m_speed->setObjectName(QStringLiteral("rs_PredkoscTimera"));
    m_speed->setRange(1, 2000);
    m_speed->setValue(500);
    m_speed->setMinimumWidth(220);
    m_direction = new QComboBox(this);
    m_direction->setObjectName(QStringLiteral("cb_KierunekPrzewijania"));
    m_direction->addItems({ QStringLiteral("pionowe (góra/dół)"), QStringLiteral("poziome (lewo/prawo)") });
    m_step = new QComboBox(this);
    m_step->setObjectName(QStringLiteral("cb_PrzewijajOJedna"));
    m_step->addItems({ QStringLiteral("linię"), QStringLiteral("stronę") });
    m_down = arrowButton("btn_Down", Qt::DownArrow, QStringLiteral("Przewijaj w dół"), this);
    m_up = arrowButton("btn_Up", Qt::UpArrow, QStringLiteral("Przewijaj w górę"), this);
    m_left = arrowButton("btn_Left", Qt::LeftArrow, QStringLiteral("Przewijaj w lewo"), this);
    m_right = arrowButton("btn_Right", Qt::RightArrow, QStringLiteral("Przewijaj w prawo"), this);
    m_stop = new QPushButton(QStringLiteral("Stop"), this);
    m_stop->setObjectName(QStringLiteral("btn_Stop"));
    m_stop->setToolTip(QStringLiteral("Zatrzymaj przewijanie"));
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("TimerPrzewijanie"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(captionFor(m_speed, QStringLiteral("Prędkość przewijania:")), 0, 0, 1, 2);
    grid->addWidget(m_speed, 1, 0, 1, 2);
    grid->addWidget(captionFor(m_direction, QStringLiteral("Przewijanie")), 2, 0);
    grid->addWidget(m_direction, 2, 1);
    grid->addWidget(captionFor(m_step, QStringLiteral("Przewijaj o  jedną ...")), 3, 0);
    grid->addWidget(m_step, 3, 1);
    auto* buttons = new QHBoxLayout;
    for (QWidget* b : { static_cast<QWidget*>(m_up), static_cast<QWidget*>(m_down), static_cast<QWidget*>(m_left),
             static_cast<QWidget*>(m_right) })
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(m_stop);
    grid->addLayout(buttons, 4, 0, 1, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    // Up is created after Down but laid out before it, so the focus chain is set to follow the
    // row's order.
    QWidget::setTabOrder(m_up, m_down);

    // The direction combo starts on vertical, and directionChosen runs only when the index
    // changes, so the initial enabled state is set here by hand.
    m_left->setEnabled(false);
    m_right->setEnabled(false);
    m_stop->setEnabled(false);

    connect(m_down, &QToolButton::clicked, this, [this] { press(m_down, m_up); });
    connect(m_up, &QToolButton::clicked, this, [this] { press(m_up, m_down); });
    connect(m_left, &QToolButton::clicked, this, [this] { press(m_left, m_right); });
    connect(m_right, &QToolButton::clicked, this, [this] { press(m_right, m_left); });
    connect(m_stop, &QPushButton::clicked, this, &AutoScrollWindow::stop);
    // Moving the slider while scrolling changes the running timer's interval at once.
    connect(m_speed, &QSlider::valueChanged, m_timer, [this](int value) { m_timer->setInterval(value); });
    connect(m_direction, &QComboBox::currentIndexChanged, this, &AutoScrollWindow::directionChosen);
    connect(m_timer, &QTimer::timeout, this, &AutoScrollWindow::tick);
}

// Looks a button up by object name, such as "btn_Down"; it gives null for a name no child has.
QToolButton* AutoScrollWindow::button(const char* name) const
{
    return findChild<QToolButton*>(QString::fromLatin1(name));
}

bool AutoScrollWindow::vertical() const
{
    return m_direction->currentIndex() == 0;
}

void AutoScrollWindow::place()
{
    // The frame size includes the window manager's decorations, so adjustSize runs first to settle
    // the layout's fixed size.
    QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen();
    const QRect area = screen->availableGeometry();
    adjustSize();
    const QSize frame = frameGeometry().size();
    move(area.width() - area.left() - frame.width() - 20, area.height() - area.top() - frame.height() - 20);
}

void AutoScrollWindow::showPlaced()
{
    place();
    show();
    // The frame is known only once the window manager has framed the window, so it is placed again
    // shortly after. The check skips the move if the window was hidden in the meantime.
    QTimer::singleShot(100, this, [this] {
        if (isVisible())
            place();
    });
}

void AutoScrollWindow::press(QToolButton* button, QToolButton* opposite)
{
    // Restarts the timer even when it is already running. Setting the button checked undoes the
    // toggle-off that a click on an already checked button would make, so a second click keeps the
    // same direction.
    m_timer->start(m_speed->value());
    button->setChecked(true);
    opposite->setChecked(false);
}

void AutoScrollWindow::directionChosen()
{
    const bool v = vertical();
    m_down->setEnabled(v);
    m_up->setEnabled(v);
    m_left->setEnabled(!v);
    m_right->setEnabled(!v);
    // The timer runs on; its ticks do nothing until a button of the new pair is pressed.
    for (QToolButton* b : { m_down, m_up, m_left, m_right })
        b->setChecked(false);
}

void AutoScrollWindow::stop()
{
    m_timer->stop();
    for (QToolButton* b : { m_down, m_up, m_left, m_right })
        b->setChecked(false);
    m_stop->setEnabled(false);
}

void AutoScrollWindow::tick()
{
    // Stop becomes usable only once scrolling has really ticked, not when a button is pressed.
    m_stop->setEnabled(true);
    QsciScintilla* sci = m_editor.widget();
    const bool page = m_step->currentIndex() == 1;
    int sign = 0;
    if (vertical())
        sign = m_down->isChecked() ? 1 : m_up->isChecked() ? -1 : 0;
    else
        sign = m_right->isChecked() ? 1 : m_left->isChecked() ? -1 : 0;
    // With no checked button of the current pair, the tick is a no-op while the timer keeps
    // firing.
    if (sign == 0)
        return;
    // Scrolling the view, as the scroll bar's arrow or its track would; the caret stays put.
    if (vertical()) {
        // A page is the number of lines the view shows, at least 1. For example, 30 visible lines
        // scrolling up gives SCI_LINESCROLL(0, -30).
        const long lines = page ? qMax(1L, sci->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN)) : 1;
        sci->SendScintilla(QsciScintillaBase::SCI_LINESCROLL, 0UL, sign * lines);
    } else {
        long columns = 1;
        if (page) {
            const long space = qMax(1L,
                sci->SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH,
                    static_cast<unsigned long>(QsciScintillaBase::STYLE_DEFAULT), " "));
            // A horizontal page is the viewport width divided by the width of a space in the
            // default style. For example, 800 px / 8 px gives 100 columns, and with sign -1 that
            // sends SCI_LINESCROLL(-100, 0). Both maxima keep a zero width from dividing by zero
            // or giving no step.
            columns = qMax(1L, static_cast<long>(sci->viewport()->width()) / space);
        }
        sci->SendScintilla(QsciScintillaBase::SCI_LINESCROLL, static_cast<unsigned long>(sign * columns), 0L);
    }
}

// Hiding must stop the timer, or ticks would keep scrolling the editor with the window out of
// sight.
void AutoScrollWindow::hideEvent(QHideEvent* event)
{
    stop();
    QWidget::hideEvent(event);
}

void AutoScrollWindow::closeEvent(QCloseEvent* event)
{
    stop();
    QWidget::closeEvent(event);
}

} // namespace kalmo
