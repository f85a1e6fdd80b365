/*
 * Builds the insert/replace-between window, gathers its controls into BetweenOptions, runs
 * applyBetween on the preview's copy of the lines and, on OK, writes that copy back to the main
 * editor. Four radio modes each enable their own inputs, and three of them also have a sliding
 * option panel; the line-range group narrows which lines take part. Each input change reloads the
 * preview from the editor and, once the mode's texts are filled in, applies the mode to the fresh
 * copy. While the window is open the main window is disabled, and closeEvent enables it again.
 */
#include "textops/ui/BetweenWindow.h"

#include "app/AccessibleNames.h"
#include "app/Dialogs.h"
#include "app/Editor.h"
#include "app/MainWindow.h"
#include "app/WindowPlacement.h"
#include "textops/ui/BetweenPreview.h"
#include "textops/ui/BetweenSlidingPanel.h"
#include "textops/ui/TextOperationFrame.h"

#include <QButtonGroup>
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
#include <QRegularExpression>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace kalmo {

namespace {

// The highest value of every spin box in the window.
constexpr int kSpinMaximum = 99999999;

QSpinBox* spin(const QString& name, int value, const QString& hint, QWidget* parent)
{
    auto* s = new QSpinBox(parent);
    s->setObjectName(name);
    s->setRange(0, kSpinMaximum);
    s->setValue(value);
    s->setToolTip(hint);
    // Only digits can be typed, so a minus sign or a letter is swallowed; arrows and Backspace
    // still pass.
    s->installEventFilter(new TypedKeysFilter(s, QStringLiteral("0123456789")));
    return s;
}

QLineEdit* edit(const QString& name, int maxLength, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    // A length of 0 or less sets no limit, and QLineEdit keeps its own.
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

QComboBox* combo(const QString& name, const QStringList& items, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    return c;
}

QRadioButton* radio(const QString& name, const QString& caption, QWidget* parent)
{
    auto* r = new QRadioButton(caption, parent);
    r->setObjectName(name);
    return r;
}

QToolButton* panelButton(const QString& name, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(QStringLiteral("..."));
    return b;
}

// A check box without caption followed, right beside it, by its clickable label. The caption's
// line breaks become word wrapping, so that it fits its panel at any font size.
QCheckBox* labelledBox(const QString& name, const QString& caption, QGridLayout* grid, int row, QWidget* parent)
{
    auto* box = new QCheckBox(parent);
    box->setObjectName(name);
    // Each line break, together with the spaces around it, becomes one space: "jest\nwiększy"
    // becomes "jest większy", and word wrap then breaks the caption to fit.
    auto* label = new ToggleLabel(QString(caption).replace(QRegularExpression(QStringLiteral(" *\\n *")), QStringLiteral(" ")),
                                  box, parent);
    label->setWordWrap(true);
    auto* line = new QHBoxLayout;
    // Aligned to the top, the box stands level with the first line of a label that wraps.
    line->addWidget(box, 0, Qt::AlignTop);
    line->addWidget(label, 1);
    grid->addLayout(line, row, 0, 1, 2);
    return box;
}

QCheckBox* box(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QCheckBox(caption, parent);
    b->setObjectName(name);
    return b;
}

QPushButton* button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // With auto-default off, no button becomes the default when it gets focus, so pressing Enter
    // in a field presses none of them.
    b->setAutoDefault(false);
    return b;
}

// Directions in the order of the drop-downs.
BetweenDirection positionDirection(int index)
{
    // Drop-down indexes 0 to 3 map to ToEnd, ToStart, Left and Right; the clamp turns index −1 (no
    // item chosen) into ToEnd.
    static const BetweenDirection order[] = {BetweenDirection::ToEnd, BetweenDirection::ToStart,
                                             BetweenDirection::Left, BetweenDirection::Right};
    return order[std::clamp(index, 0, 3)];
}

BetweenDirection stringDirection(int index)
{
    // This drop-down has no "w lewo", so its index 2 maps to Right.
    static const BetweenDirection order[] = {BetweenDirection::ToEnd, BetweenDirection::ToStart,
                                             BetweenDirection::Right};
    return order[std::clamp(index, 0, 2)];
}

}  // namespace

