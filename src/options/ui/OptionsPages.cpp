// The controls of the options dialog's pages, page by page in tab order. Values, limits and
// behaviour are wired in OptionsDialog.cpp from the option table; here the controls get their
// names, captions and places.

#include "app/Editor.h"
#include "app/Feature.h"
#include "app/MainWindow.h"
#include "options/OptionTable.h"
#include "options/ui/AssociationPage.h"
#include "options/ui/ColouringPage.h"
#include "options/ui/OptionControls.h"
#include "options/ui/OptionsDialog.h"

#include <Qsci/qsciscintilla.h>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kalmo::options
{

// Builds the controls of the options dialog. It is a friend of OptionsDialog, so it can set
// m_tabs' pages, the three previews and m_colouring directly. Every factory below gives its widget
// an object name, because the dialog later finds controls by name rather than by pointer. Widgets
// are created without a parent and are reparented when a layout or the tab widget takes them.
struct PageBuilder {
    // The dialog being filled. The builder only lives during buildOptionPages, so holding a
    // reference is enough.
    OptionsDialog& d;

    // Appends one tab per call, so the order in which the page methods run decides each page's tab
    // index. m_tabs must already exist when this runs.
    QWidget* page(const char* name, const QString& caption)
    {
        auto* w = new QWidget;
        w->setObjectName(QString::fromLatin1(name));
        d.m_tabs->addTab(w, caption);
        return w;
    }
    QCheckBox* check(const char* name, const QString& caption)
    {
        auto* c = new QCheckBox(caption);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    }
    // The range comes from the option table row of `setting`, narrowed to int, so the control and
    // the stored option share their limits. When the key has no row, the spin box keeps Qt's
    // default range of 0 to 99. Every spin box made here is at least 90 pixels wide.
    QSpinBox* spin(const char* name, const char* setting)
    {
        auto* s = new QSpinBox;
        s->setObjectName(QString::fromLatin1(name));
        if (const OptionRow* row = optionRow(QString::fromLatin1(setting)))
            s->setRange(static_cast<int>(row->low), static_cast<int>(row->high));
        s->setMinimumWidth(90);
        return s;
    }
    ColourButton* colour(const char* name, const QString& caption)
    {
        // The name goes to ColourButton's constructor rather than to setObjectName here.
        return new ColourButton(QString::fromLatin1(name), caption, nullptr);
    }
    QLineEdit* line(const char* name)
    {
        auto* e = new QLineEdit;
        e->setObjectName(QString::fromLatin1(name));
        return e;
    }
    QButtonGroup* group(const char* name)
    {
        // A button group is not a widget, so no layout can own it. It is parented to the dialog
        // instead, and its name is how the dialog finds it among its children.
        auto* g = new QButtonGroup(&d);
        g->setObjectName(QString::fromLatin1(name));
        return g;
    }
    // `id` is the value the group reports for this button. Ids are chosen per group and need not
    // follow the order on screen: on the "Inne" page "rb_WyswietlajRozpoznawane" has id 1 and
    // stands above id 0.
    QRadioButton* radio(QButtonGroup* g, int id, const char* name, const QString& caption)
    {
        auto* r = new QRadioButton(caption);
        r->setObjectName(QString::fromLatin1(name));
        g->addButton(r, id);
        return r;
    }
    // With a buddy, the "&" mnemonic in `text` moves the focus to the buddy control. The optional
    // name is only set for labels the dialog addresses later.
    QLabel* label(const QString& text, QWidget* buddy = nullptr, const char* name = nullptr)
    {
        auto* l = new QLabel(text);
        if (buddy)
            l->setBuddy(buddy);
        if (name)
            l->setObjectName(QString::fromLatin1(name));
        return l;
    }
    QGroupBox* box(const QString& caption, const char* name = nullptr)
    {
        auto* g = new QGroupBox(caption);
        if (name)
            g->setObjectName(QString::fromLatin1(name));
        return g;
    }
    // Each preview is a real Editor whose widget carries the name; the Editor object itself does
    // not. With the page as parent, the widget lives under that page.
    Editor* preview(QWidget* parent, const char* name, const QStringList& lines, bool readOnly)
    {
        auto* e = new Editor(parent);
        e->widget()->setObjectName(QString::fromLatin1(name));
        // The lines are joined with CRLF, so the four kPreviewLines become one text with three
        // "\r\n" breaks.
        e->loadText(lines.join(QStringLiteral("\r\n")));
        e->setReadOnly(readOnly);
        // Esc closes the dialog, also from a preview.
        e->freeKey(Qt::Key_Escape);
        // Keeps a preview at least 80 pixels high even when the page is crowded.
        e->widget()->setMinimumHeight(80);
        return e;
    }
    /// A row of a caption and a colour button.
    QWidget* colourRow(ColourButton* button, const QString& caption, const char* labelName = nullptr)
    {
        auto* w = new QWidget;
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        // The caption label's buddy is the button, so its mnemonic focuses the button. The stretch
        // pushes the button to the right edge, which lines up the buttons of rows stacked one
        // under another.
        h->addWidget(label(caption, button, labelName));
        h->addStretch();
        h->addWidget(button);
        return w;
    }
    /// The registered sections of a page, one under the other.
    void addSections(QVBoxLayout* layout, OptionsPage which)
    {
        // Every section registered for `which` gets its make() called with the dialog's context. A
        // null result is skipped, so a section can decline to appear.
        for (const OptionsSection& s : optionsSections(which)) {
            QWidget* w = s.make(d.m_ctx, nullptr);
            if (!w)
                continue;
            // Marks the widget as a registered section, so it can be told apart from the dialog's
            // own controls.
            w->setProperty("kalmoOptionsSection", true);
            // Only sections that derive from OptionsSectionState get the callback. Through it,
            // their edits reach markChanged and so enable "Zastosuj". The lambda captures the
            // dialog's address, not the builder, which is gone once building ends.
            if (auto* state = dynamic_cast<OptionsSectionState*>(w))
                state->changed = [dialog = &d] { dialog->markChanged(); };
            // Stretch 1 lets the sections share whatever height the page has left over.
            layout->addWidget(w, 1);
        }
    }

    // Each of these builds one tab. buildOptionPages calls them in tab order; sectionPage is
    // called three times.
    void editorPage();
    void editor2Page();
    void editor3Page();
    void editor4Page();
    void programmingBoxes(QVBoxLayout* v);
    void colouringPage();
    void fontsPage();
    void insertPage();
    void footerPage();
    void sectionPage(const char* name, const QString& caption, OptionsPage which);
    void otherPage();
    void sendPage();
};

namespace
{
// These shared lines fill the read-only previews of the first two pages; the third page's preview
// uses its own lines.
const QStringList kPreviewLines = { QStringLiteral("Przykładowy tekst "), QStringLiteral("napisany w edytorze"),
    QStringLiteral("aby pokazać zaznaczenie "), QStringLiteral("oraz numery lini") };
}

void PageBuilder::editorPage()
{
    QWidget* p = page("ts_Edytor", QStringLiteral("&Edytor"));
    // Layout: the colours box sits at cell (0,0), the margin box at (0,1), and the preview spans
    // both columns in row 1.
    auto* grid = new QGridLayout(p);

    auto* colours = box(QStringLiteral(" Kolory: "));
    auto* cv = new QVBoxLayout(colours);
    cv->addWidget(colourRow(colour("KolorTekstu", QStringLiteral("Kolor czcionki")), QStringLiteral("Kolor czcionki")));
    cv->addWidget(colourRow(colour("KolorTla", QStringLiteral("Kolor tła")), QStringLiteral("Kolor tła")));
    cv->addWidget(colourRow(colour("KolorZaznaczonejCzconki", QStringLiteral("Kolor czcionki zaznaczonej")),
        QStringLiteral("Kolor czcionki zaznaczonej")));
    cv->addWidget(colourRow(
        colour("KolorZaznaczenia", QStringLiteral("Kolor zaznaczenia:")), QStringLiteral("Kolor zaznaczenia:")));
    // This check sits between the colour rows, just above the colour it switches.
    auto* active = check("cb_KolorujAktywnaLinie", QStringLiteral("Koloru&j aktywną linię"));
    cv->addWidget(active);
    // The only colour row on this page whose label is given a name ("Label29"), so that label can
    // be found on its own.
    cv->addWidget(colourRow(colour("cb_KolorAktywnejLinii", QStringLiteral("Kolor aktywnej linii")),
        QStringLiteral("Kolor aktywnej linii"), "Label29"));
    // Colours left at their defaults follow the scheme; the ones chosen above stay as chosen.
    auto* scheme = new QComboBox;
    scheme->setObjectName(QStringLiteral("cb_SchematKolorow"));
    // The item order fixes the indices: 0 follows the system, 1 is light, 2 is dark.
    scheme->addItems({ QStringLiteral("Jak w systemie"), QStringLiteral("Jasny"), QStringLiteral("Ciemny") });
    auto* schemeRow = new QHBoxLayout;
    schemeRow->addWidget(label(QStringLiteral("Sc&hemat kolorów:"), scheme, "l_SchematKolorow"));
    schemeRow->addStretch();
    schemeRow->addWidget(scheme);
    cv->addLayout(schemeRow);
    cv->addStretch();
    grid->addWidget(colours, 0, 0);

    auto* margin = box(QStringLiteral(" Margines: "));
    auto* mv = new QVBoxLayout(margin);
    mv->addWidget(check("cb_PokazMargines", QStringLiteral("&Pokaż lewy margines")));
    mv->addWidget(
        colourRow(colour("cb_KolorMarginesu", QStringLiteral("Kolor marginesu")), QStringLiteral("Kolor marginesu")));
    mv->addWidget(colourRow(
        colour("cb_KolorObramowania", QStringLiteral("Kolor obramowania")), QStringLiteral("Kolor obramowania")));
    auto* form = new QFormLayout;
    // The gutter width, digit count and left offset each take their limits from their own
    // "Editor.Gutter.*" row.
    auto* width = spin("se_SzerMarg", "Editor.Gutter.Width");
    form->addRow(label(QStringLiteral("Sze&rokość marginesu:"), width, "l_SzerMarg"), width);
    mv->addLayout(form);
    mv->addWidget(check("cb_NrLini", QStringLiteral("Pokaż n&umer linii")));
    auto* form2 = new QFormLayout;
    auto* digits = spin("se_IleCyfr", "Editor.Gutter.DigitCount");
    form2->addRow(label(QStringLiteral("&Ilość cyfr:"), digits, "l_IleCyfr"), digits);
    mv->addLayout(form2);
    mv->addWidget(check("cb_PokazZera", QStringLiteral("Pokaż &zera poprzedzające")));
    mv->addWidget(check("cb_ZeroStart", QStringLiteral("&Numeruj od 0")));
    auto* form3 = new QFormLayout;
    // The gutter font button is made directly, named "Button1", and placed in a form row with its
    // own label.
    auto* gutterFont = new FontButton(QStringLiteral("Button1"), nullptr);
    form3->addRow(label(QStringLiteral("Czcionka nu&merowania:"), gutterFont, "l_CzcionkaNumerowania"), gutterFont);
    auto* offset = spin("sp_LeftOffset", "Editor.Gutter.LeftOffset");
    form3->addRow(label(QStringLiteral("&Lewy odstęp:"), offset, "l_LeftOffset"), offset);
    mv->addLayout(form3);
    grid->addWidget(margin, 0, 1);

    // The first preview is read-only and parented to the page. It spans both grid columns, and row
    // stretch 1 gives it all the extra height.
    d.m_preview1 = preview(p, "SynEdit1", kPreviewLines, true);
    grid->addWidget(d.m_preview1->widget(), 1, 0, 1, 2);
    grid->setRowStretch(1, 1);
}

void PageBuilder::editor2Page()
{
    QWidget* p = page("ts_Edytor2", QStringLiteral("Edytor &2"));
    auto* v = new QVBoxLayout(p);
    auto* form = new QFormLayout;
    // FieldsStayAtSizeHint keeps the spin boxes at their own width instead of stretching them
    // across the page.
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    auto* undo = spin("se_LiczbaCofniec", "Editor.MaxUndo");
    form->addRow(label(QStringLiteral("&Ustaw ilość cofnięć (max 1024):"), undo), undo);
    auto* length = spin("se_DlugoscLinii", "Editor.MaxScrollWidth");
    // Wider than the 90-pixel default so that long numbers stay readable; the same holds for the
    // right edge and line spacing spin boxes.
    length->setMinimumWidth(130);
    form->addRow(label(QStringLiteral("Ustaw długość li&nii (max. 2147483647 znaków):"), length), length);
    form->addRow(check("cb_PrawaKrawedzNaKoncuLinii", QStringLiteral("&Prawa krawędź na końcu linii")));
    auto* edge = spin("se_PrawaKrawedz", "Editor.RightEdge");
    edge->setMinimumWidth(130);
    form->addRow(label(QStringLiteral("Ustaw położenie p&rawej krawędzi (0 - brak):"), edge), edge);
    auto* edgeColour = colour("cb_KolorPrawejKrawedzi", QStringLiteral("Zmień kolor:"));
    form->addRow(label(QStringLiteral("Zmień kolor:"), edgeColour), edgeColour);
    auto* spacing = spin("se_WysokoscWierszy", "Editor.ExtraLineSpacing");
    spacing->setMinimumWidth(130);
    form->addRow(label(QStringLiteral("Ustaw odległość (w pi&x) między liniami:"), spacing), spacing);
    v->addLayout(form);
    // The second read-only preview takes all the height left below the form.
    d.m_preview2 = preview(p, "SynEdit2", kPreviewLines, true);
    v->addWidget(d.m_preview2->widget(), 1);
}

void PageBuilder::editor3Page()
{
    QWidget* p = page("ts_Edytor3", QStringLiteral("Edytor &3"));
    auto* v = new QVBoxLayout(p);
    v->addWidget(check("cbDragDropFiles", QStringLiteral("Włącz &możliwość otwierania plików za pomocą przeciągania")));
    auto* carets = new QHBoxLayout;
    // One caption list serves both caret groups, so entry i names the same shape in each.
    const QString captions[] = { QStringLiteral("linia pionowa"), QStringLiteral("linia pozioma"),
        QStringLiteral("blok duży"), QStringLiteral("blok mały") };
    auto* insert = box(QStringLiteral(" Wstawia&nia: "));
    auto* iv = new QVBoxLayout(insert);
    QButtonGroup* ig = group("bg_CurWst");
    auto* overwrite = box(QStringLiteral(" &Zastępowania: "));
    auto* ov = new QVBoxLayout(overwrite);
    QButtonGroup* og = group("bg_CurZast");
    // For i = 0 to 3, each group gets ids 1 to 4 and names such as "rb_CurWst1" to "rb_CurWst4".
    // The temporary QByteArray lives until the end of the full expression, and radio() copies the
    // name into a QString before then.
    for (int i = 0; i < 4; ++i) {
        iv->addWidget(radio(ig, i + 1, QStringLiteral("rb_CurWst%1").arg(i + 1).toLatin1().constData(), captions[i]));
        ov->addWidget(radio(og, i + 1, QStringLiteral("rb_CurZast%1").arg(i + 1).toLatin1().constData(), captions[i]));
    }
    carets->addWidget(insert);
    carets->addWidget(overwrite);
    v->addLayout(carets);
    v->addWidget(check("cb_InsertMode", QStringLiteral("Włącz/wyłącz try&b zastępowania (Insert)")));
    // The folding and completion boxes go first, then any sections registered for this page, then
    // the preview.
    programmingBoxes(v);
    addSections(v, OptionsPage::Editor3);
    // Unlike the other two previews, this one is editable (readOnly false), so the user can type
    // in it and try the caret shapes and the insert and overwrite modes.
    d.m_preview3 = preview(p, "SynEdit3",
        { QStringLiteral("Przykładowy tekst "), QStringLiteral("napisany w edytorze"),
            QStringLiteral("aby pokazać kursor"), QStringLiteral("oraz tryby wstawiania"),
            QStringLiteral("i zastępowania") },
        false);
    v->addWidget(d.m_preview3->widget(), 1);
}

void PageBuilder::programmingBoxes(QVBoxLayout* v)
{
    auto* row = new QHBoxLayout;
    // Both boxes get names, so each can be found as a whole along with everything inside it.
    auto* folding = box(QStringLiteral(" Margines zwijania: "), "gb_MarginesZwijania");
    auto* ff = new QFormLayout(folding);
    ff->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    ff->addRow(check("cb_MarginesZwijania", QStringLiteral("Pokaż margines z&wijania")));
    auto* width = spin("se_SzerZwijania", "Editor.FoldMargin.Width");
    ff->addRow(label(QStringLiteral("Sze&rokość (w pix):"), width), width);
    auto* back = colour("cb_KolorZwijania", QStringLiteral("Kolor tła:"));
    ff->addRow(label(QStringLiteral("Kolor &tła:"), back), back);
    auto* marks = colour("cb_KolorZnacznikowZwijania", QStringLiteral("Kolor znaczników:"));
    ff->addRow(label(QStringLiteral("Kolor zn&aczników:"), marks), marks);
    auto* completion = box(QStringLiteral(" Uzupełnianie słów: "), "gb_UzupelnianieSlow");
    auto* cf = new QFormLayout(completion);
    cf->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    auto* letters = spin("se_UzupLiter", "Editor.Completion.MinLetters");
    cf->addRow(label(QStringLiteral("Lista słów od &liter:"), letters), letters);
    cf->addRow(check("cb_UzupKolorowane", QStringLiteral("W &plikach z kolorowaniem składni")));
    cf->addRow(check("cb_UzupZwykly", QStringLiteral("W zwykłym te&kście")));
    row->addWidget(folding);
    row->addWidget(completion);
    v->addLayout(row);
}

void PageBuilder::editor4Page()
{
    QWidget* p = page("ts_Edytor4", QStringLiteral("Edytor &4"));
    auto* grid = new QGridLayout(p);

    auto* brackets = box(QStringLiteral(" Nawiasy: "));
    auto* bv = new QVBoxLayout(brackets);
    bv->addWidget(check("cb_KolorowanieNawiasow", QStringLiteral("Włąc&z kolorowanie nawiasów")));
    bv->addWidget(label(QStringLiteral("(działa tylko z niektórymi typami plików,\n tylko po włączeniu kolorowania "
                                       "składni,\n odznacza pary nawiasów od reszty tekstu)"),
        nullptr, "Label66"));
    auto* bc = new QHBoxLayout;
    // The spaces in this caption roughly place the two words over the two colour buttons that
    // follow.
    bc->addWidget(label(QStringLiteral("Kolor czcionki:              Kolor tła:"), nullptr, "Label67"));
    bc->addWidget(colour("cb_KolorujNawiasyText", QStringLiteral("Kolor czcionki")));
    bc->addWidget(colour("cb_KolorujNawiasyTlo", QStringLiteral("Kolor tła")));
    bv->addLayout(bc);
    grid->addWidget(brackets, 0, 0);

    auto* extra = box(QStringLiteral(" Opcje dodatkowe: "));
    auto* ev = new QVBoxLayout(extra);
    ev->addWidget(check("cb_SavePositionAndSize", QStringLiteral("Pamiętaj położenie i rozmiar okna po zamknięciu")));
    ev->addStretch();
    // Sections other modules own (spelling) stand under the additional options.
    auto* column = new QVBoxLayout;
    column->addWidget(extra);
    // Registered sections go under the additional options box in the same grid column.
    addSections(column, OptionsPage::Editor4);
    grid->addLayout(column, 0, 1);

    auto* links = box(QStringLiteral(" Łącza: "));
    auto* lv = new QVBoxLayout(links);
    lv->addWidget(check("cb_KolorujLacza", QStringLiteral("Włącz e&fekt kolorowania łączy")));
    lv->addWidget(label(QStringLiteral("(działa tylko po WYŁĄCZENIU kolorowania składni)"), nullptr, "Label71"));
    // The box is named so it can be found as a unit. Its group's ids are 0 for a plain click and 1
    // for Ctrl+click.
    auto* open = box(QStringLiteral(" Urucho&m łącze: "), "gb_UruchomLacze");
    auto* olv = new QVBoxLayout(open);
    QButtonGroup* og = group("bg_UruchomLacze");
    olv->addWidget(radio(og, 0, "rb_OpenURLClick", QStringLiteral("kliknięciem myszy")));
    olv->addWidget(radio(og, 1, "rb_OpenURLCtrl", QStringLiteral("CTRL + kliknięcie myszy w łącze")));
    lv->addWidget(open);
    auto* style = box(QStringLiteral(" Kolory i sty&l czcionki łącza "), "gb_StyleLacza");
    auto* sv = new QGridLayout(style);
    // Selects between the two link states by index, 0 for not visited and 1 for visited. It sits
    // above the style checks and colours in the same box.
    auto* which = new QComboBox;
    which->setObjectName(QStringLiteral("cb_StyleLacza"));
    which->addItems({ QStringLiteral("łącze nieodwiedzane"), QStringLiteral("łącze odwiedzane") });
    sv->addWidget(which, 0, 0, 1, 2);
    sv->addWidget(check("cb_LoczePogrubione", QStringLiteral("Pogrubienie")), 1, 0);
    sv->addWidget(check("cb_LoczeKursywa", QStringLiteral("Kursywa")), 1, 1);
    sv->addWidget(check("cb_LoczePodkreslone", QStringLiteral("Podkreślenie")), 2, 0);
    sv->addWidget(check("cb_LoczePrzekreslone", QStringLiteral("Przekreślenie")), 2, 1);
    auto* lc = new QHBoxLayout;
    lc->addWidget(label(QStringLiteral("Kolor czcionki:              Kolor tła:")));
    lc->addWidget(colour("cb_KolorLaczaText", QStringLiteral("Kolor czcionki")));
    lc->addWidget(colour("cb_KolorLaczaTlo", QStringLiteral("Kolor tła")));
    sv->addLayout(lc, 3, 0, 1, 2);
    lv->addWidget(style);
    grid->addWidget(links, 1, 0);

    auto* bar = box(QStringLiteral(" Sze&rokość paska pomocniczego: "));
    auto* hv = new QVBoxLayout(bar);
    // Ids: 0 is percent, 1 is pixels.
    QButtonGroup* unit = group("bg_SzerokoscPaska");
    hv->addWidget(radio(unit, 0, "rb_WielkoscWProc", QStringLiteral("w procentach %")));
    hv->addWidget(radio(unit, 1, "rb_WielkoscWPix", QStringLiteral("w pixelach")));
    auto* hw = new QHBoxLayout;
    // This spin box is made directly rather than through spin(), so no option row sets its range
    // here. It starts with Qt's default of 0 to 99 unless a range is set elsewhere.
    auto* size = new QSpinBox;
    size->setObjectName(QStringLiteral("se_WielkoscPaska"));
    size->setMinimumWidth(90);
    hw->addWidget(size);
    // The unit label is named "l_Wielkosc" so its text can be reached by name.
    hw->addWidget(label(QStringLiteral("pikseli"), nullptr, "l_Wielkosc"));
    hw->addStretch();
    hv->addLayout(hw);
    hv->addStretch();
    grid->addWidget(bar, 1, 1);
    // The empty third row takes the spare height, which keeps the four boxes packed at the top.
    grid->setRowStretch(2, 1);
}

void PageBuilder::colouringPage()
{
    QWidget* p = page("ts_Kolorowanie", QStringLiteral("&Kolorowanie składni"));
    auto* v = new QVBoxLayout(p);
    // The colouring page is created with the dialog as parent and stored in m_colouring. Adding it
    // to the layout then moves it under this tab.
    d.m_colouring = new ColouringPage(d.m_ctx, &d);
    OptionsDialog* dialog = &d;
    // When the colouring page reports a new type, its extension goes to every AssociationPage
    // found among the dialog's descendants. With none found, nothing happens. The dialog is the
    // connection's context, so the link ends when the dialog is destroyed.
    QObject::connect(d.m_colouring, &ColouringPage::typeAdded, dialog, [dialog](const QString& extension) {
        for (AssociationPage* associations : dialog->findChildren<AssociationPage*>())
            associations->listExtension(extension);
    });
    v->addWidget(d.m_colouring);
}

void PageBuilder::fontsPage()
{
    QWidget* p = page("ts_Czcionki", QStringLiteral("&Czcionki"));
    auto* v = new QVBoxLayout(p);
    auto* grid = new QGridLayout;
    QButtonGroup* g = group("bg_Czcionka");
    // Each row holds a font button's name and caption, its radio's name and caption, and the name
    // of a hidden sample label.
    const struct {
        const char* button;
        const char* caption;
        const char* radio;
        const char* radioCaption;
        const char* sample;
    } rows[] = {
        { "SpeedButton4", "O stałej sze&rokości", "rb_font_stala", "c&zcionka o stałej szerokości", "l_Czcionka1" },
        { "SpeedButton3", "&Proporcjonalna", "rb_font_proporcjonalna", "czcionka proporcjona&lna", "l_Czcionka2" },
        { "SpeedButton11", "Użytkow&nika", "rb_font_uzytkownika", "czcionka &użytkownika", "l_Czcionka3" },
    };
    int i = 0;
    // Row i goes to grid row i with radio id i + 1, so the fixed, proportional and user fonts get
    // ids 1, 2 and 3. Captions are decoded from UTF-8 because some contain Polish letters.
    for (const auto& r : rows) {
        auto* button = new FontButton(QString::fromLatin1(r.button), nullptr);
        button->setBaseCaption(QString::fromUtf8(r.caption));
        grid->addWidget(button, i, 0);
        grid->addWidget(radio(g, i + 1, r.radio, QString::fromUtf8(r.radioCaption)), i, 1);
        auto* sample = label(QString(), nullptr, r.sample);
        // The sample labels are hidden and only carry names.
        sample->hide();
        grid->addWidget(sample, i, 2);
        ++i;
    }
    v->addLayout(grid);
    // A read-only sample text below the font choices.
    auto* memo = new QPlainTextEdit;
    memo->setObjectName(QStringLiteral("Memo1"));
    memo->setReadOnly(true);
    memo->setPlainText(QStringLiteral("Przykładowy tekst pokazujący krój, styl i rozmiar wybranej czcionki.\n"
                                      "Przedstawiona tu czcionka będzie wyświetlana w oknie głównym programu."));
    v->addWidget(memo, 1);
    auto* note = label(QStringLiteral("Efekty tekstowe (pogrubienie, podkreślenie, przekreślenie itd.) oraz styl i "
                                      "wielkość\nwyświetlanej czcionki działają tylko po wyłączeniu kolorowania "
                                      "składni."),
        nullptr, "Label16");
    v->addWidget(note);
}

void PageBuilder::insertPage()
{
    QWidget* p = page("ts_Wstaw", QStringLiteral("&Wstaw/Fragment kodu"));
    auto* v = new QVBoxLayout(p);
    auto* top = new QHBoxLayout;
    auto* tab = box(QStringLiteral(" Tabulator: "));
    auto* tv = new QFormLayout(tab);
    auto* tabWidth = spin("inpTabWidth", "Editor.TabLength");
    tv->addRow(label(QStringLiteral("Długość ta&bulatora:"), tabWidth), tabWidth);
    // A read-only line under the tab width spin box. addRow with one widget lets it span both form
    // columns.
    auto* sample = line("Edit1");
    sample->setReadOnly(true);
    tv->addRow(sample);
    top->addWidget(tab);
    auto* help = box(QStringLiteral(" Tekst pomocniczy: "));
    auto* hv = new QVBoxLayout(help);
    auto* helpText = line("e_TekstPomocniczy");
    hv->addWidget(label(QStringLiteral("&Podaj zawartość tekstu pomocniczego:"), helpText));
    hv->addWidget(helpText);
    top->addWidget(help, 1);
    v->addLayout(top);
    // The slider's range of 3 to 300 is fixed here, not taken from the option table. Ticks every 3
    // give 99 intervals.
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(QStringLiteral("tb_IleZnakowWeWstawianejLinii"));
    slider->setRange(3, 300);
    slider->setTickInterval(3);
    slider->setTickPosition(QSlider::TicksBelow);
    // The slider's label starts empty and is named, so its text can be set later; its buddy is the
    // slider.
    v->addWidget(label(QString(), slider, "l_IleZnakow"));
    v->addWidget(slider);
    // The code-fragment list is itself the group " &Fragment kodu ".
    addSections(v, OptionsPage::Insert);
}

void PageBuilder::footerPage()
{
    QWidget* p = page("ts_stopka", QStringLiteral("S&topka"));
    auto* v = new QVBoxLayout(p);
    auto* footer = box(QStringLiteral(" Przy zapisywaniu pliku każdorazowo dodawaj na końcu: "));
    auto* fv = new QVBoxLayout(footer);
    // Ids equal the list index, 0 to 5, and the names run from "rb_Stopka0" to "rb_Stopka5". The
    // last choice, other text, pairs with the "e_InnyTekst" line under the list.
    QButtonGroup* g = group("StopkaGroup");
    const char* captions[] = { "&nic", "&datę", "&godzinę", "datę i god&zinę", "in&formację o Kalmo", "inny &tekst" };
    for (int i = 0; i < 6; ++i)
        fv->addWidget(
            radio(g, i, QStringLiteral("rb_Stopka%1").arg(i).toLatin1().constData(), QString::fromUtf8(captions[i])));
    fv->addWidget(line("e_InnyTekst"));
    v->addWidget(footer);
    // A group box with no caption serves as a frame for four empty, named labels.
    auto* panel = new QGroupBox;
    panel->setObjectName(QStringLiteral("Panel2"));
    auto* pv = new QVBoxLayout(panel);
    pv->addWidget(label(QString(), nullptr, "l_data"));
    pv->addWidget(label(QString(), nullptr, "l_czas"));
    pv->addWidget(label(QString(), nullptr, "l_dataIczas"));
    pv->addWidget(label(QString(), nullptr, "Label20"));
    v->addWidget(panel);
    v->addStretch();
}

void PageBuilder::sectionPage(const char* name, const QString& caption, OptionsPage which)
{
    // These pages consist only of registered sections. The sections take the extra height through
    // their stretch of 1, so the trailing spacer with factor 0 only fills the page when no section
    // made a widget.
    QWidget* p = page(name, caption);
    auto* v = new QVBoxLayout(p);
    addSections(v, which);
    v->addStretch(0);
}

void PageBuilder::otherPage()
{
    QWidget* p = page("ts_Inne", QStringLiteral("&Inne ..."));
    auto* grid = new QGridLayout(p);

    auto* files = box(QStringLiteral(" Me&nadżer plików: "));
    auto* fv = new QVBoxLayout(files);
    // File manager ids: 1 shows only recognised types and 0 shows all files. They appear in that
    // order, 1 above 0.
    QButtonGroup* fg = group("bg_MenadzerPlikow");
    fv->addWidget(
        radio(fg, 1, "rb_WyswietlajRozpoznawane", QStringLiteral("wyświetlaj tylko rozpoznawane typy plików")));
    fv->addWidget(radio(fg, 0, "rb_WyswietlajWszystkie", QStringLiteral("wyświetlaj wszystkie pliki")));
    fv->addWidget(check("cb_PamietajMaske", QStringLiteral("Zapamiętaj typ wyświetlanych plików")));
    fv->addWidget(check("cb_PamietajSciezke", QStringLiteral("Zapamiętaj ostatnio otwierany folder")));
    fv->addWidget(check("cb_PelneFoldery", QStringLiteral("W liście folderów wyświetlaj pełne ścieżki")));
    grid->addWidget(files, 0, 0);

    auto* web = box(QStringLiteral(" Wys&zukując tekst w internecie: "));
    auto* wv = new QVBoxLayout(web);
    QButtonGroup* wg = group("bg_Wyszukujac");
    // Search ids run from 1 to 3, in the order shown.
    wv->addWidget(radio(wg, 1, "rb_Wysz1", QStringLiteral("zamieniaj polskie znaki na kody ASCII")));
    wv->addWidget(radio(wg, 2, "rb_Wysz2", QStringLiteral("usuwaj \"ogonki\"")));
    wv->addWidget(radio(wg, 3, "rb_Wysz3", QStringLiteral("pozostaw bez zmian")));
    wv->addWidget(check("cb_SpacjaNaPlus", QStringLiteral("Spację \" \" zamieniaj na plus \"+\"")));
    grid->addWidget(web, 0, 1);

    auto* autosave = box(QStringLiteral(" Autozapis: "));
    auto* av = new QGridLayout(autosave);
    av->addWidget(check("cb_AutoSaveFunction", QStringLiteral("Włącz f&unkcję autozapisu")), 0, 0, 1, 2);
    auto* every = new QHBoxLayout;
    auto* time = spin("se_AutoSaveTime", "Options.AutoSaveTime");
    every->addWidget(label(QStringLiteral("Automatycznie zapisuj plik co"), time, "Label37"));
    every->addWidget(time);
    every->addWidget(label(QStringLiteral("min"), nullptr, "l_min"));
    every->addStretch();
    av->addLayout(every, 1, 0, 1, 2);
    QButtonGroup* kg = group("bg_AutoSaveKind");
    // Autosave kind: id 1 writes each autosave to its own file, id 0 saves the open document. The
    // folder type below uses ids 1 and 2.
    av->addWidget(radio(kg, 1, "rb_AutoSaveCreateFile", QStringLiteral("Każdy autozapis w osobnym pliku")), 2, 0, 1, 2);
    av->addWidget(
        radio(kg, 0, "rb_AutoSaveDocument", QStringLiteral("Automatycznie zapisuj otwarty dokument")), 3, 0, 1, 2);
    QButtonGroup* tg = group("bg_AutoSaveFolderType");
    av->addWidget(
        radio(tg, 1, "rb_AutoSaveOpenFolder", QStringLiteral("Zapisuj pliki w folderze z którego otwarto plik")), 4, 0,
        1, 2);
    av->addWidget(radio(tg, 2, "rb_AutoSaveTempFolder", QStringLiteral("Zapisuj pliki w folderze")), 5, 0, 1, 2);
    auto* folder = new QHBoxLayout;
    // The folder line takes the row's spare width. Stretch 1 leaves both tool buttons at their
    // natural size.
    folder->addWidget(line("e_AutoSaveDirectory"), 1);
    auto* browse = new QToolButton;
    browse->setObjectName(QStringLiteral("SpeedButton12"));
    browse->setText(QStringLiteral("Przeglądaj"));
    folder->addWidget(browse);
    auto* places = new QToolButton;
    places->setObjectName(QStringLiteral("SpeedButton14"));
    places->setText(QStringLiteral("..."));
    // InstantPopup makes the button open its menu on press instead of acting as a click. No menu
    // is attached here.
    places->setPopupMode(QToolButton::InstantPopup);
    folder->addWidget(places);
    av->addLayout(folder, 6, 0, 1, 2);
    grid->addWidget(autosave, 1, 0);
    // An explanatory label in the cell beside the autosave box, aligned to the top of that cell.
    grid->addWidget(
        label(QStringLiteral("  Autozapis pliku uchroni dokument przed utratą \n  wprowadzonych, niezapisanych "
                             "dnych.\n  Funkcja umożliwia automatyczny zapis otwartego\n  dokumentu lub, "
                             "jeżeli wybierzemy, dane mogą być\n  zapisywane każdorazowo do osobnego pliku."),
            nullptr, "Label76"),
        1, 1, Qt::AlignTop);

    auto* menu = box(QStringLiteral(" Dostosuj menu - wyświetlaj &menu ... "));
    auto* mv = new QVBoxLayout(menu);
    QButtonGroup* mg = group("bg_Menu");
    // Menu ids: 1 is always full, 0 shows only available items.
    mv->addWidget(radio(mg, 1, "rb_Menu_Pelne", QStringLiteral("zawsze pełne")));
    mv->addWidget(radio(mg, 0, "rb_Menu_Okrojone", QStringLiteral("tylko dostępne opcje")));
    grid->addWidget(menu, 2, 0);

    auto* recovery = box(QStringLiteral(" Odzyskiwanie tekstu: "));
    auto* rv = new QVBoxLayout(recovery);
    rv->addWidget(check(
        "cb_Odzyskiwanie", QStringLiteral("Przywracaj niezapisany tekst po awarii lub nagłym zamknięciu programu")));
    grid->addWidget(recovery, 2, 1);
    // As on the other grids, a stretching empty row keeps the boxes at the top.
    grid->setRowStretch(3, 1);
}

void PageBuilder::sendPage()
{
    QWidget* p = page("ts_Wyslij", QStringLiteral("W&yślij/Foldery"));
    auto* v = new QVBoxLayout(p);
    auto* send = box(QStringLiteral(" Wyślij .... "));
    auto* h = new QHBoxLayout(send);
    auto* mail = box(QStringLiteral(" E-mail: "));
    auto* mf = new QFormLayout(mail);
    auto* email = line("e_e_Email");
    mf->addRow(label(QStringLiteral("Twój e-&mail:"), email), email);
    auto* name = line("e_e_NazwaAdresata");
    mf->addRow(label(QStringLiteral("&Nazwa adresata:"), name), name);
    auto* smtp = new QComboBox;
    smtp->setObjectName(QStringLiteral("e_cb_SMTP"));
    // The host list only offers suggestions. Because the combo box is editable, any other host can
    // be typed in.
    smtp->setEditable(true);
    smtp->addItems({ QStringLiteral("poczta.onet.pl"), QStringLiteral("smtp.wp.pl"),
        QStringLiteral("poczta.interia.pl"), QStringLiteral("smtp.poczta.onet.pl"), QStringLiteral("smtp.o2.pl") });
    mf->addRow(label(QStringLiteral("A&dres SMTP:"), smtp), smtp);
    auto* smtpPort = spin("se_SMTPPort", "Options.SMTPPort");
    // Qt shows this text instead of the number while the value sits at the row's lower limit, so
    // that minimum reads as the default port.
    smtpPort->setSpecialValueText(QStringLiteral("domyślny"));
    mf->addRow(label(QStringLiteral("Port SMTP:"), smtpPort), smtpPort);
    // Credentials never travel in the clear unless the user chooses so here.
    auto* security = new QWidget;
    auto* sh = new QHBoxLayout(security);
    sh->setContentsMargins(0, 0, 0, 0);
    QButtonGroup* sg = group("bg_SMTPSecurity");
    // Security ids: 0 is STARTTLS, 1 is TLS, 2 is no encryption.
    sh->addWidget(radio(sg, 0, "rb_SMTP_StartTls", QStringLiteral("STARTTLS")));
    sh->addWidget(radio(sg, 1, "rb_SMTP_Tls", QStringLiteral("TLS")));
    sh->addWidget(radio(sg, 2, "rb_SMTP_Plain", QStringLiteral("bez szyfrowania")));
    mf->addRow(label(QStringLiteral("Szyfrowanie:")), security);
    auto* login = line("e_e_Login");
    mf->addRow(label(QStringLiteral("&Login:"), login), login);
    auto* password = line("e_me_Password");
    // Password echo mode masks the typed characters; the FTP password field below is set the same
    // way.
    password->setEchoMode(QLineEdit::Password);
    mf->addRow(label(QStringLiteral("&Hasło:"), password), password);
    h->addWidget(mail);
    auto* ftp = box(QStringLiteral(" FTP: "));
    auto* ff = new QFormLayout(ftp);
    auto* host = line("e_FTP_NazwaHosta");
    ff->addRow(label(QStringLiteral("&Nazwa hosta:"), host), host);
    auto* ftpLogin = line("e_FTP_Login");
    ff->addRow(label(QStringLiteral("Lo&gin:"), ftpLogin), ftpLogin);
    auto* ftpPassword = line("e_FTP_Pasword");
    ftpPassword->setEchoMode(QLineEdit::Password);
    ff->addRow(label(QStringLiteral("&Hasło:"), ftpPassword), ftpPassword);
    ff->addRow(check("cb_FTP_LowerCase", QStringLiteral("Małe litery w nazwie pliku po zapisaniu na serwer &ftp")));
    auto* ftpPort = spin("se_FTPPort", "Options.FTPPort");
    ff->addRow(label(QStringLiteral("Port FTP:"), ftpPort), ftpPort);
    // A check that requires encryption for FTP, placed in the same box as the port.
    ff->addRow(check("cb_FTP_RequireTLS", QStringLiteral("Wymagaj szyfrowania (FTPS)")));
    h->addWidget(ftp);
    v->addWidget(send);
    // The locations editor is itself the group " Lokalizacje w oknie Otwórz ".
    addSections(v, OptionsPage::SendFolders);
}

// Fills the dialog with its thirteen tabs. Each call adds exactly one page, so the call order here
// is the tab order. It also sets the three preview members and m_colouring as a side effect.
void buildOptionPages(OptionsDialog& dialog)
{
    PageBuilder b { dialog };
    b.editorPage();
    b.editor2Page();
    b.editor3Page();
    b.editor4Page();
    b.colouringPage();
    b.fontsPage();
    b.insertPage();
    b.footerPage();
    b.sectionPage("ts_Otwieraj", QStringLiteral("&Otwieraj/Edytuj w programie pliki..."), OptionsPage::OpenEdit);
    b.sectionPage("ts_Skroty", QStringLiteral("&Skróty"), OptionsPage::Shortcuts);
    b.sectionPage("ts_Autotekst", QStringLiteral("&Autotekst"), OptionsPage::Autotext);
    b.otherPage();
    b.sendPage();
}

} // namespace kalmo::options
