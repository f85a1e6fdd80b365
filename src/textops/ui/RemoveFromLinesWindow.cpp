/*
 * Builds a separate top-level window with five radio buttons and a combo box that together give
 * six removal modes. options() gathers the checked mode into RemoveOptions, which
 * removeFromLines() applies to the lines held by a BetweenPreview, and the result is shown there.
 * Any change to a radio button, spin box, line edit, check box or the combo runs updateEnabled()
 * and then recompute(). recompute() reloads the preview from the editor before applying the
 * removal, so removals never pile up. OK writes the preview text back through runTextOperation().
 * open() disables the main window and closeEvent() enables it again, so every way out goes through
 * close().
 */
#include "textops/ui/RemoveFromLinesWindow.h"

#include "app/AccessibleNames.h"
#include "app/Dialogs.h"
#include "app/Editor.h"
#include "app/MainWindow.h"
#include "app/WindowPlacement.h"
#include "textops/ui/BetweenPreview.h"
#include "textops/ui/TextOperationFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kalmo {

namespace {

// The upper bound for every spin box made by spin().
constexpr int kSpinMaximum = 9999;

// Sets the object name and returns the same pointer, so a widget can be created, named and stored
// in one expression.
template <typename W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Builds a spin box with the range minimum..kSpinMaximum and the given start value, and installs a
// TypedKeysFilter that is given the ten digit characters.
QSpinBox* spin(const char* name, int minimum, int value, QWidget* parent)
{
    auto* s = named(new QSpinBox(parent), name);
    s->setRange(minimum, kSpinMaximum);
    s->setValue(value);
    s->installEventFilter(new TypedKeysFilter(s, QStringLiteral("0123456789")));
    return s;
}

}  // namespace

// The window has no parent and uses Qt::Window, so it is a separate top-level window and is not
// owned by MainWindow through Qt parenting.
RemoveFromLinesWindow::RemoveFromLinesWindow(MainWindow& window) : QWidget(nullptr, Qt::Window), m_window(window)
{
    setObjectName(QStringLiteral("Tf_UsinZLinii"));
    setWindowTitle(QStringLiteral("Usuń z każdej linii ..."));
    build();
}

RemoveFromLinesWindow::~RemoveFromLinesWindow() = default;