// No parent and the Qt::Window flag make it a top-level window.
BetweenWindow::BetweenWindow(MainWindow& window) : QWidget(nullptr, Qt::Window), m_window(window)
{
    setObjectName(QStringLiteral("Tf_WstawPomiedzy"));
    setWindowTitle(QStringLiteral("Wstaw (zastąp) tekst ..."));
    build();
    connectLivePreview();
    // Fills the sample field before anything has been typed.
    m_sample->setText(betweenSample({}, true));
}

BetweenWindow::~BetweenWindow() = default;

void BetweenWindow::build()
{
    auto* root = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    root->addLayout(left, 0);
    // Added with stretch 1, the preview takes all the spare width, and the controls column keeps
    // its natural width.
    m_preview = std::make_unique<BetweenPreview>(this);
    root->addWidget(m_preview->widget(), 1);

    auto* texts = new QGridLayout;
    auto* textLabel = new QLabel(QStringLiteral("Tekst do wstawienia:"), this);
    texts->addWidget(textLabel, 0, 0);
    m_text = edit(QStringLiteral("e_Text"), 0, this);
    textLabel->setBuddy(m_text);
    texts->addWidget(m_text, 0, 1);
    auto* sampleLabel = new QLabel(QStringLiteral("Wstawiany tekst:"), this);
    texts->addWidget(sampleLabel, 1, 0);
    m_sample = edit(QStringLiteral("e_TekstPrzykladowy"), 0, this);
    sampleLabel->setBuddy(m_sample);
    m_sample->setReadOnly(true);
    texts->addWidget(m_sample, 1, 1);
    left->addLayout(texts);

    auto* modes = new QButtonGroup(this);
    // The index serves both as the slot in m_modes and as the button-group id; mode() casts that
    // index to BetweenMode, so rows must be added in enum order.
    auto modeRow = [&](int index, const QString& name, const QString& caption, QList<QWidget*> inputs,
                       QToolButton* panelToggle) {
        m_modes[index] = radio(name, caption, this);
        modes->addButton(m_modes[index], index);
        auto* row = new QHBoxLayout;
        row->addWidget(m_modes[index]);
        for (QWidget* w : inputs)
            row->addWidget(w);
        row->addStretch(1);
        if (panelToggle)
            row->addWidget(panelToggle);
        left->addLayout(row);
        // Tab goes along the row as it reads: the radio button first, then its inputs.
        QWidget* previous = m_modes[index];
        for (QWidget* w : inputs) {
            setTabOrder(previous, w);
            previous = w;
        }
        if (panelToggle)
            setTabOrder(previous, panelToggle);
    };

    // Positions.
    m_start = spin(QStringLiteral("se_ZnakPocz"), 1, QStringLiteral("Indeks początkowy"), this);
    m_end = spin(QStringLiteral("se_ZnakKon"), 2, QStringLiteral("Indeks końcowy"), this);
    auto* positionsToggle = panelButton(QStringLiteral("sb_OpcjePomiedzyNr"), this);
    modeRow(0, QStringLiteral("RadioButton1"), QStringLiteral("pomiędzy znakiem nr ......... znakiem nr"),
            {m_start, m_end}, positionsToggle);
    // 185 is the design height; fullHeight grows past it when the contents need more.
    m_positionsPanel = new SlidingPanel(QStringLiteral("p_PomiedzyNr"), 185, this);
    {
        auto* grid = new QGridLayout(m_positionsPanel);
        m_append = labelledBox(QStringLiteral("cb_Wstawiaj_NaKoncuNR"),
                               QStringLiteral("Jeżeli indeks początkowy jest\nwiększy niż ilość znaków w linii\nto "
                                              "wstawiaj podany tekst na \nkońcu każdej takiej linii"),
                               grid, 0, m_positionsPanel);
        m_reverse = labelledBox(QStringLiteral("cb_Wstawiaj_OdwracajNR"),
                                QStringLiteral("Jeżeli indeks końcowy jest\nmniejszy od początkowego\nto wstawiaj "
                                               "tekst w kolejności\nodwróconej"),
                                grid, 1, m_positionsPanel);
        m_fill = labelledBox(QStringLiteral("cb_Wstawiaj_SpacjeNR"),
                             QStringLiteral("Jeżeli podany tekst do wstawienia\njest krótszy niż różnica indeksów\n"
                                            "początkowego i końcowego\npowstałą lukę wypełnij spacjami"),
                             grid, 2, m_positionsPanel);
    }
    left->addWidget(m_positionsPanel);

    // Strings.
    m_first = edit(QStringLiteral("e_ZnakPocz"), 20, this);
    m_last = edit(QStringLiteral("e_ZnakKon"), 20, this);
    auto* stringsToggle = panelButton(QStringLiteral("sb_OpcjePomiedzyZnak"), this);
    modeRow(1, QStringLiteral("RadioButton2"), QStringLiteral("pomiędzy znakiem ......... a znakiem"), {m_first, m_last},
            stringsToggle);
    m_stringsPanel = new SlidingPanel(QStringLiteral("p_PomiedzyZnakiem"), 91, this);
    {
        auto* grid = new QGridLayout(m_stringsPanel);
        m_bothOrders = labelledBox(QStringLiteral("cb_WstawOdwrotnie"),
                                   QStringLiteral("Zamieniaj tekst znajdujący się \nmiędzy znakami występującymi \nw "
                                                  "dwóch kombinacjach\n(np. A....B i B...A)"),
                                   grid, 0, m_stringsPanel);
        m_stringsMatchCase = box(QStringLiteral("cb_UwzglednijWilekoslLiter_OdZnakuDoZnaku"),
                                 QStringLiteral("Uwzględnij wielkość liter"), m_stringsPanel);
        grid->addWidget(m_stringsMatchCase, 1, 0, 1, 2);
    }
    left->addWidget(m_stringsPanel);

    // From a position.
    m_position = spin(QStringLiteral("se_ZnakNr"), 1, {}, this);
    m_positionDirection = combo(QStringLiteral("cb_ZnakNrLewoPrawo"),
                                {QStringLiteral("do końca"), QStringLiteral("do początku"), QStringLiteral("w lewo"),
                                 QStringLiteral("w prawo")},
                                this);
    modeRow(2, QStringLiteral("RadioButton3"), QStringLiteral("od znaku nr .... do końca(początku) linii"),
            {m_position, m_positionDirection}, nullptr);

    // From a string.
    m_string = edit(QStringLiteral("e_Znak"), 5, this);
    m_stringDirection = combo(QStringLiteral("cb_ZnakLewoPrawo"),
                              {QStringLiteral("do końca"), QStringLiteral("do początku"), QStringLiteral("w prawo")}, this);
    auto* fromStringToggle = panelButton(QStringLiteral("sb_OPcjeOdZnaku"), this);
    modeRow(3, QStringLiteral("RadioButton4"), QStringLiteral("od znaku .... do końca(początku) linii"),
            {m_string, m_stringDirection}, fromStringToggle);
    m_fromStringPanel = new SlidingPanel(QStringLiteral("p_OdZnaku"), 70, this);
    {
        auto* grid = new QGridLayout(m_fromStringPanel);
        m_lastOccurrence = labelledBox(QStringLiteral("cb_OdOstatniego"),
                                       QStringLiteral("Od ostatniego wystąpienia w linii\n(dimyślnie pierwszego)"), grid,
                                       0, m_fromStringPanel);
        m_stringMatchCase = box(QStringLiteral("cb_UwzglednijWielkoscLiter_ZnakNr"),
                                QStringLiteral("Uwzględnij wielkość liter"), m_fromStringPanel);
        grid->addWidget(m_stringMatchCase, 1, 0, 1, 2);
    }
    left->addWidget(m_fromStringPanel);
    // Checked before any signal is connected, so this fires no handler; connectLivePreview ends by
    // calling modeChosen for the initial mode.
    m_modes[0]->setChecked(true);

    // The "..." buttons toggle their own panel and close any other open one.
    connect(positionsToggle, &QToolButton::clicked, this, [this] { openPanelOf(m_positionsPanel, true); });
    connect(stringsToggle, &QToolButton::clicked, this, [this] { openPanelOf(m_stringsPanel, true); });
    connect(fromStringToggle, &QToolButton::clicked, this, [this] { openPanelOf(m_fromStringPanel, true); });

    // Common options.
    m_extraLabel = new QLabel(QStringLiteral("Dodatkowe opcje:"), this);
    m_extraLabel->setObjectName(QStringLiteral("l_DodatkoweOpcje"));
    m_skipEmpty = box(QStringLiteral("cb_PominPuste"), QStringLiteral("Pomiń puste linie"), this);
    m_overwrite = box(QStringLiteral("cb_Zastap"), QStringLiteral("Zastąp tekst"), this);
    // Overwriting is on by default.
    m_overwrite->setChecked(true);
    left->addWidget(m_extraLabel);
    left->addWidget(m_skipEmpty);
    left->addWidget(m_overwrite);

    // Line range.
    auto* range = new QGroupBox(QStringLiteral("Zastosuj do ....."), this);
    auto* rangeGrid = new QGridLayout(range);
    m_allLines = radio(QStringLiteral("rb_WszystkieLinie"), QStringLiteral("wszystkich linii"), range);
    m_fromLine = radio(QStringLiteral("rbLinieGoraDol"), QStringLiteral("od linii ..."), range);
    m_lineSpan = radio(QStringLiteral("rbLinieOdDo"), QStringLiteral("od linii ... do linii"), range);
    m_fromLineNumber = spin(QStringLiteral("se_OdLinii"), 1, {}, range);
    m_fromLineDirection = combo(QStringLiteral("cb_LinieDolGora"), {QStringLiteral("w dół"), QStringLiteral("w górę")}, range);
    m_spanFrom = spin(QStringLiteral("se_LinieOd"), 1, {}, range);
    m_spanTo = spin(QStringLiteral("se_LinieDo"), 2, {}, range);
    rangeGrid->addWidget(m_allLines, 0, 0);
    rangeGrid->addWidget(m_fromLine, 1, 0);
    rangeGrid->addWidget(m_fromLineNumber, 1, 1);
    rangeGrid->addWidget(m_fromLineDirection, 1, 2);
    rangeGrid->addWidget(m_lineSpan, 2, 0);
    rangeGrid->addWidget(m_spanFrom, 2, 1);
    rangeGrid->addWidget(m_spanTo, 2, 2);
    // Row by row, as the range reads.
    setTabOrder(m_fromLine, m_fromLineNumber);
    setTabOrder(m_fromLineNumber, m_fromLineDirection);
    setTabOrder(m_fromLineDirection, m_lineSpan);
    setTabOrder(m_lineSpan, m_spanFrom);
    setTabOrder(m_spanFrom, m_spanTo);
    m_allLines->setChecked(true);
    left->addWidget(range);

    auto* buttons = new QHBoxLayout;
    auto* previewButton = button(QStringLiteral("bb_Podglad"), QStringLiteral("&Podgląd"), this);
    auto* refresh = button(QStringLiteral("BitBtn3"), QStringLiteral("&Odświerz"), this);
    auto* ok = button(QStringLiteral("BitBtn4"), QStringLiteral("OK"), this);
    auto* cancel = button(QStringLiteral("BitBtn2"), QStringLiteral("Anuluj"), this);
    buttons->addWidget(previewButton);
    buttons->addWidget(refresh);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    left->addLayout(buttons);
    left->addStretch(1);

    // Podgląd applies the mode to the copy as it stands, so a second press applies it on top of
    // the first; Odświerz brings the untouched copy back.
    connect(previewButton, &QPushButton::clicked, this, [this] { applyMode(); });
    connect(refresh, &QPushButton::clicked, this, [this] { reloadPreview(); });
    // OK writes the preview's text back and closes the window.
    connect(ok, &QPushButton::clicked, this, [this] { accept(); });
    connect(cancel, &QPushButton::clicked, this, [this] { close(); });
    // The inputs stand inside the sentences of their radio buttons.
    nameControls(this, {
        {"se_ZnakPocz", "Indeks początkowy"},
        {"se_ZnakKon", "Indeks końcowy"},
        {"sb_OpcjePomiedzyNr", "Opcje wstawiania pomiędzy znakami o numerach"},
        {"e_ZnakPocz", "Znak początkowy"},
        {"e_ZnakKon", "Znak końcowy"},
        {"sb_OpcjePomiedzyZnak", "Opcje wstawiania pomiędzy znakami"},
        {"se_ZnakNr", "Numer znaku"},
        {"cb_ZnakNrLewoPrawo", "Kierunek od znaku o numerze"},
        {"e_Znak", "Znak"},
        {"cb_ZnakLewoPrawo", "Kierunek od znaku"},
        {"sb_OPcjeOdZnaku", "Opcje wstawiania od znaku"},
        {"se_OdLinii", "Od linii"},
        {"cb_LinieDolGora", "Kierunek"},
        {"se_LinieOd", "Od linii"},
        {"se_LinieDo", "Do linii"},
    });
    resize(900, 600);
}

