// The options dialog's enabling rules, previews and the controls that act at once (side-panel
// width, fonts, the autosave folder buttons); loading and applying are in OptionsDialog.cpp.

#include "app/Dialogs.h"
#include "app/Editor.h"
#include "app/Feature.h"
#include "app/MainWindow.h"
#include "options/AutosaveFolder.h"
#include "options/ui/ColouringPage.h"
#include "options/ui/OptionControls.h"
#include "options/ui/OptionsDialog.h"
#include "settings/Catalogue.h"
#include "settings/CommonHelpers.h"

#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

namespace kalmo::options
{

// Wires the options dialog's controls so that each change keeps the dependent controls enabled or
// disabled, refreshes the three editor previews and the font sample, or marks the dialog changed.
// The rule and preview methods read only the current state of the controls, so they give the same
// result whenever and however often they run. The side-panel width field resizes the main window's
// panel at once, and the autosave folder field sets the "Zastosuj" button at once. Both test
// m_loading, so values the dialog writes itself do not count as user changes. The font buttons map
// to bg_Czcionka radio ids 1 to 3 and to indices 0 to 2 of the fontButtons arrays.
void OptionsDialog::wireRules()
{
    // The margin: the box switches the other controls, line numbers switch the width field.
    for (const char* box : { "cb_PokazMargines", "cb_NrLini", "cb_KolorujAktywnaLinie" })
        connect(child<QCheckBox>(box), &QCheckBox::toggled, this, [this] {
            // The rules run before the previews, and the previews then read the current states,
            // including an empty active-line colour while that box is off.
            updateGutterRules();
            updatePreviews();
        });
    for (const char* button : { "KolorTekstu", "KolorTla", "KolorZaznaczonejCzconki", "KolorZaznaczenia",
             "cb_KolorMarginesu", "cb_KolorObramowania", "cb_KolorAktywnejLinii", "cb_KolorPrawejKrawedzi" })
        connect(child<ColourButton>(button), &ColourButton::changed, this, &OptionsDialog::updatePreviews);
    for (const char* box : { "cb_PokazZera", "cb_ZeroStart" })
        connect(child<QCheckBox>(box), &QCheckBox::toggled, this, &OptionsDialog::updatePreviews);
    for (const char* field : { "se_SzerMarg", "se_IleCyfr", "sp_LeftOffset", "se_PrawaKrawedz", "se_WysokoscWierszy" })
        connect(child<QSpinBox>(field), qOverload<int>(&QSpinBox::valueChanged), this, &OptionsDialog::updatePreviews);
    // This button is also in the preview list above; this second connection also marks the dialog
    // changed.
    connect(child<ColourButton>("cb_KolorAktywnejLinii"), &ColourButton::changed, this, &OptionsDialog::markChanged);
    auto* gutterFont = child<FontButton>("Button1");
    // Changing the gutter font both marks the dialog changed and redraws the first preview.
    connect(gutterFont, &FontButton::changed, this, [this] {
        markChanged();
        updatePreviews();
    });

    // "Edytor &2": the right edge may follow the line length.
    auto* atEnd = child<QCheckBox>("cb_PrawaKrawedzNaKoncuLinii");
    auto* edge = child<QSpinBox>("se_PrawaKrawedz");
    auto* length = child<QSpinBox>("se_DlugoscLinii");
    // While ticked, the edge field is locked to the line length. Unticking restores the stored
    // Editor.RightEdge setting, not the value shown before ticking.
    connect(atEnd, &QCheckBox::toggled, this, [=, this](bool on) {
        edge->setEnabled(!on);
        edge->setValue(on ? length->value() : Settings::integer(QStringLiteral("Editor.RightEdge")));
    });
    // Keeps the edge in step while ticked: a length of 80 sets the edge to 80, and the edge's own
    // valueChanged then refreshes the previews.
    connect(length, qOverload<int>(&QSpinBox::valueChanged), this, [=](int v) {
        if (atEnd->isChecked())
            edge->setValue(v);
    });

    // "Edytor &3" acts on its preview.
    connect(group("bg_CurWst"), &QButtonGroup::idToggled, this, &OptionsDialog::updatePreviews);
    connect(group("bg_CurZast"), &QButtonGroup::idToggled, this, &OptionsDialog::updatePreviews);
    connect(child<QCheckBox>("cb_InsertMode"), &QCheckBox::toggled, this, [this] {
        markChanged();
        updatePreviews();
    });

    // "Edytor &4".
    connect(child<QCheckBox>("cb_KolorowanieNawiasow"), &QCheckBox::toggled, this, &OptionsDialog::updateLinkRules);
    connect(child<QCheckBox>("cb_KolorujLacza"), &QCheckBox::toggled, this, &OptionsDialog::updateLinkRules);
    for (const char* button :
        { "cb_KolorujNawiasyText", "cb_KolorujNawiasyTlo", "cb_KolorLaczaText", "cb_KolorLaczaTlo" })
        connect(child<ColourButton>(button), &ColourButton::changed, this, &OptionsDialog::markChanged);
    for (const char* box : { "cb_LoczePogrubione", "cb_LoczeKursywa", "cb_LoczePodkreslone", "cb_LoczePrzekreslone" })
        connect(child<QCheckBox>(box), &QCheckBox::toggled, this, &OptionsDialog::markChanged);
    // The combo reports -1 when it has no current item; qMax turns that into 0, so m_linkAttribute
    // never goes negative.
    connect(child<QComboBox>("cb_StyleLacza"), qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
        m_linkAttribute = qMax(0, i);
        loadLinkAttribute();
    });
    // idToggled fires for the button turned off and for the one turned on. Only the "on" call
    // acts, and never while loading, so each user switch resets the field once.
    connect(group("bg_SzerokoscPaska"), &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on && !m_loading) {
            helpBarUnitChanged();
            markChanged();
        }
    });
    connect(child<QSpinBox>("se_WielkoscPaska"), qOverload<int>(&QSpinBox::valueChanged), this,
        &OptionsDialog::helpBarValueChanged);

    // "&Czcionki".
    const char* fontButtons[] = { "SpeedButton4", "SpeedButton3", "SpeedButton11" };
    for (int i = 0; i < 3; ++i)
        connect(child<FontButton>(fontButtons[i]), &FontButton::changed, this, [this, i] { fontChosen(i + 1); });
    connect(group("bg_Czcionka"), &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            showFontSample(id);
    });

    // "&Wstaw/Fragment kodu".
    auto* tab = child<QSpinBox>("inpTabWidth");
    // Builds a sample with n spaces between the two words: n = 4 gives "wyraz1    wyraz2", and n =
    // 0 makes the words touch.
    connect(tab, qOverload<int>(&QSpinBox::valueChanged), this, [this](int n) {
        child<QLineEdit>("Edit1")->setText(
            QStringLiteral("wyraz1") + QString(n, QLatin1Char(' ')) + QStringLiteral("wyraz2"));
    });
    connect(child<QSlider>("tb_IleZnakowWeWstawianejLinii"), &QSlider::valueChanged, this, [this](int n) {
        child<QLabel>("l_IleZnakow")
            ->setText(QStringLiteral(" Ilość &znaków (długość) wstawianej linii: ") + QString::number(n));
    });

    // "&Inne ...".
    connect(child<QCheckBox>("cb_PamietajMaske"), &QCheckBox::toggled, this, [this](bool on) {
        // While the mask is remembered, every file-manager button is disabled.
        for (QAbstractButton* b : group("bg_MenadzerPlikow")->buttons())
            b->setEnabled(!on);
    });
    connect(child<QCheckBox>("cb_AutoSaveFunction"), &QCheckBox::toggled, this, &OptionsDialog::updateAutosaveRules);
    connect(group("bg_AutoSaveKind"), &QButtonGroup::idToggled, this, &OptionsDialog::updateAutosaveRules);
    connect(group("bg_AutoSaveFolderType"), &QButtonGroup::idToggled, this, &OptionsDialog::updateAutosaveRules);
    // Apply is enabled only if the dialog already holds a change and the folder is valid; a valid
    // folder alone does not enable it.
    connect(child<QLineEdit>("e_AutoSaveDirectory"), &QLineEdit::textChanged, this, [this] {
        // The field alone decides "Zastosuj"; "OK" keeps its state.
        if (!m_loading)
            m_apply->setEnabled(m_changed && autosaveFolderValid());
    });
    connect(child<QToolButton>("SpeedButton12"), &QToolButton::clicked, this, [this] {
        auto* field = child<QLineEdit>("e_AutoSaveDirectory");
        FileDialogRequest request;
        request.mode = FileDialogMode::Directory;
        // The dialog opens at the field's folder only if that path is an existing directory;
        // otherwise an empty directory is passed.
        request.directory = QFileInfo(field->text()).isDir() ? field->text() : QString();
        const FileDialogResult r = dialogs().file(this, request);
        // The field changes only when the dialog is accepted and its first result is an existing
        // directory; any further results are ignored.
        if (r.accepted && !r.files.isEmpty() && QFileInfo(r.files.first()).isDir())
            field->setText(r.files.first());
    });
    auto* places = new QMenu(this);
    places->setObjectName(QStringLiteral("pm_Foldery"));
    // The folder is a function, so each path is computed when its action is chosen, not when the
    // menu is built.
    const auto place = [this, places](const QString& caption, std::function<QString()> folder) {
        places->addAction(
            caption, this, [this, folder] { child<QLineEdit>("e_AutoSaveDirectory")->setText(folder()); });
    };
    place(QStringLiteral("Moje dokumenty"), [] { return specialFolder(SpecialFolder::Documents); });
    place(QStringLiteral("Pulpit"), [] { return specialFolder(SpecialFolder::Desktop); });
    place(QStringLiteral("Temp"), [] { return localTemporaryFolder(); });
    child<QToolButton>("SpeedButton14")->setMenu(places);

    // "W&yślij/Foldery": the password fields.
    for (const char* field : { "e_me_Password", "e_FTP_Pasword" })
        connect(child<QLineEdit>(field), &QLineEdit::textChanged, this, &OptionsDialog::markChanged);

    // Switching the colouring page counts as a change to the options.
    connect(m_colouring, &ColouringPage::switched, this, &OptionsDialog::markChanged);
}

