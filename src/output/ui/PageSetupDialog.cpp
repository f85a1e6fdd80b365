/*
 * Edits a print job's margins, print options and header and footer bands in a two-tab dialog.
 * Callers fill it with load() and read it back with store(); both pass through widgets only. A
 * unit switch passes through a PrintMargins scratch copy, whose setUnit sits between reading the
 * typed values and writing them back. Margin fields are checked as the user types and can offer to
 * enlarge the top or bottom margin when the header or footer would reach into the text. Each band
 * has three rich-text boxes whose lines become HeaderFooterItem entries. A toolbar inserts macros
 * or restyles the caret's line in whichever box last had focus.
 */
#include "output/ui/PageSetupDialog.h"

#include "app/Dialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace kalmo::output
{

namespace
{

// One row per margin field: the field, the line edit's object name, its label with an accelerator,
// and the text the field falls back to after an invalid entry.
struct FieldRow {
    MarginField field;
    const char* name;
    const char* label;
    const char* reset;
};

// In the order the dialog stores them.
const FieldRow kFieldRows[kMarginFieldCount] = {
    { MarginField::Left, "EditLeft", "&Lewy:", "25" },
    { MarginField::Right, "EditRight", "&Prawy:", "15" },
    { MarginField::Top, "EditTop", "&Górny:", "25" },
    { MarginField::Bottom, "EditBottom", "&Dolny:", "25" },
    { MarginField::Gutter, "EditGutter", "Ma&rgines na oprawę:", "0" },
    { MarginField::Header, "EditHeader", "Nagłó&wek:", "15" },
    { MarginField::Footer, "EditFooter", "&Stopka:", "15" },
    { MarginField::LeftHFTextIndent, "EditLeftHFTextIndent", "Nagłówek od l&ewej:", "2" },
    { MarginField::RightHFTextIndent, "EditRightHFTextIndent", "Nagłówek &od prawej:", "2" },
    { MarginField::HFInternalMargin, "EditHFInternalMargin", "N&agłówek od dołu:", "0,5" },
};

// The table is indexed by the field's numeric value, so row i must hold the field whose value is
// i. For example, rowOf(MarginField::Gutter) reads the row at index 4 only because Gutter is fifth
// in the table.
const FieldRow& rowOf(MarginField f)
{
    return kFieldRows[static_cast<int>(f)];
}

// Shown when a margin is exactly 0.
const char* zeroWarning(MarginField f)
{
    // Only the four page edges warn at zero. Gutter, header, footer and the indents return null,
    // so fieldEdited shows nothing for them.
    switch (f) {
    case MarginField::Left:
        return "Drukowany tekst będzie zaczynał się bezpośrednio od lewego brzegu strony bez żadnego odstępu od "
               "krawędzi kartki, czy na pewno chcesz pozostawić taki margines ???";
    case MarginField::Right:
        return "Drukowany tekst będzie kończył się bezpośrednio na prawym brzegu strony bez żadnego odstępu od "
               "krawędzi kartki, czy na pewno chcesz pozostawić taki margines ???";
    case MarginField::Top:
        return "Drukowany tekst będzie zaczynał się bezpośrednio od górnego brzegu strony bez żadnego odstępu od "
               "krawędzi kartki, czy na pewno chcesz pozostawić taki margines ???";
    case MarginField::Bottom:
        return "Drukowany tekst będzie kończył się bezpośrednio na dolnym brzegu strony bez żadnego odstępu od "
               "krawędzi kartki, czy na pewno chcesz pozostawić taki margines ???";
    default:
        return nullptr;
    }
}

// The caption is read as UTF-8 for its Polish letters, and the name as Latin-1.
QCheckBox* check(const char* name, const char* caption, QWidget* parent)
{
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// Rich text lets each line carry its own font. No wrapping means each visible line is one block,
// and storeBand turns each block into one item.
QTextEdit* headerBox(const char* name, QWidget* parent)
{
    auto* box = new QTextEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setAcceptRichText(true);
    box->setLineWrapMode(QTextEdit::NoWrap);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setMinimumHeight(70);
    // Tab goes on to the next control rather than into the text.
    box->setTabChangesFocus(true);
    return box;
}

/// The font a box reports for a whole line: the attributes of its first character.
QFont lineFont(const QTextBlock& block)
{
    // A block's length counts its closing separator, so a length above 1 means the line has text.
    // The cursor then steps past the first character, so the format read is that character's. An
    // empty line is read at its start.
    QTextCursor c(block);
    if (block.length() > 1)
        c.movePosition(QTextCursor::NextCharacter);
    return c.charFormat().font();
}

} // namespace

PageSetupDialog::PageSetupDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TPageSetupDlg"));
    setWindowTitle(QStringLiteral("Ustawienia strony"));
    m_pages = new QTabWidget(this);
    m_pages->addTab(buildMarginsPage(), QStringLiteral("&Marginesy i opcje"));
    m_pages->addTab(buildHeaderFooterPage(), QStringLiteral("&Nagłówek i stopka"));
    // Switching tabs re-runs updateActions, so the toolbar is disabled whenever its box no longer
    // has focus.
    connect(m_pages, &QTabWidget::currentChanged, this, &PageSetupDialog::updateActions);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Anuluj"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    auto* preview = new QPushButton(QStringLiteral("Podgląd wydruku"), this);
    preview->setObjectName(QStringLiteral("PreviewBtn"));
    auto* defaults = new QPushButton(QStringLiteral("Przywróć domyślne"), this);
    defaults->setObjectName(QStringLiteral("DefaultsBtn"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // onPreview is an optional callback. With none set, the button does nothing, and either way
    // the dialog stays open.
    connect(preview, &QPushButton::clicked, this, [this] {
        if (onPreview)
            onPreview();
    });
    connect(defaults, &QPushButton::clicked, this, &PageSetupDialog::restoreDefaults);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(preview);
    buttons->addWidget(defaults);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    // Tab order runs through the buttons as Preview, Defaults, OK, Cancel.
    QWidget::setTabOrder(preview, defaults);
    QWidget::setTabOrder(defaults, ok);
    QWidget::setTabOrder(ok, cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(buttons);
    // The toolbar follows the focus from control to control.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // The signal is application-wide, so focus moving inside other windows is ignored. The
        // connection's context is this dialog, so it ends when the dialog is destroyed.
        if (!now || now->window() != this)
            return;
        // m_lastBox changes only when the focus lands in one of the six boxes or a child widget of
        // one. Focusing a check box keeps the last box, but updateActions then disables the
        // toolbar because that box lacks focus.
        for (Band* band : { &m_header, &m_footer })
            for (QTextEdit* box : band->boxes)
                if (box == now || box->isAncestorOf(now))
                    m_lastBox = box;
        updateActions();
    });
}

QWidget* PageSetupDialog::buildMarginsPage()
{
    auto* page = new QWidget;
    // Row 0 holds the unit chooser. The ten fields fill two columns of five below it, each column
    // a label and an edit.
    auto* form = new QGridLayout(page);
    m_units = new QComboBox(page);
    m_units->setObjectName(QStringLiteral("CBUnits"));
    m_units->addItems(marginUnitNames());
    auto* unitLabel = new QLabel(QStringLiteral("&Jednostka:"), page);
    unitLabel->setBuddy(m_units);
    form->addWidget(unitLabel, 0, 0);
    form->addWidget(m_units, 0, 1);
    // activated fires only for the user's choice. The setCurrentIndex call in writeFields
    // therefore does not re-enter unitChosen.
    connect(m_units, qOverload<int>(&QComboBox::activated), this, &PageSetupDialog::unitChosen);
    for (int i = 0; i < kMarginFieldCount; ++i) {
        const FieldRow& row = kFieldRows[i];
        auto* edit = new QLineEdit(page);
        edit->setObjectName(QString::fromLatin1(row.name));
        auto* label = new QLabel(QString::fromUtf8(row.label), page);
        label->setBuddy(edit);
        // The edit is stored at the field's table index, matching rowOf's indexing.
        m_fields[static_cast<size_t>(i)] = edit;
        // Only what the user types is checked: the dialog's own writes are numbers already.
        connect(edit, &QLineEdit::textEdited, this, [this, f = row.field] { fieldEdited(f); });
        // For example, i = 7 (LeftHFTextIndent) lands in row 1 + 2 = 3, with its label in column 2
        // and its edit in column 3.
        const int r = 1 + i % 5;
        const int c = (i / 5) * 2;
        form->addWidget(label, r, c);
        form->addWidget(edit, r, c + 1);
    }
    m_mirrorMargins = check("CBMirrorMargins", "Marg&inesy lustrzane (jak w książce)", page);
    m_highlight = check("CBHighlight", "Drukuj s&tyl składni (styl czcionki związanej z typem pliku)", page);
    m_lineNumbers = check("CBLineNumbers", "N&umeruj linie", page);
    m_lineNumbersInMargin = check("CBLineNumbersInMargin", "Dru&kuj numery lini na marginesie", page);
    m_colours = check("CBColors", "Uż&yj kolorów związanych z typem (wydruk kolorowy/monochromatyczny)", page);
    m_wrap = check("CBWrap", "&Zawijaj wiersze (dopasuj długość wierszy do szerokości strony)", page);
    // The six check boxes start at row 6, under the fifth field row, and each spans all four
    // columns. The stretch row after them pushes the page's content to the top.
    int r = 6;
    for (QCheckBox* box : { m_mirrorMargins, m_highlight, m_lineNumbers, m_lineNumbersInMargin, m_colours, m_wrap })
        form->addWidget(box, r++, 0, 1, 4);
    form->setRowStretch(r, 1);
    return page;
}

QWidget* PageSetupDialog::buildBand(Band& band, bool header)
{
    auto* group = new QGroupBox(header ? QStringLiteral("Nagłówek") : QStringLiteral("Stopka"));
    auto* grid = new QGridLayout(group);
    // Rows of names and labels are indexed by the alignment's numeric value, and the two columns
    // are header and footer. The shown array decides which screen column each alignment occupies.
    const char* names[3][2] = { { "REHeaderLeft", "REFooterLeft" }, { "REHeaderRight", "REFooterRight" },
        { "REHeaderCenter", "REFooterCenter" } };
    const char* labels[3][2] = { { "&Lewy", "Le&wa" }, { "&Prawy", "Pr&awa" }, { "Ś&rodkowy", "Śro&dkowa" } };
    // Shown left, centre, right.
    const ItemAlignment shown[] = { ItemAlignment::Left, ItemAlignment::Center, ItemAlignment::Right };
    for (int column = 0; column < 3; ++column) {
        // For example, column 1 shows ItemAlignment::Center. Its numeric value selects the name,
        // the label and the slot in band.boxes.
        const int code = static_cast<int>(shown[column]);
        QTextEdit* box = headerBox(names[code][header ? 0 : 1], group);
        auto* label = new QLabel(QString::fromUtf8(labels[code][header ? 0 : 1]), group);
        label->setBuddy(box);
        // Boxes are stored by alignment value, so box(), loadBand and storeBand reach them without
        // searching.
        band.boxes[static_cast<size_t>(code)] = box;
        grid->addWidget(label, 0, column);
        grid->addWidget(box, 1, column);
    }
    auto* look = new QGroupBox(QStringLiteral("Wygląd"), group);
    auto* lookLayout = new QGridLayout(look);
    band.line = check(
        header ? "CBHeaderLine" : "CBFooterLine", header ? "Linia podkreśla&jąca" : "L&inia oddzielająca", look);
    band.box = check(header ? "CBHeaderBox" : "CBFooterBox", header ? "Ram&ka" : "Ramka", look);
    band.shadow = check(header ? "CBHeaderShadow" : "CBFooterShadow", header ? "Wypełni&enie" : "Wypełnienie", look);
    band.mirror
        = check(header ? "CBHeaderMirror" : "CBFooterMirror", header ? "Po&zycjonowanie" : "Pozycjonowanie", look);
    auto* lineButton = new QPushButton(header ? QStringLiteral("K&olor linii") : QStringLiteral("Kolor linii"), look);
    auto* fillButton
        = new QPushButton(header ? QStringLiteral("Kolor w&ypełnienia") : QStringLiteral("Kolor wypełnienia"), look);
    lineButton->setObjectName(header ? QStringLiteral("HeaderLineColorBtn") : QStringLiteral("FooterLineColorBtn"));
    fillButton->setObjectName(header ? QStringLiteral("HeaderShadedColorBtn") : QStringLiteral("FooterShadedColorBtn"));
    band.lineSwatch = new QLabel(look);
    band.shadedSwatch = new QLabel(look);
    lookLayout->addWidget(band.line, 0, 0);
    lookLayout->addWidget(band.box, 0, 1);
    lookLayout->addWidget(band.shadow, 0, 2);
    lookLayout->addWidget(band.mirror, 0, 3);
    lookLayout->addWidget(band.lineSwatch, 1, 0, Qt::AlignRight);
    lookLayout->addWidget(lineButton, 1, 1);
    lookLayout->addWidget(band.shadedSwatch, 1, 2, Qt::AlignRight);
    lookLayout->addWidget(fillButton, 1, 3);
    // The handlers keep the band by reference; it is m_header or m_footer, which live as long as
    // the dialog. A cancelled colour dialog returns nothing and leaves both the colour and the
    // swatch unchanged.
    connect(lineButton, &QPushButton::clicked, this, [this, &band] {
        if (const auto c = dialogs().colour(this, band.lineColour, {})) {
            band.lineColour = *c;
            setSwatch(band.lineSwatch, *c);
        }
    });
    connect(fillButton, &QPushButton::clicked, this, [this, &band] {
        if (const auto c = dialogs().colour(this, band.shadedColour, {})) {
            band.shadedColour = *c;
            setSwatch(band.shadedSwatch, *c);
        }
    });
    grid->addWidget(look, 2, 0, 1, 3);
    return group;
}

QWidget* PageSetupDialog::buildHeaderFooterPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* toolbar = new QToolBar(page);
    toolbar->setObjectName(QStringLiteral("ToolBar1"));
    // Nine entries: five insert a macro at the caret and four restyle the caret's whole line.
    const struct {
        const char* name;
        const char* hint;
        std::function<void()> run;
    } actions[] = {
        { "PageNumCmd", "Numer strony", [this] { insertMacro(QStringLiteral("$PAGENUM$")); } },
        { "PagesCmd", "Ilość stron", [this] { insertMacro(QStringLiteral("$PAGECOUNT$")); } },
        { "TimeCmd", "Czas", [this] { insertMacro(QStringLiteral("$TIME$")); } },
        { "DateCmd", "Data", [this] { insertMacro(QStringLiteral("$DATE$")); } },
        { "TitleCmd", "Nazwa pliku", [this] { insertMacro(QStringLiteral("$TITLE$")); } },
        { "FontCmd", "Czcionka",
            [this] {
                // The font dialog is parented to the box and starts from the line's current font.
                // When it is cancelled, the line is still rewritten with that unchanged font.
                applyToCaretLine([this](QTextEdit* box, QTextCharFormat& f) {
                    if (const auto font = dialogs().font(box, f.font(), {}))
                        f.setFont(*font);
                });
            } },
        { "BoldCmd", "Pogrubienie",
            [this] {
                applyToCaretLine([](QTextEdit*, QTextCharFormat& f) {
                    // Any weight above Normal counts as bold. DemiBold or Bold becomes Normal,
                    // while Normal or lighter becomes Bold.
                    f.setFontWeight(f.fontWeight() > QFont::Normal ? QFont::Normal : QFont::Bold);
                });
            } },
        { "ItalicCmd", "Kursywa",
            [this] { applyToCaretLine([](QTextEdit*, QTextCharFormat& f) { f.setFontItalic(!f.fontItalic()); }); } },
        { "UnderlineCmd", "Podkreślenie",
            [this] {
                applyToCaretLine([](QTextEdit*, QTextCharFormat& f) { f.setFontUnderline(!f.fontUnderline()); });
            } },
    };
    for (const auto& a : actions) {
        auto* action = toolbar->addAction(QString::fromUtf8(a.hint));
        action->setObjectName(QString::fromLatin1(a.name));
        action->setToolTip(QString::fromUtf8(a.hint));
        // Each action runs a copy of the entry's function, which captures only this, so the local
        // table may go away after construction.
        connect(action, &QAction::triggered, this, a.run);
        // m_actions is the list that updateActions enables and that action() searches.
        m_actions << action;
    }
    // A toolbar folds buttons that do not fit behind an arrow; these must all stay in sight.
    toolbar->setMinimumWidth(toolbar->sizeHint().width());
    auto* clear = new QPushButton(QStringLiteral("Wyczyść nagłówek i stopkę"), page);
    clear->setObjectName(QStringLiteral("ClearBtn"));
    connect(clear, &QPushButton::clicked, this, [this] {
        // Only the text of all six boxes is cleared; the frame choices and colours stay.
        for (Band* band : { &m_header, &m_footer })
            for (QTextEdit* box : band->boxes)
                box->clear();
    });
    // The toolbar gets a row of its own, so none of its nine buttons folds away.
    auto* clearRow = new QHBoxLayout;
    clearRow->addStretch();
    clearRow->addWidget(clear);
    layout->addWidget(toolbar);
    layout->addLayout(clearRow);
    // The bands are built into the member structs, which the colour handlers and the focus tracker
    // refer to later.
    layout->addWidget(buildBand(m_header, true));
    layout->addWidget(buildBand(m_footer, false));
    return page;
}

QTextEdit* PageSetupDialog::box(bool header, ItemAlignment alignment) const
{
    return (header ? m_header : m_footer).boxes[static_cast<size_t>(alignment)];
}

QAction* PageSetupDialog::action(const QString& name) const
{
    // A linear search by object name, returning null when no action matches.
    for (QAction* a : m_actions)
        if (a->objectName() == name)
            return a;
    return nullptr;
}

void PageSetupDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Every showing starts with the header's left box as the target. The toolbar stays disabled
    // until that box actually holds focus.
    m_lastBox = m_header.boxes[static_cast<size_t>(ItemAlignment::Left)];
    updateActions();
}