void BetweenWindow::connectLivePreview()
{
    auto live = [this] { livePreview(); };
    connect(m_text, &QLineEdit::textChanged, this, [this](const QString& t) {
        // The sample follows the typed text before the preview is redone.
        m_sample->setText(betweenSample(t, false));
        livePreview();
    });
    for (QLineEdit* e : {m_first, m_last, m_string})
        connect(e, &QLineEdit::textChanged, this, live);
    for (QSpinBox* s : {m_end, m_position, m_fromLineNumber})
        connect(s, qOverload<int>(&QSpinBox::valueChanged), this, live);
    connect(m_start, qOverload<int>(&QSpinBox::valueChanged), this, [this](int value) {
        // With m_end's signals blocked, the start's change runs livePreview only once. Example: a
        // start of 5 sets the end to 6.
        const QSignalBlocker block(m_end);
        m_end->setValue(value + 1);
        livePreview();
    });
    // A span end below its start moves to start + 1; blocking m_spanTo keeps this from calling the
    // handler again.
    auto keepSpanOrder = [this] {
        if (m_spanTo->value() < m_spanFrom->value()) {
            const QSignalBlocker block(m_spanTo);
            m_spanTo->setValue(m_spanFrom->value() + 1);
        }
        livePreview();
    };
    connect(m_spanFrom, qOverload<int>(&QSpinBox::valueChanged), this, keepSpanOrder);
    connect(m_spanTo, qOverload<int>(&QSpinBox::valueChanged), this, keepSpanOrder);
    for (QComboBox* c : {m_positionDirection, m_stringDirection, m_fromLineDirection})
        connect(c, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
            // A direction change can show or hide the overwrite option (string mode going right),
            // so visibility is worked out again first.
            updateOptionVisibility();
            livePreview();
        });
    for (QCheckBox* c : {m_append, m_reverse, m_fill, m_bothOrders, m_stringsMatchCase, m_lastOccurrence,
                         m_stringMatchCase, m_skipEmpty, m_overwrite})
        connect(c, &QCheckBox::toggled, this, live);
    for (QRadioButton* r : m_modes)
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            // toggled fires for the button that turns off as well as the one that turns on; acting
            // only on "on" runs modeChosen once per switch.
            if (on)
                modeChosen();
        });
    for (QRadioButton* r : {m_allLines, m_fromLine, m_lineSpan})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            // Enabled states follow every toggle, but the preview is redone only for the newly
            // checked range.
            m_fromLineNumber->setEnabled(m_fromLine->isChecked());
            m_fromLineDirection->setEnabled(m_fromLine->isChecked());
            m_spanFrom->setEnabled(m_lineSpan->isChecked());
            m_spanTo->setEnabled(m_lineSpan->isChecked());
            if (on)
                livePreview();
        });
    // All lines is checked and no toggle has fired yet, so the inputs of the other two ranges
    // start disabled here.
    m_fromLineNumber->setEnabled(false);
    m_fromLineDirection->setEnabled(false);
    m_spanFrom->setEnabled(false);
    m_spanTo->setEnabled(false);
    // Sets the enabled inputs for the first mode; the window is still hidden, so no panel slides
    // and livePreview returns at once.
    modeChosen();
}