// The pixel upper bound is the window width minus 210, never below 100, which is also the lower
// bound. A width of 800 gives 590; a width of 250 gives 100, so the range shrinks to exactly 100.
int OptionsDialog::helpBarPixelLimit() const
{
    return qMax(100, m_ctx.window.width() - 210);
}

void OptionsDialog::helpBarUnitChanged()
{
    QButtonGroup* unit = group("bg_SzerokoscPaska");
    // With no unit checked, the stored setting picks one: 1 means pixels, and any other value
    // means percent.
    if (unit->checkedId() < 0)
        unit->button(Settings::integer(QStringLiteral("Editor.HelpBar.Width")) == 1 ? 1 : 0)->setChecked(true);
    const bool pixels = unit->checkedId() == 1;
    auto* field = child<QSpinBox>("se_WielkoscPaska");
    const bool was = m_loading;
    // Setting the range and value emits valueChanged. m_loading keeps those calls from resizing
    // the panel or marking a change, and the saved value is put back so a call made during loading
    // stays in loading.
    m_loading = true;
    if (pixels)
        field->setRange(100, helpBarPixelLimit());
    else
        field->setRange(10, 90);
    // The field takes the stored value for the chosen unit rather than converting from the other
    // unit, and setValue clamps it to the range.
    field->setValue(Settings::integer(
        pixels ? QStringLiteral("Editor.HelpBar.Width.Pix") : QStringLiteral("Editor.HelpBar.Width.Proc")));
    m_loading = was;
    child<QLabel>("l_Wielkosc")->setText(pixels ? QStringLiteral("pikseli") : QStringLiteral("%  wielkości okna"));
}