void PageSetupDialog::updateActions()
{
    const bool enabled = m_lastBox && m_lastBox->hasFocus();
    for (QAction* a : m_actions)
        a->setEnabled(enabled);
}

void PageSetupDialog::insertMacro(const QString& macro)
{
    // insertText goes in at the box's cursor and replaces any selected text there.
    if (m_lastBox)
        m_lastBox->textCursor().insertText(macro);
}

void PageSetupDialog::applyToCaretLine(const std::function<void(QTextEdit*, QTextCharFormat&)>& change)
{
    if (!m_lastBox)
        return;
    // The whole block under the caret, without its separator, is selected and given one format
    // built from its first character's font. Any mixed styling within the line therefore ends up
    // as one look.
    QTextEdit* box = m_lastBox;
    const QTextCursor caret = box->textCursor();
    const int position = caret.position();
    QTextCursor line = caret;
    line.movePosition(QTextCursor::StartOfBlock);
    line.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setFont(lineFont(caret.block()));
    // The change edits the format in place. For example, Italic on a line whose first character is
    // upright makes the entire line italic.
    change(box, format);
    line.setCharFormat(format);
    line.block().layout();
    // No text was added or removed, so the caret's old position is still valid and the caret is
    // put back there.
    QTextCursor back(box->document());
    back.setPosition(position);
    // An empty line keeps the new look for the text typed into it.
    back.setCharFormat(format);
    box->setTextCursor(back);
}

