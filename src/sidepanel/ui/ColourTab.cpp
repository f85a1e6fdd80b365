/*
 * Builds the HTML colour tab: a palette combo, six hexadecimal digit combos, the current value
 * with a painted sample, a scrolling column of swatches and an insert button. Choosing a palette,
 * or editing a digit while the defining palette is chosen, runs choosePalette. It reads the six
 * digits, sets the value when defining, and hands the palette's swatch values to SwatchColumn. The
 * column paints its rows itself and reports clicks, double-clicks and keys back through
 * clickSwatch and doubleClickSwatch, which set the value and may insert it at the editor's caret.
 * The random generator is seeded from the clock at construction and is passed to every swatch
 * build.
 */
#include "sidepanel/ui/ColourTab.h"

#include "app/Editor.h"
#include "sidepanel/ui/PanelList.h"

#include <Qsci/qsciscintilla.h>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>

namespace kalmo
{

// The swatches of a palette painted as one column of 32-pixel rows (not one widget each).
class SwatchColumn : public QWidget
{
public:
    // Height of one swatch row in pixels: row i covers y from i*32 to i*32+31, which indexAt,
    // paintEvent and the scrolling in choose all rely on.
    static constexpr int kRow = 32;
    // Keeps a reference to the tab, which owns the column through its scroll area and must outlive
    // it.
    explicit SwatchColumn(ColourTab& tab)
        : m_tab(tab)
    {
        setObjectName(QStringLiteral("SwatchColumn"));
        setMinimumWidth(40);
        // Strong focus lets both Tab and a click give the column the keyboard, which keyPressEvent
        // needs.
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(kName);
    }
    // New values forget the chosen row and the spoken value, so no old index can point past a
    // shorter palette.
    void setValues(const QStringList& values)
    {
        m_current = -1;
        setAccessibleName(kName);
        m_values = values;
        m_colours.clear();
        for (const QString& v : values)
            m_colours << palettes::colourOf(v);
        // The fixed height makes the scroll range match the rows, e.g. 10 values give 320 pixels;
        // an empty palette still gets 1 pixel.
        setFixedHeight(qMax(1, static_cast<int>(values.size()) * kRow));
        update();
    }
    const QStringList& values() const { return m_values; }
    // Maps a y coordinate to a row, or -1 above the top or below the last row: with three values,
    // y 70 gives row 2 and y 100 gives -1.
    int indexAt(int y) const { return y < 0 ? -1 : y / kRow < m_values.size() ? y / kRow : -1; }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter p(this);
        // Only the rows the dirty rectangle touches are filled: a rectangle from y 40 to 100
        // paints rows 1 to 3, clamped to the rows that exist.
        const int first = qMax(0, event->rect().top() / kRow);
        const int last = qMin(static_cast<int>(m_values.size()) - 1, event->rect().bottom() / kRow);
        for (int i = first; i <= last; ++i)
            p.fillRect(0, i * kRow, width(), kRow, m_colours.at(i));
        // The focus mark is drawn only while the column has focus, which is why gaining and losing
        // focus repaint.
        if (hasFocus() && m_current >= 0) {
            // Two rings, so that the mark shows on a swatch of the highlight's own colour too.
            const QRect r = QRect(0, m_current * kRow, width(), kRow);
            p.setPen(QPen(palette().color(QPalette::Highlight), 3));
            p.drawRect(r.adjusted(1, 1, -2, -2));
            p.setPen(QPen(palette().color(QPalette::HighlightedText), 1));
            p.drawRect(r.adjusted(3, 3, -4, -4));
        }
    }
    // Without a mouse: the arrows, Page Up/Down, Home and End choose a swatch, Enter inserts it.
    // A screen reader hears the chosen value as the column's name.
    void keyPressEvent(QKeyEvent* event) override
    {
        const int last = static_cast<int>(m_values.size()) - 1;
        // A page is the number of whole rows visible, at least one; e.g. 200 visible pixels make a
        // page of 6.
        const int page = qMax(1, visibleRegion().boundingRect().height() / kRow);
        int to = m_current;
        switch (event->key()) {
        // With nothing chosen (-1), Up, Down and Page Down all land on row 0 instead of moving off
        // the list.
        case Qt::Key_Up: to = qMax(0, m_current - 1); break;
        case Qt::Key_Down: to = m_current + 1; break;
        case Qt::Key_PageUp: to = qMax(0, m_current - page); break;
        case Qt::Key_PageDown: to = m_current < 0 ? 0 : m_current + page; break;
        case Qt::Key_Home: to = 0; break;
        case Qt::Key_End: to = last; break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (m_current >= 0)
                m_tab.doubleClickSwatch(m_current);
            return;
        // Other keys go to QWidget, so Tab and shortcuts keep working.
        default: QWidget::keyPressEvent(event); return;
        }
        // An empty palette leaves nothing to choose; otherwise the target is capped at the last
        // row, so Down on the last row stays there.
        if (last >= 0)
            choose(qMin(to, last));
    }
    // Focus changes repaint so the rings appear and disappear.
    void focusInEvent(QFocusEvent* event) override
    {
        QWidget::focusInEvent(event);
        update();
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QWidget::focusOutEvent(event);
        update();
    }
    // A click below the last row is ignored.
    void mousePressEvent(QMouseEvent* event) override
    {
        const int i = indexAt(event->pos().y());
        if (i >= 0)
            choose(i);
    }
    // A double-click goes straight to the tab, which sets the value and inserts it.
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        const int i = indexAt(event->pos().y());
        if (i >= 0)
            m_tab.doubleClickSwatch(i);
    }