void OptionsDialog::helpBarValueChanged(int value)
{
    // Skips values written by loading or by a unit switch.
    if (m_loading)
        return;
    // The side panel follows at once; the value is stored on applying.
    QWidget* bar = m_ctx.window.helpBar();
    if (bar && !bar->isHidden()) {
        const bool pixels = group("bg_SzerokoscPaska")->checkedId() == 1;
        // A percentage is taken of the main window's width: 30 on a 1000-pixel window gives 300. A
        // hidden panel is not resized, but the change is still marked.
        bar->setFixedWidth(pixels ? value : qRound(m_ctx.window.width() * value / 100.0));
    }
    markChanged();
}

void OptionsDialog::fontChosen(int which)
{
    const char* fontButtons[] = { "SpeedButton4", "SpeedButton3", "SpeedButton11" };
    // which (1 to 3) selects both the radio id and, as which - 1, the font button.
    auto* radio = group("bg_Czcionka")->button(which);
    QFont face = child<FontButton>(fontButtons[which - 1])->chosenFont();
    // The radio shows the chosen face at the application's point size, so its label keeps the
    // usual size; the sample memo gets the full chosen font.
    face.setPointSizeF(QApplication::font().pointSizeF());
    radio->setFont(face);
    // Checking the radio fires idToggled and shows the sample. The explicit call below covers a
    // radio that was already checked, which emits no toggle.
    radio->setChecked(true);
    showFontSample(which);
    markChanged();
}