void PageSetupDialog::setSwatch(QLabel* swatch, const QColor& colour)
{
    // A 24 by 14 swatch filled with the colour. The dotted border is drawn to width - 1 and height
    // - 1, so it spans pixels 0 to 23 and 0 to 13 and stays inside.
    QPixmap pixmap(24, 14);
    pixmap.fill(colour);
    QPainter p(&pixmap);
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.drawRect(0, 0, pixmap.width() - 1, pixmap.height() - 1);
    // The painter is ended before the pixmap is handed to the label.
    p.end();
    swatch->setPixmap(pixmap);
}

void PageSetupDialog::fieldEdited(MarginField f)
{
    QLineEdit* edit = field(f);
    const QString text = edit->text();
    // An empty field is left alone while typing; the check runs again on the next edit.
    if (text.isEmpty())
        return;
    const auto value = readMarginText(text);
    if (!value) {
        dialogs().message(this,
            { QStringLiteral("UWAGA !!!"),
                QStringLiteral("Podana tekst nie jest prawidłowy, upewnij się czy wpisałeś liczbę !!!"),
                MessageIcon::Error, static_cast<Answers>(Answer::Ok) });
        // An invalid entry falls back to the table's text for that field. For example, typing "2a"
        // into Left shows the error and restores "25".
        edit->setText(QString::fromLatin1(rowOf(f).reset));
        return;
    }
    if (const char* warning = zeroWarning(f); warning && *value == 0.0)
        dialogs().warning(this, QString::fromUtf8(warning));
    // Nothing happens when the margin itself is not a number or the band fits within it, and equal
    // values do not prompt either. With header 30 and top 25, the user is asked, and Yes sets top
    // to 35 in the current unit.
    const auto adjust = [this](MarginField margin, double bandValue, const QString& question) {
        const auto marginValue = readMarginText(field(margin)->text());
        if (!marginValue || bandValue <= *marginValue)
            return;
        if (dialogs().message(
                this, { QStringLiteral("UWAGA !!!"), question, MessageIcon::Warning, Answer::Yes | Answer::No })
            == Answer::Yes)
            field(margin)->setText(marginText(bandValue + 5, QLocale()));
    };
    if (f == MarginField::Header)
        adjust(MarginField::Top, *value,
            QStringLiteral("Przy takim ustawieniu nagłówek zostanie wydrukowany na zawartości dokumentu ponieważ "
                           "pozycja nagłówka znajduje się poniżej górnego marginesu. Czy chcesz dopasować marginesy "
                           "do nagłówków ???"));
    else if (f == MarginField::Footer)
        adjust(MarginField::Bottom, *value,
            QStringLiteral("Przy takim ustawieniu stopka zostanie wydrukowana na zawartości dokumentu ponieważ "
                           "pozycja stopki znajduje się powyżej dolnego marginesu. Czy chcesz dopasować marginesy "
                           "do nagłówków ???"));
}