BetweenMode BetweenWindow::mode() const
{
    // Returns the first checked button's index as the mode, falling back to Positions when none is
    // checked.
    for (int i = 0; i < 4; ++i)
        if (m_modes[i]->isChecked())
            return static_cast<BetweenMode>(i);
    return BetweenMode::Positions;
}

BetweenOptions BetweenWindow::options() const
{
    BetweenOptions o;
    o.mode = mode();
    // The first mode builds its own W from T; the others insert the sample field's text.
    o.text = o.mode == BetweenMode::Positions || m_text->text().isEmpty() ? m_text->text() : m_sample->text();
    o.start = m_start->value();
    o.end = m_end->value();
    o.append = m_append->isChecked();
    o.reverse = m_reverse->isChecked();
    o.fill = m_fill->isChecked();
    o.first = m_first->text();
    o.last = m_last->text();
    o.bothOrders = m_bothOrders->isChecked();
    o.stringsMatchCase = m_stringsMatchCase->isChecked();
    o.position = m_position->value();
    o.positionDirection = positionDirection(m_positionDirection->currentIndex());
    o.string = m_string->text();
    o.stringDirection = stringDirection(m_stringDirection->currentIndex());
    o.lastOccurrence = m_lastOccurrence->isChecked();
    o.stringMatchCase = m_stringMatchCase->isChecked();
    o.overwrite = m_overwrite->isChecked();
    o.skipEmpty = m_skipEmpty->isChecked();
    // With All lines checked, o.range keeps its default.
    if (m_fromLine->isChecked())
        o.range = {BetweenLineRange::From, m_fromLineNumber->value(), m_fromLineDirection->currentIndex() == 1};
    else if (m_lineSpan->isChecked())
        o.range = {BetweenLineRange::FromTo, m_spanFrom->value(), false, m_spanTo->value()};
    return o;
}