void OptionsDialog::showFontSample(int which)
{
    const char* fontButtons[] = { "SpeedButton4", "SpeedButton3", "SpeedButton11" };
    // Ignores any id outside 1 to 3, such as -1 when no radio is checked.
    if (which < 1 || which > 3)
        return;
    auto* memo = child<QPlainTextEdit>("Memo1");
    memo->setFont(child<FontButton>(fontButtons[which - 1])->chosenFont());
}

void OptionsDialog::updateGutterRules()
{
    const bool visible = child<QCheckBox>("cb_PokazMargines")->isChecked();
    const bool numbers = child<QCheckBox>("cb_NrLini")->isChecked();
    for (const char* c : { "cb_KolorMarginesu", "cb_KolorObramowania", "cb_NrLini", "se_IleCyfr", "l_IleCyfr",
             "cb_PokazZera", "cb_ZeroStart", "Button1", "l_CzcionkaNumerowania", "sp_LeftOffset", "l_LeftOffset" })
        child<QWidget>(c)->setEnabled(visible);
    // The fixed margin width is editable only while the margin is shown and line numbers are off.
    child<QWidget>("se_SzerMarg")->setEnabled(visible && !numbers);
    child<QWidget>("l_SzerMarg")->setEnabled(visible && !numbers);
    const bool active = child<QCheckBox>("cb_KolorujAktywnaLinie")->isChecked();
    // The active-line colour depends only on its own box, not on whether the margin is shown.
    child<QWidget>("cb_KolorAktywnejLinii")->setEnabled(active);
    child<QWidget>("Label29")->setEnabled(active);
}

void OptionsDialog::updateLinkRules()
{
    const bool brackets = child<QCheckBox>("cb_KolorowanieNawiasow")->isChecked();
    for (const char* c : { "cb_KolorujNawiasyText", "cb_KolorujNawiasyTlo", "Label67" })
        child<QWidget>(c)->setEnabled(brackets);
    const bool links = child<QCheckBox>("cb_KolorujLacza")->isChecked();
    for (const char* c : { "gb_UruchomLacze", "gb_StyleLacza" })
        child<QWidget>(c)->setEnabled(links);
}