void PageSetupDialog::unitChosen(int index)
{
    // A negative index means no selection, and choosing the current unit again does nothing.
    if (index < 0 || static_cast<MarginUnit>(index) == m_scratch.unit())
        return;
    // A field that is not a number keeps, with the ones after it, the scratch's last value.
    readFields(m_scratch);
    m_scratch.setUnit(static_cast<MarginUnit>(index));
    writeFields(m_scratch);
}

// Fields are read in table order into the given margins. The first one that is not a number stops
// the loop with an error, takes the focus and returns false. The fields before it are already
// stored; for example, an invalid Top leaves Left and Right read and the rest untouched.
bool PageSetupDialog::readFields(PrintMargins& margins)
{
    for (const FieldRow& row : kFieldRows) {
        const auto value = readMarginText(field(row.field)->text());
        if (!value) {
            dialogs().error(this, QStringLiteral("Podano nieprawidłowy numer !!!"));
            field(row.field)->setFocus();
            return false;
        }
        margins.setValue(row.field, *value);
    }
    return true;
}

void PageSetupDialog::writeFields(const PrintMargins& margins)
{
    // The default locale formats the numbers, as in fieldEdited's adjustment.
    const QLocale locale;
    // This sets the unit chooser without emitting activated.
    m_units->setCurrentIndex(static_cast<int>(margins.unit()));
    for (const FieldRow& row : kFieldRows)
        field(row.field)->setText(marginText(margins.value(row.field), locale));
}