void BetweenWindow::open()
{
    Editor& editor = m_window.editor();
    if (editor.isReadOnly())
        return;
    // The main window stays disabled until closeEvent enables it again.
    m_window.setEnabled(false);
    const int count = editor.lineCount();
    // A value beyond its new maximum starts again from the beginning.
    const QSignalBlocker b1(m_fromLineNumber), b2(m_spanFrom), b3(m_spanTo);
    // Checked before setMaximum, which clamps the value and so would hide that it was too large.
    // Example: 10 lines, a span start of 12 and a span end of 15 reset to 1 and 2.
    const bool resetFrom = m_fromLineNumber->value() > count;
    const bool resetSpanFrom = m_spanFrom->value() > count - 1;
    const bool resetSpanTo = m_spanTo->value() > count;
    m_fromLineNumber->setMaximum(count);
    // The span start stops one line short of the last, leaving room for an end line; max keeps the
    // maximum at 0 for an empty count.
    m_spanFrom->setMaximum(std::max(count - 1, 0));
    m_spanTo->setMaximum(count);
    if (resetFrom)
        m_fromLineNumber->setValue(1);
    if (resetSpanFrom)
        m_spanFrom->setValue(1);
    if (resetSpanTo)
        m_spanTo->setValue(m_spanFrom->value() + 1);
    {
        // Each opening resets the directions to "do końca", "do początku" and "w dół", with
        // signals blocked.
        const QSignalBlocker d1(m_positionDirection), d2(m_stringDirection), d3(m_fromLineDirection);
        m_positionDirection->setCurrentIndex(0);
        m_stringDirection->setCurrentIndex(1);
        m_fromLineDirection->setCurrentIndex(0);
    }
    // With nothing typed, the sample field shows again what it showed before anything was typed.
    if (m_text->text().isEmpty())
        m_sample->setText(betweenSample({}, true));
    // The copy is taken afresh from the editor at every opening, since the text may have changed
    // since the last one.
    reloadPreview();
    // Centred only when not already visible, so an open window stays where the user left it.
    if (!isVisible())
        centreOnScreen(this, &m_window);
    show();
    raise();
    activateWindow();
}

