/*
 * Edits a DocumentSettings held by reference. build creates every widget once, and prepare fills
 * them from the settings each time before the dialog is shown. accept copies every field back and
 * then closes. prepare also writes the default header and footer choices and the current date and
 * time into the settings directly, so those two changes stay even when the dialog is cancelled.
 * The six combo boxes run header left, centre, right and then footer left, centre, right. The four
 * margin boxes run top, left, bottom, right.
 */
#include "output/ui/PdfPropertiesWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace kalmo
{

namespace
{

// A drop-down list opens wide enough for its longest item plus 12 pixels, and a scroll bar when
// it has more items than it shows at once.
void fitDropDown(QComboBox* box)
{
    // Each item is measured with the box's own font; for example, a widest item of 180 pixels
    // gives a list width of 192, plus the scroll bar's width when not every item fits at once.
    int widest = 0;
    for (int i = 0; i < box->count(); ++i)
        widest = std::max(widest, box->fontMetrics().horizontalAdvance(box->itemText(i)));
    int width = widest + 12;
    if (box->count() > box->maxVisibleItems())
        width += box->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    box->view()->setMinimumWidth(width);
}

} // namespace

PdfPropertiesWindow::PdfPropertiesWindow(pdf::DocumentSettings& settings, QWidget* parent)
    : QDialog(parent)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("Tf_WlasciwosciPDF"));
    setWindowTitle(QStringLiteral("Właściwości pliku PDF"));
    build();
}