void OptionsDialog::updateAutosaveRules()
{
    const bool on = child<QCheckBox>("cb_AutoSaveFunction")->isChecked();
    // Kind id 1 means a separate folder, and folder-type id 2 means a given folder.
    const bool separate = group("bg_AutoSaveKind")->checkedId() == 1;
    const bool given = group("bg_AutoSaveFolderType")->checkedId() == 2;
    for (const char* c : { "se_AutoSaveTime", "Label37", "l_min", "Label76" })
        child<QWidget>(c)->setEnabled(on);
    for (QAbstractButton* b : group("bg_AutoSaveKind")->buttons())
        b->setEnabled(on);
    // The rules nest: folder types need autosave and a separate folder, and the path field and its
    // two buttons need all three conditions.
    for (QAbstractButton* b : group("bg_AutoSaveFolderType")->buttons())
        b->setEnabled(on && separate);
    for (const char* c : { "e_AutoSaveDirectory", "SpeedButton12", "SpeedButton14" })
        child<QWidget>(c)->setEnabled(on && separate && given);
}

void OptionsDialog::updatePreviews()
{
    const auto colour = [this](const char* button) { return child<ColourButton>(button)->colour(); };
    GutterOptions g;
    g.visible = child<QCheckBox>("cb_PokazMargines")->isChecked();
    g.showLineNumbers = child<QCheckBox>("cb_NrLini")->isChecked();
    g.width = child<QSpinBox>("se_SzerMarg")->value();
    g.digitCount = child<QSpinBox>("se_IleCyfr")->value();
    g.leadingZeros = child<QCheckBox>("cb_PokazZera")->isChecked();
    g.zeroStart = child<QCheckBox>("cb_ZeroStart")->isChecked();
    g.leftOffset = child<QSpinBox>("sp_LeftOffset")->value();
    g.background = colour("cb_KolorMarginesu");
    g.border = colour("cb_KolorObramowania");
    g.font = child<FontButton>("Button1")->chosenFont();
    g.fontColour = child<FontButton>("Button1")->colour();
    const QColor active
        = child<QCheckBox>("cb_KolorujAktywnaLinie")->isChecked() ? colour("cb_KolorAktywnejLinii") : QColor();
    // All three previews share the text, background and selection colours.
    for (Editor* e : { m_preview1, m_preview2, m_preview3 }) {
        e->setColours(
            colour("KolorTla"), colour("KolorTekstu"), colour("KolorZaznaczenia"), colour("KolorZaznaczonejCzconki"));
        e->setActiveLineColour(active);
    }
    m_preview1->setGutter(g);
    // A fixed selection from 20 to 30 shows the selection colours in the sample.
    m_preview1->setSelection(20, 30);
    // The caret at the selection's end must not scroll the short lines out of sight.
    m_preview1->widget()->SendScintilla(QsciScintillaBase::SCI_SETXOFFSET, 0UL);
    // The preview shows the edge where the field puts it; the spacing is shown up to a page's worth.
    m_preview2->setRightEdge(child<QSpinBox>("se_PrawaKrawedz")->value(), colour("cb_KolorPrawejKrawedzi"));
    // The spacing shown is capped at 200 whatever the field holds.
    m_preview2->setExtraLineSpacing(qMin(child<QSpinBox>("se_WysokoscWierszy")->value(), 200));
    // Radio ids 1 to 4 are cast directly to CaretShape values. Any other id, such as -1 when
    // nothing is checked, falls back to the given default.
    const auto caret = [](int id, CaretShape def) { return id >= 1 && id <= 4 ? static_cast<CaretShape>(id) : def; };
    m_preview3->setCaretShapes(caret(group("bg_CurWst")->checkedId(), CaretShape::VerticalLine),
        caret(group("bg_CurZast")->checkedId(), CaretShape::Block));
    m_preview3->setOverwriteMode(child<QCheckBox>("cb_InsertMode")->isChecked());
    // The font sample memo also takes the editor's background and text colours.
    auto* memo = child<QPlainTextEdit>("Memo1");
    QPalette p = memo->palette();
    p.setColor(QPalette::Base, colour("KolorTla"));
    p.setColor(QPalette::Text, colour("KolorTekstu"));
    memo->setPalette(p);
}

} // namespace kalmo::options