void BetweenWindow::showEvent(QShowEvent* event)
{
    // On showing, the current mode's panel is set open at once and the others shut, without
    // sliding.
    m_positionsPanel->setOpenNow(mode() == BetweenMode::Positions);
    m_stringsPanel->setOpenNow(mode() == BetweenMode::Strings);
    m_fromStringPanel->setOpenNow(mode() == BetweenMode::FromString);
    updateOptionVisibility();
    QWidget::showEvent(event);
}

void BetweenWindow::closeEvent(QCloseEvent* event)
{
    // Runs for every way of closing (Escape, Anuluj, OK, the title bar), so the main window is
    // always enabled again.
    m_window.setEnabled(true);
    QWidget::closeEvent(event);
}

void BetweenWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void BetweenWindow::reloadPreview()
{
    m_preview->reload(m_window.editor());
}

bool BetweenWindow::applyMode()
{
    // Works on the preview's current lines, not on the editor's text.
    const BetweenResult r = applyBetween(m_preview->lines(), options());
    if (!r.ok()) {
        // On an error the preview and the sample stay as they were.
        dialogs().error(this, betweenErrorMessage(r.error));
        return false;
    }
    // Only the Positions mode takes its sample from the result; the other modes insert the sample
    // field's text.
    if (mode() == BetweenMode::Positions)
        m_sample->setText(r.sample);
    m_preview->setLines(r.lines);
    return true;
}