void PageSetupDialog::load(const PrintSettings& job, int page)
{
    // The scratch copy starts from the job, so a later unit switch works from these values.
    m_scratch = job.margins;
    writeFields(m_scratch);
    m_mirrorMargins->setChecked(job.margins.mirror);
    m_lineNumbers->setChecked(job.lineNumbers);
    m_lineNumbersInMargin->setChecked(job.lineNumbersInMargin);
    m_highlight->setChecked(job.highlight);
    m_colours->setChecked(job.colors);
    m_wrap->setChecked(job.wrap);
    loadBand(m_header, job.header);
    loadBand(m_footer, job.footer);
    // The page index picks the tab: 0 is margins and options, 1 is header and footer;
    // restoreDefaults relies on the same numbering.
    m_pages->setCurrentIndex(page);
}

// The source arrives by value, so renumber() changes only this copy. Boxes are emptied and given
// the band's default font both as the widget font and as the font for typing.
void PageSetupDialog::loadBand(Band& band, HeaderFooter source)
{
    for (QTextEdit* box : band.boxes) {
        box->clear();
        box->setFont(source.defaultFont);
        box->setCurrentFont(source.defaultFont);
    }
    band.line->setChecked(source.frameTypes & FrameLine);
    band.box->setChecked(source.frameTypes & FrameBox);
    band.shadow->setChecked(source.frameTypes & FrameShaded);
    band.mirror->setChecked(source.mirrorPosition);
    band.lineColour = source.lineColor;
    band.shadedColour = source.shadedColor;
    setSwatch(band.lineSwatch, band.lineColour);
    setSwatch(band.shadedSwatch, band.shadedColour);
    source.renumber();
    std::array<bool, 3> started {};
    // Items go to the box of their alignment in list order. A box's first item fills its empty
    // first block, and each later item opens a new block. For example, Left "a", Left "b", Center
    // "c" give a two-line left box and a one-line centre box.
    for (const HeaderFooterItem& item : source.items) {
        const auto code = static_cast<size_t>(item.alignment);
        QTextCursor c(band.boxes[code]->document());
        c.movePosition(QTextCursor::End);
        if (started[code])
            c.insertBlock();
        started[code] = true;
        QTextCharFormat format;
        format.setFont(item.font);
        // The block format is set as well as the text format, so an empty item's line keeps its
        // font for later typing.
        c.setBlockCharFormat(format);
        c.insertText(item.text, format);
    }
    // Each box shows the start of its lines.
    for (QTextEdit* box : band.boxes)
        box->moveCursor(QTextCursor::Start);
}