void PdfPropertiesWindow::build()
{
    auto* info = new QGroupBox(QStringLiteral("Informacje o dokumencie"), this);
    auto* form = new QFormLayout(info);
    // Each call adds one labelled row to the form inside the information group and returns the new
    // field, named so it can be found by that name.
    const auto edit = [&](const char* name, const char* caption) {
        auto* e = new QLineEdit(info);
        e->setObjectName(QLatin1String(name));
        e->setMinimumWidth(240);
        form->addRow(QString::fromUtf8(caption), e);
        return e;
    };
    m_author = edit("e_Autor", "&Autor:");
    m_subject = edit("e_temat", "T&emat:");
    m_title = edit("e_Tytul", "&Tytuł:");
    m_creator = edit("e_Kreator", "&Kreator PDF:");
    m_keywords = edit("e_SlowaKluczowe", "&Słowa kluczowe:");
    m_date = new QDateEdit(info);
    m_date->setObjectName(QStringLiteral("e_DataUtworzenia"));
    m_date->setCalendarPopup(true);
    form->addRow(QStringLiteral("&Data utworzenia:"), m_date);
    m_time = new QTimeEdit(info);
    m_time->setObjectName(QStringLiteral("e_CzasUtworzenia"));
    m_time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    form->addRow(QStringLiteral("&Godzina utworzenia:"), m_time);

    auto* viewer = new QGroupBox(QStringLiteral("Przeglądarka"), this);
    auto* viewerLayout = new QVBoxLayout(viewer);
    // The captions, names and m_viewer entries are paired by index, in the order that prepare and
    // accept use for hideToolbar, hideMenubar, hideWindowUi and centerWindow.
    const char* viewerCaptions[]
        = { "&Ukryj pasek narzędzi", "U&kryj pasek menu", "Ukryj &zakładkę nawigacji", "&Centruj widok" };
    const char* viewerNames[]
        = { "cb_UkryjPasekNarzedzi", "cb_UkryjPasekMenu", "cb_UkryjNawigacje", "cb_CentrujWidok" };
    for (int i = 0; i < 4; ++i) {
        m_viewer[i] = new QCheckBox(QString::fromUtf8(viewerCaptions[i]), viewer);
        m_viewer[i]->setObjectName(QLatin1String(viewerNames[i]));
        viewerLayout->addWidget(m_viewer[i]);
    }

    // Each group holds four radio buttons, and a button's index is the value stored in pageLayout
    // or pageMode. Buttons that share the group box as their parent are exclusive by Qt's default.
    const auto radioGroup = [&](const char* caption, const char* name, const std::array<const char*, 4>& items,
                                std::array<QRadioButton*, 4>& buttons) {
        auto* group = new QGroupBox(QString::fromUtf8(caption), this);
        group->setObjectName(QLatin1String(name));
        auto* layout = new QVBoxLayout(group);
        for (int i = 0; i < 4; ++i) {
            buttons[i] = new QRadioButton(QString::fromUtf8(items[i]), group);
            layout->addWidget(buttons[i]);
        }
        return group;
    };
    QGroupBox* pageLayout = radioGroup("&Wyświetlanie strony", "rg_WyswietlanieStrony",
        { "Pojedyńcze", "Kolumnowe ciągłe", "Dwie kolumny od lewej", "Dwie kolumny od prawej" }, m_pageLayout);
    QGroupBox* pageMode = radioGroup("&Tryb wyświetlania", "rg_TrybWyswietlania",
        { "Normalny", "Outlines", "Miniaturki", "Pełny ekran" }, m_pageMode);

    auto* labels = new QGroupBox(QStringLiteral("Nagłówek i stopka"), this);
    auto* labelGrid = new QGridLayout(labels);
    // The combo for entry p goes to row 1 + p / 3 and column 1 + p % 3, so p = 4, the footer's
    // centre, lands in row 2, column 2.
    const char* labelNames[] = { "cb_N_L", "cb_N_S", "cb_N_P", "cb_S_L", "cb_S_S", "cb_S_P" };
    const char* columns[] = { "Lewa strona", "Środek", "Prawa strona" };
    for (int c = 0; c < 3; ++c)
        labelGrid->addWidget(new QLabel(QString::fromUtf8(columns[c]), labels), 0, c + 1);
    labelGrid->addWidget(new QLabel(QStringLiteral("Nagłówek:"), labels), 1, 0);
    labelGrid->addWidget(new QLabel(QStringLiteral("Stopka:"), labels), 2, 0);
    for (int p = 0; p < 6; ++p) {
        m_labels[p] = new QComboBox(labels);
        m_labels[p]->setObjectName(QLatin1String(labelNames[p]));
        m_labels[p]->setMinimumContentsLength(14);
        m_labels[p]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        labelGrid->addWidget(m_labels[p], 1 + p / 3, 1 + p % 3);
    }

    auto* margins = new QGroupBox(QStringLiteral("Marginesy"), this);
    auto* marginGrid = new QGridLayout(margins);
    const char* marginNames[] = { "se_MG", "se_ML", "se_MD", "se_MP" };
    const char* marginCaptions[] = { "G&órny:", "&Lewy:", "D&olny:", "&Prawy:" };
    // The margin boxes lie in two rows of caption, box and "mm" triples: i = 3, the right margin,
    // takes row 1, columns 3 to 5. Their minimum of 1 rules out a margin of zero.
    for (int i = 0; i < 4; ++i) {
        m_margins[i] = new QSpinBox(margins);
        m_margins[i]->setObjectName(QLatin1String(marginNames[i]));
        m_margins[i]->setMinimum(1);
        auto* caption = new QLabel(QString::fromUtf8(marginCaptions[i]), margins);
        caption->setBuddy(m_margins[i]);
        marginGrid->addWidget(caption, i / 2, (i % 2) * 3);
        marginGrid->addWidget(m_margins[i], i / 2, (i % 2) * 3 + 1);
        marginGrid->addWidget(new QLabel(QStringLiteral("mm"), margins), i / 2, (i % 2) * 3 + 2);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Anuluj"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The information group spans both upper rows of column 0. The header and footer grid and the
    // buttons each span all three columns below.
    auto* grid = new QGridLayout(this);
    grid->addWidget(info, 0, 0, 2, 1);
    grid->addWidget(viewer, 0, 1);
    grid->addWidget(margins, 1, 1);
    grid->addWidget(pageLayout, 0, 2);
    grid->addWidget(pageMode, 1, 2);
    grid->addWidget(labels, 2, 0, 1, 3);
    grid->addWidget(buttons, 3, 0, 1, 3);
}

void PdfPropertiesWindow::prepare(const pdf::PageDimensions& page, const QString& fileName)
{
    // These two settings are changed here, before the user sees the dialog, not in accept.
    m_settings.headerFooter = pdf::kDefaultHeaderFooter;
    m_settings.created = QDateTime::currentDateTime();
    m_author->setText(m_settings.author);
    m_subject->setText(m_settings.subject);
    m_title->setText(m_settings.title);
    m_creator->setText(m_settings.creator);
    m_keywords->setText(m_settings.keywords);
    m_date->setDate(m_settings.created.date());
    m_time->setTime(m_settings.created.time());
    const bool viewer[]
        = { m_settings.hideToolbar, m_settings.hideMenubar, m_settings.hideWindowUi, m_settings.centerWindow };
    for (int i = 0; i < 4; ++i)
        m_viewer[i]->setChecked(viewer[i]);
    // Clamping means a stored value outside 0 to 3 still checks a button, either the first or the
    // last.
    m_pageLayout[std::clamp(m_settings.pageLayout, 0, 3)]->setChecked(true);
    m_pageMode[std::clamp(m_settings.pageMode, 0, 3)]->setChecked(true);

    // The context is built only after created has been reset above. Every combo box then gets the
    // same kChoiceCount item texts.
    const pdf::LabelContext context = pdf::labelContext(m_settings, fileName);
    QStringList items;
    for (int c = 0; c < pdf::kChoiceCount; ++c)
        items << pdf::choiceListText(c, context);
    for (int p = 0; p < 6; ++p) {
        m_labels[p]->clear();
        m_labels[p]->addItems(items);
        // The stored choice is selected before fitDropDown, which needs the items already in place
        // to measure them.
        m_labels[p]->setCurrentIndex(m_settings.headerFooter[p]);
        fitDropDown(m_labels[p]);
    }

    // Each side is divided by 3.5 and then by 3, and the result is truncated: a height of 842
    // gives 80. Top and bottom, at even i, use the vertical limit, while left and right use the
    // horizontal one. max(1, ...) keeps the maximum at or above the minimum of 1, and setValue
    // clamps a stored value into that range.
    const int vertical = static_cast<int>(page.height / 3.5 / 3);
    const int horizontal = static_cast<int>(page.width / 3.5 / 3);
    const int values[]
        = { m_settings.margins.top, m_settings.margins.left, m_settings.margins.bottom, m_settings.margins.right };
    for (int i = 0; i < 4; ++i) {
        m_margins[i]->setMaximum(std::max(1, i % 2 == 0 ? vertical : horizontal));
        m_margins[i]->setValue(values[i]);
    }
}

void PdfPropertiesWindow::accept()
{
    m_settings.author = m_author->text();
    m_settings.subject = m_subject->text();
    m_settings.title = m_title->text();
    m_settings.creator = m_creator->text();
    m_settings.keywords = m_keywords->text();
    m_settings.created = QDateTime(m_date->date(), m_time->time());
    m_settings.hideToolbar = m_viewer[0]->isChecked();
    m_settings.hideMenubar = m_viewer[1]->isChecked();
    m_settings.hideWindowUi = m_viewer[2]->isChecked();
    m_settings.centerWindow = m_viewer[3]->isChecked();
    // The index of the checked button becomes the stored value; if no button in a group is
    // checked, the old value stays.
    for (int i = 0; i < 4; ++i) {
        if (m_pageLayout[i]->isChecked())
            m_settings.pageLayout = i;
        if (m_pageMode[i]->isChecked())
            m_settings.pageMode = i;
    }
    for (int p = 0; p < 6; ++p)
        m_settings.headerFooter[p] = std::max(0, m_labels[p]->currentIndex());
    m_settings.margins = { .top = m_margins[0]->value(),
        .left = m_margins[1]->value(),
        .bottom = m_margins[2]->value(),
        .right = m_margins[3]->value() };
    // The base accept comes last, so the dialog closes with Accepted only after the settings are
    // written.
    QDialog::accept();
}

} // namespace kalmo