void BetweenWindow::livePreview()
{
    // A hidden window does nothing; this covers the calls made while the window is being built.
    if (!isVisible())
        return;
    // Reloads first, so each live preview shows one application on a fresh copy; with an empty
    // text, the untouched copy is shown.
    reloadPreview();
    if (m_text->text().isEmpty())
        return;
    if (mode() == BetweenMode::Strings && (m_first->text().isEmpty() || m_last->text().isEmpty()))
        return;
    if (mode() == BetweenMode::FromString && m_string->text().isEmpty())
        return;
    applyMode();
}

void BetweenWindow::modeChosen()
{
    const BetweenMode m = mode();
    m_start->setEnabled(m == BetweenMode::Positions);
    m_end->setEnabled(m == BetweenMode::Positions);
    m_first->setEnabled(m == BetweenMode::Strings);
    m_last->setEnabled(m == BetweenMode::Strings);
    m_position->setEnabled(m == BetweenMode::FromPosition);
    m_positionDirection->setEnabled(m == BetweenMode::FromPosition);
    m_string->setEnabled(m == BetweenMode::FromString);
    m_stringDirection->setEnabled(m == BetweenMode::FromString);
    // FromPosition has no panel; nullptr makes openPanelOf close every open one.
    SlidingPanel* panel = m == BetweenMode::Positions ? m_positionsPanel
                          : m == BetweenMode::Strings ? m_stringsPanel
                          : m == BetweenMode::FromString ? m_fromStringPanel
                                                         : nullptr;
    // While hidden, panels are left alone; showEvent sets them without sliding.
    if (isVisible())
        openPanelOf(panel, false);
    updateOptionVisibility();
    livePreview();
}

void BetweenWindow::openPanelOf(SlidingPanel* panel, bool toggle)
{
    // The chosen panel is toggled, or else opened when shut; every other open panel closes.
    for (SlidingPanel* p : {m_positionsPanel, m_stringsPanel, m_fromStringPanel}) {
        if (p == panel && toggle)
            p->toggle();
        else if (p == panel && !p->isOpen())
            p->open();
        else if (p != panel && p->isOpen())
            p->close();
    }
}

void BetweenWindow::updateOptionVisibility()
{
    const BetweenMode m = mode();
    // Skip-empty is offered only in the two position modes, and overwrite only when going right
    // from a string; the heading shows when either does.
    const bool skipShown = m == BetweenMode::Positions || m == BetweenMode::FromPosition;
    const bool overwriteShown =
        m == BetweenMode::FromString && stringDirection(m_stringDirection->currentIndex()) == BetweenDirection::Right;
    m_skipEmpty->setVisible(skipShown);
    m_overwrite->setVisible(overwriteShown);
    m_extraLabel->setVisible(skipShown || overwriteShown);
}

void BetweenWindow::accept()
{
    // Captured before the window closes; the transform ignores the text it is given and returns
    // this copy as it stood when OK was pressed.
    const QString text = m_preview->text();
    runTextOperation(m_window, {.transform = [text](const QString&, const Progress&) { return text; }});
    close();
}

}  // namespace kalmo