private:
    // Base accessible name; choose appends the chosen value to it.
    static inline const QString kName = QStringLiteral("Odcienie");

    // Every choice, by mouse or key, passes through here: the tab's value follows, the accessible
    // name carries the value, and the row is scrolled into view.
    void choose(int index)
    {
        m_current = index;
        m_tab.clickSwatch(index);
        setAccessibleName(kName + QStringLiteral(": ") + m_values.at(index));
        // The column sits in the scroll area's viewport, so the area is its grandparent; the view
        // is asked to show the row's middle with one row of margin, and scrolling is skipped when
        // the cast yields null.
        if (auto* area = qobject_cast<QScrollArea*>(parentWidget() ? parentWidget()->parentWidget() : nullptr))
            area->ensureVisible(0, index * kRow + kRow / 2, 0, kRow);
        update();
    }

    ColourTab& m_tab;
    QStringList m_values;
    QList<QColor> m_colours;
    // Chosen row, -1 when none.
    int m_current = -1;
};

ColourTab::ColourTab(Editor& editor, QWidget* parent)
    : QWidget(parent)
    , m_editor(editor)
    , m_random(static_cast<quint32>(QDateTime::currentMSecsSinceEpoch()))
{
    setObjectName(QStringLiteral("ts_ColorHTML"));
    // The grid has six columns: most rows span all six, while the value and sample rows split them
    // three and three.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    auto* paletteLabel = new QLabel(QStringLiteral("Wybierz paletę:"), this);
    grid->addWidget(paletteLabel, 0, 0, 1, 6);
    m_palettes = new QComboBox(this);
    m_palettes->setObjectName(QStringLiteral("cb_Palety"));
    paletteLabel->setBuddy(m_palettes);
    m_palettes->addItems(palettes::names());
    grid->addWidget(m_palettes, 1, 0, 1, 6);
    grid->addWidget(new QLabel(QStringLiteral("Definicja:"), this), 2, 0, 1, 6);
    // The sixteen digits offered in each combo's list, in upper case.
    QStringList hexDigits;
    for (QChar c : QStringLiteral("0123456789ABCDEF"))
        hexDigits << QString(c);
    // Six combos wide enough for their digit do not fit one row of a narrow panel: one row for
    // each of red, green and blue, two digits each.
    auto* digits = new QGridLayout;
    digits->setContentsMargins(0, 0, 0, 0);
    // Columns 1 and 2 share the spare width equally; column 0 keeps just the channel letter.
    digits->setColumnStretch(1, 1);
    digits->setColumnStretch(2, 1);
    grid->addLayout(digits, 3, 0, 1, 6);
    for (int pair = 0; pair < 3; ++pair)
        digits->addWidget(new QLabel(QString(QLatin1Char("RGB"[pair])), this), pair, 0);
    // Combo i sits at row i / 2 and column 1 + i % 2: i = 3 is green's second digit at row 1,
    // column 2; m_digits keeps the same order, which choosePalette passes on.
    for (int i = 0; i < 6; ++i) {
        auto* combo = new QComboBox(this);
        combo->setObjectName(QStringLiteral("cb_Kolory_%1").arg(i + 1));
        static const char* const channels[] = { "Czerwony", "Zielony", "Niebieski" };
        combo->setAccessibleName(QString::fromLatin1(channels[i / 2])
            + (i % 2 == 0 ? QStringLiteral(", pierwsza cyfra") : QStringLiteral(", druga cyfra")));
        combo->setEditable(true);
        // NoInsert keeps typed digits out of the combo's list.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(hexDigits);
        // Room for two characters: the edit's own margins take about one.
        combo->setMinimumContentsLength(2);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // One hexadecimal digit, either case; an empty combo reads as "0".
        combo->lineEdit()->setMaxLength(1);
        combo->lineEdit()->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Fa-f]?")), combo));
        m_digits[static_cast<size_t>(i)] = combo;
        digits->addWidget(combo, i / 2, 1 + i % 2);
        // Editing a digit rebuilds only while the defining palette is chosen; for any other
        // palette choosePalette has disabled the combos.
        connect(combo, &QComboBox::currentTextChanged, this, [this] {
            if (m_palettes->currentText() == palettes::defineName())
                choosePalette();
        });
    }
    grid->addWidget(new QLabel(QStringLiteral("Wartość:"), this), 4, 0, 1, 3);
    m_value = new QLabel(this);
    m_value->setObjectName(QStringLiteral("l_WartoscKoloru"));
    QFont bold = m_value->font();
    bold.setBold(true);
    m_value->setFont(bold);
    grid->addWidget(m_value, 4, 3, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Próbka:"), this), 5, 0, 1, 3);
    m_sample = new QWidget(this);
    m_sample->setObjectName(QStringLiteral("p_Probka"));
    m_sample->setAutoFillBackground(true);
    m_sample->setMinimumHeight(24);
    grid->addWidget(m_sample, 5, 3, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Odcienie:"), this), 6, 0, 1, 6);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("sb_Paleta"));
    // The swatches take the focus themselves.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // Resizable lets the column take the viewport's width, while its fixed height still sets the
    // scroll range.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_column = new SwatchColumn(*this);
    m_scroll->setWidget(m_column);
    grid->addWidget(m_scroll, 7, 0, 1, 6);
    // Row 7 takes all spare height, so the swatches grow with the panel.
    grid->setRowStretch(7, 1);
    m_insert = new QPushButton(QStringLiteral("Wstaw"), this);
    m_insert->setObjectName(QStringLiteral("sb_WstawKolor"));
    grid->addWidget(m_insert, 8, 0, 1, 6);
    connect(m_palettes, &QComboBox::currentTextChanged, this, &ColourTab::choosePalette);
    connect(m_insert, &QPushButton::clicked, this, &ColourTab::insertValue);
    // The tab starts as reset leaves it: the defining palette with every digit at 0.
    reset();
}

// Signals are blocked while the palette and digits are set, so choosePalette runs once at the end
// rather than once per change; it then replaces the black value set just before with the value
// defined by the six digits.
void ColourTab::reset()
{
    {
        const QSignalBlocker block(m_palettes);
        m_palettes->setCurrentText(palettes::defineName());
    }
    for (QComboBox* c : m_digits) {
        const QSignalBlocker block(c);
        c->setCurrentText(QStringLiteral("0"));
    }
    setValue(QStringLiteral("#000000"));
    choosePalette();
}

QString ColourTab::value() const
{
    return m_value->text();
}

// The swatch values as last given to the column.
QStringList ColourTab::swatches() const
{
    return m_column->values();
}

// The label shows the text as given, and the sample's window colour comes from palettes::colourOf;
// the sample's auto-filled background makes that colour show.
void ColourTab::setValue(const QString& value)
{
    m_value->setText(value);
    QPalette p = m_sample->palette();
    p.setColor(QPalette::Window, palettes::colourOf(value));
    m_sample->setPalette(p);
}

void ColourTab::choosePalette()
{
    const QString name = m_palettes->currentText();
    const bool define = name == palettes::defineName();
    palettes::Digits digits;
    // Each combo is enabled only for the defining palette; an empty combo counts as "0", so a
    // cleared digit never leaves a gap in the six.
    for (size_t i = 0; i < 6; ++i) {
        m_digits[i]->setEnabled(define);
        const QString t = m_digits[i]->currentText();
        digits[i] = t.isEmpty() ? QStringLiteral("0") : t;
    }
    // Only the defining palette changes the value here; other palettes leave it until a swatch is
    // clicked.
    if (define)
        setValue(palettes::definedValue(digits));
    // The column gets new values every time, which also clears its chosen row.
    m_column->setValues(palettes::swatches(name, digits, m_random));
}

void ColourTab::clickSwatch(int index)
{
    // Indices outside the column's values are ignored.
    if (index >= 0 && index < m_column->values().size())
        setValue(m_column->values().at(index));
}

void ColourTab::doubleClickSwatch(int index)
{
    clickSwatch(index);
    // The button's enabled state gates the insertion, so a disabled button also blocks
    // double-click and Enter.
    if (m_insert->isEnabled())
        insertValue();
}

void ColourTab::insertValue()
{
    // Focus moves to the editor before the insertion, so the text lands at the editor's caret and
    // typing can go on at once.
    m_editor.widget()->setFocus();
    insertAtCaret(m_editor, value());
}

} // namespace kalmo