void PageSetupDialog::storeBand(const Band& band, HeaderFooter& target) const
{
    // frameTypes is rebuilt from the three check boxes alone. For example, line and shading
    // checked give FrameLine | FrameShaded, and any other bits the target had are dropped.
    target.frameTypes = (band.line->isChecked() ? FrameLine : 0) | (band.box->isChecked() ? FrameBox : 0)
        | (band.shadow->isChecked() ? FrameShaded : 0);
    target.lineColor = band.lineColour;
    target.shadedColor = band.shadedColour;
    target.mirrorPosition = band.mirror->isChecked();
    // Items are rebuilt from scratch in the order left, centre, right. Line numbers restart at 1
    // in each box, and each line keeps only its first character's font. The target's default font
    // is not touched.
    target.items.clear();
    for (ItemAlignment alignment : { ItemAlignment::Left, ItemAlignment::Center, ItemAlignment::Right }) {
        const QTextDocument* doc = band.boxes[static_cast<size_t>(alignment)]->document();
        // An empty box has no lines; otherwise every line, empty or not, is an item.
        if (doc->isEmpty())
            continue;
        int line = 1;
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next(), ++line)
            target.items.push_back({ block.text(), lineFont(block), alignment, line });
    }
}

void PageSetupDialog::store(PrintSettings& job)
{
    PrintMargins margins = job.margins;
    // The unit is set before reading, so the typed numbers are taken in the unit the chooser
    // shows.
    margins.setUnit(static_cast<MarginUnit>(m_units->currentIndex()));
    readFields(margins);
    margins.mirror = m_mirrorMargins->isChecked();
    job.margins = margins;
    job.lineNumbers = m_lineNumbers->isChecked();
    job.lineNumbersInMargin = m_lineNumbersInMargin->isChecked();
    job.highlight = m_highlight->isChecked();
    job.colors = m_colours->isChecked();
    job.wrap = m_wrap->isChecked();
    storeBand(m_header, job.header);
    storeBand(m_footer, job.footer);
}

void PageSetupDialog::restoreDefaults()
{
    // Only the visible tab is reset. Tab 1 reloads both bands from a default PrintSettings and
    // then sets their frame choices explicitly: the header framed and shaded, the footer with a
    // line only.
    if (m_pages->currentIndex() == 1) {
        PrintSettings defaults;
        loadBand(m_header, defaults.header);
        loadBand(m_footer, defaults.footer);
        m_header.line->setChecked(false);
        m_header.box->setChecked(true);
        m_header.shadow->setChecked(true);
        m_footer.line->setChecked(true);
        m_footer.box->setChecked(false);
        m_footer.shadow->setChecked(false);
        return;
    }
    // The other tab resets the scratch margins, the fields and the unit chooser to PrintMargins'
    // defaults. Highlighting, colours and wrapping are turned on and the remaining three options
    // off.
    m_scratch = PrintMargins();
    writeFields(m_scratch);
    m_mirrorMargins->setChecked(false);
    m_highlight->setChecked(true);
    m_lineNumbersInMargin->setChecked(false);
    m_lineNumbers->setChecked(false);
    m_colours->setChecked(true);
    m_wrap->setChecked(true);
}

} // namespace kalmo::output