void RemoveFromLinesWindow::build()
{
    auto* root = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    root->addLayout(left, 0);
    // The preview gets stretch 1, so it takes the extra width while the left column keeps its size
    // hint.
    m_preview = std::make_unique<BetweenPreview>(this);
    root->addWidget(m_preview->widget(), 1);

    auto* grid = new QGridLayout;
    left->addLayout(grid);
    m_leading = named(new QRadioButton(QStringLiteral("&znak(i) na początku linii:"), this), "rb_ZnakiNaPoczatku");
    m_leadingLabel = named(new QLabel(QStringLiteral("&usuń pierwszy(e)                 znak(i/ów)"), this), "Label1");
    m_leadingCount = spin("se_PierwszeZnaki", 0, 0, this);
    m_leadingLabel->setBuddy(m_leadingCount);
    grid->addWidget(m_leading, 0, 0, 1, 2);
    grid->addWidget(m_leadingLabel, 1, 0);
    grid->addWidget(m_leadingCount, 1, 1);

    m_trailing = named(new QRadioButton(QStringLiteral("z&nak(i) na końcu linii:"), this), "rb_ZnakNaKoncu");
    m_trailingLabel = named(new QLabel(QStringLiteral("&usuń ostatni(e)                 znak(i/ów)"), this), "Label2");
    m_trailingCount = spin("se_OstatnieZnaki", 0, 0, this);
    m_trailingLabel->setBuddy(m_trailingCount);
    grid->addWidget(m_trailing, 2, 0, 1, 2);
    grid->addWidget(m_trailingLabel, 3, 0);
    grid->addWidget(m_trailingCount, 3, 1);

    m_between = named(new QRadioButton(QStringLiteral("zn&aki pomiędzy:"), this), "rb_ZnakPomiedzy");
    m_betweenKind = named(new QComboBox(this), "cb_ZnakiPomiedzy");
    // Index 0 means between two strings and index 1 means between two positions. options() and
    // updateEnabled() test only for index 1.
    m_betweenKind->addItems({QStringLiteral("dwoma określonymi znakami"), QStringLiteral("dwoma pozycjami o indeksie")});
    grid->addWidget(m_between, 4, 0);
    grid->addWidget(m_betweenKind, 4, 1);

    auto* strings = named(new QGroupBox(QStringLiteral("Usuń znaki pomiędzy wyrażeniemi (znakiemi):"), this), "Panel1");
    m_stringsPanel = strings;
    {
        auto* g = new QGridLayout(strings);
        m_first = named(new QLineEdit(strings), "e_UsunPomiedzyZnakami_PierwszyZnak");
        m_last = named(new QLineEdit(strings), "e_UsunPomiedzyZnakami_DrugiZnak");
        auto* l1 = new QLabel(QStringLiteral("&Pierwszys znak:"), strings);
        auto* l2 = new QLabel(QStringLiteral("&Drugi znak:"), strings);
        l1->setBuddy(m_first);
        l2->setBuddy(m_last);
        m_betweenMatchCase = named(new QCheckBox(QStringLiteral("&Uwzględnij wielkość liter"), strings), "cb_ZnakPomiedzy_UWL");
        m_bothOrders = named(new QCheckBox(QStringLiteral("Za&stosuj dla kombinacji AB i BA"), strings), "cb_ZnakPomiedzyAB_BA");
        g->addWidget(l1, 0, 0);
        g->addWidget(m_first, 0, 1);
        g->addWidget(l2, 1, 0);
        g->addWidget(m_last, 1, 1);
        g->addWidget(m_betweenMatchCase, 2, 0, 1, 2);
        g->addWidget(m_bothOrders, 3, 0, 1, 2);
    }
    grid->addWidget(strings, 5, 0, 1, 2);

    auto* positions = named(new QGroupBox(QStringLiteral("Usuń znaki pomiędzy indeksami w linii:"), this), "Panel2");
    m_positionsPanel = positions;
    {
        auto* g = new QGridLayout(positions);
        m_from = spin("se_UsunPomiedzyIndexami_Poczatkowy", 0, 0, positions);
        // The end index starts at 1 and cannot go below 1, while the start index can be 0.
        m_to = spin("se_UsunPomiedzyIndexami_Koncowy", 1, 1, positions);
        auto* l1 = new QLabel(QStringLiteral("&Indeks początkowy:"), positions);
        auto* l2 = new QLabel(QStringLiteral("In&deks końcowy:"), positions);
        l1->setBuddy(m_from);
        l2->setBuddy(m_to);
        g->addWidget(l1, 0, 0);
        g->addWidget(m_from, 0, 1);
        g->addWidget(l2, 1, 0);
        g->addWidget(m_to, 1, 1);
    }
    grid->addWidget(positions, 6, 0, 1, 2);
    // The positions panel starts hidden because the combo starts on the strings entry. After that,
    // updateEnabled() switches between the two panels.
    positions->hide();

    m_afterPosition = named(new QRadioButton(QStringLiteral("znaki &od znaku o indeksie ... do końca linii"), this),
                            "rb_OdIndeksuDoKoncaLinii");
    m_position = spin("se_OdIndeksuDoKoncaLinii", 1, 1, this);
    grid->addWidget(m_afterPosition, 7, 0);
    grid->addWidget(m_position, 7, 1);
    m_afterString = named(new QRadioButton(QStringLiteral("znaki od zna&ku (wyrażenia) ... do końca linii"), this),
                          "rb_OdZnakuDoKoncaLinii");
    m_string = named(new QLineEdit(this), "e_OdZnakuDoKoncaLinii");
    m_stringMatchCase = named(new QCheckBox(QStringLiteral("&Uwzględnij wielkość liter"), this), "cb_OdZnaku_UWL");
    grid->addWidget(m_afterString, 8, 0);
    grid->addWidget(m_string, 8, 1);
    grid->addWidget(m_stringMatchCase, 9, 0, 1, 2);
    // Leading is checked before any signal is connected, so building the window runs no
    // recompute().
    m_leading->setChecked(true);
    // The inputs beside radio buttons whose sentences name them.
    nameControls(this, {
        {"cb_ZnakiPomiedzy", "Znaki pomiędzy"},
        {"se_OdIndeksuDoKoncaLinii", "Indeks znaku"},
        {"e_OdZnakuDoKoncaLinii", "Znak (wyrażenie)"},
    });

    auto* buttons = new QHBoxLayout;
    auto* refresh = named(new QPushButton(QStringLiteral("O&dświerz"), this), "bb_Odswierz");
    auto* ok = named(new QPushButton(QStringLiteral("OK"), this), "bb_OK");
    auto* cancel = named(new QPushButton(QStringLiteral("Anuluj"), this), "bbAnuluj");
    // autoDefault is turned off so that Enter in a field does not click one of these buttons.
    for (QPushButton* b : {refresh, ok, cancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    left->addLayout(buttons);
    left->addStretch(1);

    // Refresh only reloads the editor text into the preview. The removal is applied again only on
    // the next change or the next show.
    connect(refresh, &QPushButton::clicked, this, [this] { m_preview->reload(m_window.editor()); });
    connect(ok, &QPushButton::clicked, this, [this] { accept(); });
    // Cancel goes through close() so that closeEvent() enables the main window again.
    connect(cancel, &QPushButton::clicked, this, [this] { close(); });

    auto changed = [this] {
        updateEnabled();
        recompute();
    };
    // toggled fires for the button turned off as well as the one turned on. Acting only on `on`
    // runs changed() once per switch.
    for (QRadioButton* r : {m_leading, m_trailing, m_between, m_afterPosition, m_afterString})
        connect(r, &QRadioButton::toggled, this, [changed](bool on) {
            if (on)
                changed();
        });
    for (QSpinBox* s : {m_leadingCount, m_trailingCount, m_from, m_to, m_position})
        connect(s, qOverload<int>(&QSpinBox::valueChanged), this, changed);
    for (QLineEdit* e : {m_first, m_last, m_string})
        connect(e, &QLineEdit::textChanged, this, changed);
    for (QCheckBox* c : {m_betweenMatchCase, m_bothOrders, m_stringMatchCase})
        connect(c, &QCheckBox::toggled, this, changed);
    connect(m_betweenKind, qOverload<int>(&QComboBox::currentIndexChanged), this, changed);
    // No signal has fired yet, so the enabled and visible state is set here once.
    updateEnabled();
    resize(800, 500);
}

// The first checked radio button wins, in the order tested. Between is split by the combo: index 1
// gives BetweenPositions, and any other index gives BetweenStrings. If none of the first five
// branches applies, including when no radio button is checked, the result is AfterString. The
// matchCase field is filled from a different check box depending on the mode. For example, with
// Between checked, the combo on index 0, and "(" and ")" as the strings, the result is
// BetweenStrings with those two strings.
RemoveOptions RemoveFromLinesWindow::options() const
{
    RemoveOptions o;
    if (m_leading->isChecked()) {
        o.mode = RemoveMode::Leading;
        o.count = m_leadingCount->value();
    } else if (m_trailing->isChecked()) {
        o.mode = RemoveMode::Trailing;
        o.count = m_trailingCount->value();
    } else if (m_between->isChecked() && m_betweenKind->currentIndex() == 1) {
        o.mode = RemoveMode::BetweenPositions;
        o.from = m_from->value();
        o.to = m_to->value();
    } else if (m_between->isChecked()) {
        o.mode = RemoveMode::BetweenStrings;
        o.first = m_first->text();
        o.last = m_last->text();
        o.matchCase = m_betweenMatchCase->isChecked();
        o.bothOrders = m_bothOrders->isChecked();
    } else if (m_afterPosition->isChecked()) {
        o.mode = RemoveMode::AfterPosition;
        o.position = m_position->value();
    } else {
        o.mode = RemoveMode::AfterString;
        o.string = m_string->text();
        o.matchCase = m_stringMatchCase->isChecked();
    }
    return o;
}

void RemoveFromLinesWindow::updateEnabled()
{
    // Which panel is visible follows the combo even when Between is not checked. Whether it is
    // enabled follows the Between radio button.
    const bool byPositions = m_betweenKind->currentIndex() == 1;
    m_stringsPanel->setVisible(!byPositions);
    m_positionsPanel->setVisible(byPositions);
    m_leadingCount->setEnabled(m_leading->isChecked());
    m_leadingLabel->setEnabled(m_leading->isChecked());
    m_trailingCount->setEnabled(m_trailing->isChecked());
    m_trailingLabel->setEnabled(m_trailing->isChecked());
    m_betweenKind->setEnabled(m_between->isChecked());
    m_stringsPanel->setEnabled(m_between->isChecked());
    m_positionsPanel->setEnabled(m_between->isChecked());
    m_position->setEnabled(m_afterPosition->isChecked());
    m_string->setEnabled(m_afterString->isChecked());
    m_stringMatchCase->setEnabled(m_afterString->isChecked());
}

void RemoveFromLinesWindow::open()
{
    // On a read-only document nothing happens, and the main window stays enabled.
    if (m_window.editor().isReadOnly())
        return;
    m_window.setEnabled(false);
    // The window is centred only when it is not already visible, so a window that is already open
    // keeps its place.
    if (!isVisible())
        centreOnScreen(this, &m_window);
    show();
    raise();
    activateWindow();
}

void RemoveFromLinesWindow::showEvent(QShowEvent* event)
{
    // If the combo has no current item, the strings mode is chosen before updateEnabled() reads
    // the index.
    if (m_betweenKind->currentIndex() < 0)
        m_betweenKind->setCurrentIndex(0);
    updateEnabled();
    // Every show recomputes, so the preview reflects the editor text as it is now.
    recompute();
    QWidget::showEvent(event);
}

void RemoveFromLinesWindow::closeEvent(QCloseEvent* event)
{
    m_window.setEnabled(true);
    QWidget::closeEvent(event);
}

void RemoveFromLinesWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape is routed to close() so that closeEvent() enables the main window again.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void RemoveFromLinesWindow::recompute()
{
    // The preview is reloaded first so that each removal starts from the editor text and not from
    // the previous result.
    m_preview->reload(m_window.editor());
    const RemoveResult r = removeFromLines(m_preview->lines(), options());
    // If the removal fails, an error box is shown and the preview keeps the reloaded, unmodified
    // lines.
    if (!r.ok()) {
        dialogs().error(this, r.error);
        return;
    }
    m_preview->setLines(r.lines);
}

void RemoveFromLinesWindow::accept()
{
    // The preview text is captured by value. The transform ignores its input text and progress and
    // returns this text as the new document.
    const QString text = m_preview->text();
    runTextOperation(m_window, {.transform = [text](const QString&, const Progress&) { return text; }});
    // The window is closed after the operation runs, which also enables the main window again.
    close();
}

}  // namespace kalmo
