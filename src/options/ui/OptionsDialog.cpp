/*
 * The options window of a main window, created once by of() and reused, and hidden rather than
 * destroyed on closing. The option table drives three passes over the controls by object name:
 * wireTable connects their change signals to markChanged, loadTable fills them from the settings
 * and writeTable stores them back. loadSpecials and writeSpecials handle further controls from
 * other settings and from the main window. Widgets flagged as sections reload with load and apply
 * with apply. m_loading keeps the filling of controls from counting as a change, and m_changed
 * decides whether OK has to apply before closing.
 */
#include "options/ui/OptionsDialog.h"
#include "sidepanel/ui/FileManagerTab.h"
#include "sidepanel/ui/SidePanel.h"

#include "app/AccessibleNames.h"
#include "app/Dialogs.h"
#include "app/Editor.h"
#include "app/Feature.h"
#include "app/MainWindow.h"
#include "documents/DocumentRules.h"
#include "options/AutosaveFolder.h"
#include "options/OptionTable.h"
#include "options/ui/ColouringPage.h"
#include "options/ui/OptionControls.h"
#include "settings/Catalogue.h"
#include "settings/CommonHelpers.h"
#include "settings/SettingsStore.h"
#include "syntax/HighlighterSet.h"
#include "syntax/HighlighterTable.h"
#include "syntax/ui/SyntaxController.h"

#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <algorithm>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStandardPaths>
#include <QScreen>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace kalmo::options
{

void buildOptionPages(OptionsDialog& dialog);

namespace
{

// Kept for the whole run and shared by every dialog. They stay empty until setPasswordHooks fills
// them, and with either function missing the password field stays disabled.
PasswordHooks& mailPasswordHooks()
{
    static PasswordHooks hooks;
    return hooks;
}

PasswordHooks& ftpPasswordHooks()
{
    static PasswordHooks hooks;
    return hooks;
}

QString name(const char* setting)
{
    return QString::fromLatin1(setting);
}

// The main window keeps its dialog as a QObject* under this property, so existing() can find it.
const char* const kDialogProperty = "kalmoOptionsDialog";

// Light yellow, shown while active-line colouring is off.
constexpr qint32 kActiveLineOffColour = 255 | (255 << 8) | (196 << 16);

/// Keeps what is typed into the e-mail and login fields within their characters; a change that
/// still brings in another character (a paste) is refused with the field's message.
class CharacterFilter : public QObject
{
public:
    // Parented to the field, so it lives and dies with it.
    CharacterFilter(QLineEdit* field, TextRule rule)
        : QObject(field)
        , m_field(field)
        , m_rule(rule)
    {
        field->installEventFilter(this);
        QObject::connect(field, &QLineEdit::textEdited, this, [this](const QString& text) { edited(text); });
    }

protected:
    // Only a single printable character is checked, so Backspace, arrows and shortcuts pass. For
    // an e-mail field the character is tested lower-cased, so an upper-case letter that is allowed
    // in lower case gets through and edited() lowers it.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const QString text = static_cast<QKeyEvent*>(event)->text();
            if (text.size() == 1 && text[0].isPrint()) {
                const QChar c = m_rule == TextRule::Email ? text[0].toLower() : text[0];
                if (!acceptedCharacter(m_rule, c))
                    return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // textEdited comes from the user's typing and pasting, not from setText, so values loaded into
    // the field are not checked here.
    void edited(const QString& text)
    {
        QString value = text;
        if (m_rule == TextRule::Email && value != value.toLower()) {
            // setText moves the cursor to the end, so the old position is put back and typing in
            // the middle carries on where it was.
            const int cursor = m_field->cursorPosition();
            value = value.toLower();
            m_field->setText(value);
            m_field->setCursorPosition(cursor);
        }
        // Every character is checked, not only the last one: a pasted address with a wrong
        // character inside would otherwise be stored.
        if (std::any_of(value.begin(), value.end(), [this](QChar c) { return !acceptedCharacter(m_rule, c); })) {
            dialogs().error(
                m_field->window(), m_rule == TextRule::Email ? emailCharacterMessage() : loginCharacterMessage());
            // A single wrong character clears the whole field, not only that character.
            m_field->clear();
        }
    }

    QLineEdit* m_field;
    TextRule m_rule;
};

} // namespace

OptionsDialog::OptionsDialog(AppContext& ctx, QWidget* parent)
    : QDialog(parent)
    , m_ctx(ctx)
{
    setObjectName(QStringLiteral("TOpcje"));
    setWindowTitle(QStringLiteral("Opcje"));
    build();
}

OptionsDialog::~OptionsDialog() = default;

// Null when the window has no dialog yet.
OptionsDialog* OptionsDialog::existing(const MainWindow& window)
{
    return qobject_cast<OptionsDialog*>(window.property(kDialogProperty).value<QObject*>());
}

// At most one dialog per main window: a second call finds the first one through the property.
OptionsDialog& OptionsDialog::of(AppContext& ctx)
{
    if (OptionsDialog* d = existing(ctx.window))
        return *d;
    // A window of its own, not a child: disabling the main window while the dialog is shown must
    // not disable the dialog too. It goes with the main window.
    auto* d = new OptionsDialog(ctx, nullptr);
    ctx.window.setProperty(kDialogProperty, QVariant::fromValue<QObject*>(d));
    QObject::connect(&ctx.window, &QObject::destroyed, [d] { delete d; });
    return *d;
}

// Takes effect from the next load and write, which read these hooks.
void OptionsDialog::setPasswordHooks(PasswordHooks mail, PasswordHooks ftp)
{
    mailPasswordHooks() = std::move(mail);
    ftpPasswordHooks() = std::move(ftp);
}

// Button groups are looked up by object name among the dialog's direct children only.
QButtonGroup* OptionsDialog::group(const char* objectName) const
{
    return findChild<QButtonGroup*>(QString::fromLatin1(objectName), Qt::FindDirectChildrenOnly);
}

// Builds the tab widget and the bottom buttons, then the pages, and only then wires the table,
// since wiring looks each control up by name among children that must already exist.
void OptionsDialog::build()
{
    auto* v = new QVBoxLayout(this);
    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("PageControl1"));
    m_tabs->setUsesScrollButtons(true);
    // Thirteen captions: with the style's wide padding they need more than 1280 pixels.
    m_tabs->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 4px 5px; }"));
    v->addWidget(m_tabs, 1);
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* h = new QHBoxLayout(panel);
    h->setContentsMargins(0, 0, 0, 0);
    // Auto-default is off so that a focused button does not become the default.
    const auto button = [&](const char* objectName, const QString& caption) {
        auto* b = new QPushButton(caption);
        b->setObjectName(QString::fromLatin1(objectName));
        b->setAutoDefault(false);
        return b;
    };
    m_defaults = button("SpeedButton22", QStringLiteral("Przywróć domyślne"));
    m_ok = button("sb_OK", QStringLiteral("OK"));
    m_cancel = button("sb_Anuluj", QStringLiteral("Anuluj"));
    m_apply = button("sb_Zastosuj", QStringLiteral("Zastosuj"));
    h->addWidget(m_defaults);
    h->addStretch();
    h->addWidget(m_ok);
    h->addWidget(m_cancel);
    h->addWidget(m_apply);

    buildOptionPages(*this);
    // Previews and lists whose captions stand above them in group titles or on other widgets.
    nameControls(this, {
        {"SynEdit1", "Podgląd"},
        {"SynEdit2", "Podgląd"},
        {"SynEdit3", "Podgląd"},
        {"lb_TypyDoKolorowanie", "Koloruj składnię plików"},
        {"lb_Atrybuty", "Elementy składni"},
        {"Memo1", "Przykładowy tekst"},
        {"lv_FragmentKodu", "Fragmenty kodu"},
        {"clb_OtwierajRozpoznawane", "Rozpoznawane typy plików"},
        {"lb_Autotekst_ZawartoscKategorii", "Zawartość kategorii"},
        {"SpeedButton14", "Wybierz folder autozapisu z listy"},
        {"lv_Opcje_KluczeWOpenDialogu", "Lokalizacje w oknie Otwórz"},
    });
    // Placed after the pages are built, so that Tab reaches the buttons after the page's controls.
    v->addWidget(panel);
    wireTable();
    wireRules();
    connect(m_ok, &QPushButton::clicked, this, &OptionsDialog::okClicked);
    connect(m_cancel, &QPushButton::clicked, this, &OptionsDialog::cancelClicked);
    connect(m_apply, &QPushButton::clicked, this, [this] { apply(); });
    connect(m_defaults, &QPushButton::clicked, this, &OptionsDialog::restoreDefaultsClicked);
    connect(m_tabs, &QTabWidget::currentChanged, this, &OptionsDialog::pageChanged);
    // Esc closes like "Anuluj" wherever the focus is, the preview editors included.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &OptionsDialog::cancelClicked);
    // A starting size; showOn widens the dialog when the tabs need it.
    resize(760, 600);
}

void OptionsDialog::wireTable()
{
    for (const OptionRow& row : optionTable()) {
        if (row.controlKind == ControlKind::Fixed)
            continue;
        // Quiet rows are connected too, but never mark the options changed.
        const auto changed = [this, quiet = row.quiet] {
            if (!quiet)
                markChanged();
        };
        switch (row.controlKind) {
        case ControlKind::Check:
            connect(child<QCheckBox>(row.control), &QCheckBox::toggled, this, changed);
            break;
        case ControlKind::Spin:
            connect(child<QSpinBox>(row.control), qOverload<int>(&QSpinBox::valueChanged), this, changed);
            break;
        case ControlKind::Slider:
            connect(child<QSlider>(row.control), &QSlider::valueChanged, this, changed);
            break;
        case ControlKind::Colour:
            connect(child<ColourButton>(row.control), &ColourButton::changed, this, changed);
            break;
        case ControlKind::Line:
            connect(child<QLineEdit>(row.control), &QLineEdit::textChanged, this, changed);
            if (row.text != TextRule::Any)
                new CharacterFilter(child<QLineEdit>(row.control), row.text);
            break;
        case ControlKind::Combo:
            connect(child<QComboBox>(row.control), &QComboBox::currentTextChanged, this, changed);
            break;
        case ControlKind::Radio:
            // Switching a radio toggles one button off and another on; counting only the on half
            // marks once per switch.
            connect(group(row.control), &QButtonGroup::idToggled, this, [changed](int, bool on) {
                if (on)
                    changed();
            });
            break;
        case ControlKind::Fixed:
            break;
        }
    }
}

// Ignored while loading. Apply is enabled only while the autosave folder exists, since apply()
// refuses without it. OK stays usable and then shows the error through apply().
void OptionsDialog::markChanged()
{
    if (m_loading)
        return;
    m_changed = true;
    m_apply->setEnabled(autosaveFolderValid());
    m_ok->setEnabled(true);
}

bool OptionsDialog::autosaveFolderValid() const
{
    return QFileInfo(child<QLineEdit>("e_AutoSaveDirectory")->text()).isDir();
}

// Loads first so that the controls show the store, then picks the tab: an explicit page wins, else
// the stored page code if it maps to a tab, else the tab shown last time.
void OptionsDialog::showOn(std::optional<OptionsPage> page, const QString& focus, bool disableWindow)
{
    load();
    int tab = m_tabs->currentIndex();
    if (page)
        tab = static_cast<int>(*page);
    else if (const auto stored = tabOfPageCode(Settings::integer(QStringLiteral("Options.PageIndex"))))
        tab = *stored;
    m_tabs->setCurrentIndex(tab);
    // Called directly because setCurrentIndex sends currentChanged only when the index really
    // changes.
    pageChanged();
    // Wide enough for every tab's caption, as far as the screen allows.
    const int wanted = m_tabs->tabBar()->sizeHint().width() + 40;
    const QRect screen = m_ctx.window.screen() ? m_ctx.window.screen()->availableGeometry() : QRect();
    if (width() < wanted)
        resize(screen.isValid() ? qMin(wanted, screen.width()) : wanted, height());
    if (disableWindow)
        m_ctx.window.setEnabled(false);
    show();
    // The native window may not exist before the widget is shown, so the transient parent is set
    // after show().
    if (windowHandle() && m_ctx.window.windowHandle())
        windowHandle()->setTransientParent(m_ctx.window.windowHandle());
    raise();
    activateWindow();
    QWidget* target = focus.isEmpty() ? nullptr : findChild<QWidget*>(focus);
    if (!target) {
        // One entry per tab, indexed by tab; a null entry means the first control after the page
        // widget in the focus chain.
        static const char* const firstControls[13]
            = { "SynEdit1", "SynEdit2", "SynEdit3", "cb_KolorowanieNawiasow", nullptr, "SpeedButton4", "inpTabWidth",
                  "e_InnyTekst", nullptr, nullptr, nullptr, "cb_AutoSaveFunction", "e_e_Email" };
        // On the colouring page the type list gets focus while the on/off box is ticked, else the
        // box itself.
        if (tab == static_cast<int>(OptionsPage::Colouring))
            target = m_colouring->onOffBox()->isChecked() ? static_cast<QWidget*>(m_colouring->typeList())
                                                          : m_colouring->onOffBox();
        else if (firstControls[tab])
            target = findChild<QWidget*>(QString::fromLatin1(firstControls[tab]));
        else
            target = m_tabs->widget(tab)->nextInFocusChain();
    }
    if (target)
        target->setFocus();
}

void OptionsDialog::load()
{
    // Signals from filling the controls reach markChanged while m_loading is set, and are dropped
    // there.
    m_loading = true;
    loadTable();
    loadSpecials();
    for (QWidget* w : sectionWidgets())
        if (auto* state = dynamic_cast<OptionsSectionState*>(w))
            state->reload();
    m_loading = false;
    // The colouring page and the rule updates run after loading ends; m_changed and Apply are
    // reset below, so whatever they mark is undone.
    m_colouring->load();
    updateGutterRules();
    updateLinkRules();
    updateAutosaveRules();
    updatePreviews();
    m_changed = false;
    m_apply->setEnabled(false);
    m_ok->setEnabled(true);
}

void OptionsDialog::loadTable()
{
    for (const OptionRow& row : optionTable()) {
        const QString setting = name(row.setting);
        switch (row.controlKind) {
        case ControlKind::Check:
            child<QCheckBox>(row.control)->setChecked(Settings::boolean(setting));
            break;
        case ControlKind::Spin:
            // A stored value outside the field's range is brought into it.
            child<QSpinBox>(row.control)
                ->setValue(static_cast<int>(qBound<qint64>(row.low, Settings::integer(setting), row.high)));
            break;
        case ControlKind::Slider:
            child<QSlider>(row.control)
                ->setValue(static_cast<int>(qBound<qint64>(row.low, Settings::integer(setting), row.high)));
            break;
        case ControlKind::Colour:
            child<ColourButton>(row.control)->setCode(Settings::colour(setting));
            break;
        case ControlKind::Line:
            child<QLineEdit>(row.control)->setText(Settings::text(setting));
            break;
        case ControlKind::Combo:
            child<QComboBox>(row.control)->setCurrentText(Settings::text(setting));
            break;
        case ControlKind::Radio: {
            QButtonGroup* g = group(row.control);
            // The stored id picks the button. An id with no button falls back to row.fallback when
            // that is 0 or more; otherwise the group keeps its current state.
            QAbstractButton* b = g->button(Settings::integer(setting));
            if (!b && row.fallback >= 0)
                b = g->button(row.fallback);
            if (b)
                b->setChecked(true);
            break;
        }
        case ControlKind::Fixed:
            break;
        }
    }
}

void OptionsDialog::loadSpecials()
{
    MainWindow& w = m_ctx.window;
    const QPalette palette = QApplication::palette();

    auto* active = child<ColourButton>("cb_KolorAktywnejLinii");
    // While active-line colouring is off the button shows the placeholder colour instead of the
    // stored one; writeSpecials writes the colour back only while colouring is on.
    active->setCode(Settings::boolean(QStringLiteral("Editor.EnabledActiveLineColor"))
            ? Settings::colour(QStringLiteral("Editor.ActiveLineColor"))
            : kActiveLineOffColour);
    QFont gutter(Settings::text(QStringLiteral("Editor.Gutter.Font.Name")));
    // A stored size below 1 becomes 1.
    gutter.setPointSize(qMax(1, Settings::integer(QStringLiteral("Editor.Gutter.Font.Size"))));
    applyFontStyle(gutter, fontStyleFromCode(Settings::integer(QStringLiteral("Editor.Gutter.Font.Style"))));
    child<FontButton>("Button1")->setChosenFont(
        gutter, colourFromCode(Settings::colour(QStringLiteral("Editor.Gutter.Font.Color")), palette));

    // On every load this box starts unticked and the spin box enabled, whatever was stored.
    child<QCheckBox>("cb_PrawaKrawedzNaKoncuLinii")->setChecked(false);
    child<QSpinBox>("se_PrawaKrawedz")->setEnabled(true);
    child<QCheckBox>("cb_InsertMode")->setChecked(m_ctx.editor.overwriteMode());

    child<ColourButton>("cb_KolorujNawiasyText")->setCode(codeFromColour(w.bracketTextColour()));
    child<ColourButton>("cb_KolorujNawiasyTlo")->setCode(codeFromColour(w.bracketBackgroundColour()));
    loadLinkAttribute();
    // A stored width unit of 1 selects button 1; any other value selects button 0.
    group("bg_SzerokoscPaska")
        ->button(Settings::integer(QStringLiteral("Editor.HelpBar.Width")) == 1 ? 1 : 0)
        ->setChecked(true);
    helpBarUnitChanged();

    const char* fontButtons[] = { "SpeedButton4", "SpeedButton3", "SpeedButton11" };
    for (int i = 0; i < 3; ++i) {
        const EditorFont& f = w.configuredFont(i + 1);
        child<FontButton>(fontButtons[i])->setChosenFont(f.font, f.colour);
        // Radio ids 1 to 3 match the configured fonts 1 to 3 and the font buttons in order.
        auto* radio = group("bg_Czcionka")->button(i + 1);
        QFont face = f.font;
        // Each radio shows its font's face at the application's size, so the rows keep one height.
        face.setPointSizeF(QApplication::font().pointSizeF());
        radio->setFont(face);
    }
    // The font menu's marked item overrides the stored choice.
    if (w.fontMode() >= 1 && w.fontMode() <= 3)
        group("bg_Czcionka")->button(w.fontMode())->setChecked(true);
    // checkedId is -1 when no radio is checked; qMax turns that into the first font.
    showFontSample(qMax(1, group("bg_Czcionka")->checkedId()));

    child<QSpinBox>("inpTabWidth")->setValue(w.tabWidth());
    child<QSlider>("tb_IleZnakowWeWstawianejLinii")->setValue(w.lineLength());
    child<QLabel>("l_IleZnakow")
        ->setText(QStringLiteral(" Ilość &znaków (długość) wstawianej linii: ")
            + QString::number(child<QSlider>("tb_IleZnakowWeWstawianejLinii")->value()));
    // A sample of the tab width: with width 4 the field reads "wyraz1", four spaces, then
    // "wyraz2".
    child<QLineEdit>("Edit1")->setText(QStringLiteral("wyraz1")
        + QString(child<QSpinBox>("inpTabWidth")->value(), QLatin1Char(' ')) + QStringLiteral("wyraz2"));

    // The footer page previews the lines saving would add, from the same rule; the program line's
    // label sets the address apart by five spaces, where the saved line has one.
    const QDateTime now = QDateTime::currentDateTime();
    const struct {
        const char* label;
        int kind;
    } footers[] = { { "l_data", 1 }, { "l_czas", 2 }, { "l_dataIczas", 3 } };
    for (const auto& f : footers)
        child<QLabel>(f.label)->setText(footerLine(f.kind, now, programCaption(), {}).text);
    child<QLabel>("Label20")->setText(QStringLiteral("Plik został zapisany w programie ") + programCaption()
        + QString(5, QLatin1Char(' ')) + makerAddress());

    // With no stored autosave path the field proposes the local temporary folder.
    if (!SettingsStore::instance().valueExists(kMainKey, QStringLiteral("Options.AutoSavePath")))
        child<QLineEdit>("e_AutoSaveDirectory")->setText(localTemporaryFolder());

    const struct {
        const char* field;
        PasswordHooks& hooks;
    } passwords[] = { { "e_me_Password", mailPasswordHooks() }, { "e_FTP_Pasword", ftpPasswordHooks() } };
    for (const auto& p : passwords) {
        auto* field = child<QLineEdit>(p.field);
        // Blocked signals keep the clearing, and in the callback the filling, from marking a
        // change.
        const QSignalBlocker quiet(field);
        field->clear();
        // The field waits for the keyring's answer disabled; the rest of the dialog takes input.
        field->setEnabled(false);
        // Without both hooks the field stays disabled and empty, so writeSpecials skips it.
        if (!p.hooks.read || !p.hooks.write)
            continue;
        field->setPlaceholderText(QStringLiteral("(odczyt z pęku kluczy ...)"));
        // The callback may come later; until then the field stays disabled and shows the
        // placeholder.
        p.hooks.read(field, [field](const QString& password) {
            const QSignalBlocker quiet(field);
            field->setPlaceholderText(QString());
            field->setText(password);
            field->setEnabled(true);
        });
    }
}

// Saves and restores m_loading, so it can run inside load or on its own without marking changes.
// With no syntax controller, or with an m_linkAttribute past the URL component's elements, the
// controls keep their values.
void OptionsDialog::loadLinkAttribute()
{
    const bool was = m_loading;
    m_loading = true;
    syntax::SyntaxController* c = syntax::SyntaxController::of(&m_ctx.window);
    if (c) {
        const auto& elements = c->highlighters().styles(syntax::kUrlComponent).elements();
        if (m_linkAttribute < static_cast<int>(elements.size())) {
            const syntax::Element& e = elements[static_cast<size_t>(m_linkAttribute)];
            child<QCheckBox>("cb_LoczePogrubione")->setChecked(e.style & syntax::StyleBold);
            child<QCheckBox>("cb_LoczeKursywa")->setChecked(e.style & syntax::StyleItalic);
            child<QCheckBox>("cb_LoczePodkreslone")->setChecked(e.style & syntax::StyleUnderline);
            child<QCheckBox>("cb_LoczePrzekreslone")->setChecked(e.style & syntax::StyleStrikeOut);
            child<ColourButton>("cb_KolorLaczaText")->setCode(e.foreground);
            child<ColourButton>("cb_KolorLaczaTlo")->setCode(e.background);
        }
    }
    m_loading = was;
}

void OptionsDialog::pageChanged()
{
    const int tab = m_tabs->currentIndex();
    m_colouring->setPageShown(tab == static_cast<int>(OptionsPage::Colouring));
    // The three font buttons can be used only on the fonts page.
    const bool fonts = tab == static_cast<int>(OptionsPage::Fonts);
    for (const char* b : { "SpeedButton4", "SpeedButton3", "SpeedButton11" })
        child<QWidget>(b)->setEnabled(fonts);
}

QList<QWidget*> OptionsDialog::sectionWidgets() const
{
    // findChildren searches all descendants, so sections nested in pages are found.
    QList<QWidget*> out;
    for (QWidget* w : findChildren<QWidget*>())
        if (w->property("kalmoOptionsSection").toBool())
            out << w;
    return out;
}

// The reverse of loadTable: each row's control value goes to its setting, with no clamping on the
// way out.
void OptionsDialog::writeTable()
{
    for (const OptionRow& row : optionTable()) {
        const QString setting = name(row.setting);
        switch (row.controlKind) {
        case ControlKind::Check:
            Settings::setBoolean(setting, child<QCheckBox>(row.control)->isChecked());
            break;
        case ControlKind::Spin:
            Settings::setInteger(setting, child<QSpinBox>(row.control)->value());
            break;
        case ControlKind::Slider:
            Settings::setInteger(setting, child<QSlider>(row.control)->value());
            break;
        case ControlKind::Colour:
            Settings::setInteger(setting, child<ColourButton>(row.control)->code());
            break;
        case ControlKind::Line:
            Settings::setText(setting, child<QLineEdit>(row.control)->text());
            break;
        case ControlKind::Combo:
            Settings::setText(setting, child<QComboBox>(row.control)->currentText());
            break;
        case ControlKind::Radio:
            // A group with no checked button has id -1 and leaves the stored value alone.
            if (const int id = group(row.control)->checkedId(); id >= 0)
                Settings::setInteger(setting, id);
            break;
        case ControlKind::Fixed:
            break;
        }
    }
}

void OptionsDialog::writeSpecials()
{
    const FontButton* gutter = child<FontButton>("Button1");
    Settings::setText(QStringLiteral("Editor.Gutter.Font.Name"), gutter->chosenFont().family());
    Settings::setInteger(QStringLiteral("Editor.Gutter.Font.Size"), gutter->chosenFont().pointSize());
    Settings::setInteger(QStringLiteral("Editor.Gutter.Font.Color"), codeFromColour(gutter->colour()));
    Settings::setInteger(
        QStringLiteral("Editor.Gutter.Font.Style"), codeFromFontStyle(fontStyleOf(gutter->chosenFont())));
    // The active-line and bracket colours are written only while their colouring is ticked, so
    // while it is off the stored colours are kept.
    if (child<QCheckBox>("cb_KolorujAktywnaLinie")->isChecked())
        Settings::setInteger(
            QStringLiteral("Editor.ActiveLineColor"), child<ColourButton>("cb_KolorAktywnejLinii")->code());
    Settings::setBoolean(QStringLiteral("Editor.InsertMode"), child<QCheckBox>("cb_InsertMode")->isChecked());
    if (child<QCheckBox>("cb_KolorowanieNawiasow")->isChecked()) {
        Settings::setInteger(
            QStringLiteral("Editor.Transient.Text"), child<ColourButton>("cb_KolorujNawiasyText")->code());
        Settings::setInteger(
            QStringLiteral("Editor.Transient.Background"), child<ColourButton>("cb_KolorujNawiasyTlo")->code());
    }
    // The four link boxes are combined into the element's style bits, and the URL component's
    // styles are then stored under its highlighter key.
    if (syntax::SyntaxController* c = syntax::SyntaxController::of(&m_ctx.window)) {
        syntax::ComponentStyles& links = c->highlighters().styles(syntax::kUrlComponent);
        if (m_linkAttribute < static_cast<int>(links.elements().size())) {
            syntax::Element& e = links.elements()[static_cast<size_t>(m_linkAttribute)];
            e.style = (child<QCheckBox>("cb_LoczePogrubione")->isChecked() ? syntax::StyleBold : 0)
                | (child<QCheckBox>("cb_LoczeKursywa")->isChecked() ? syntax::StyleItalic : 0)
                | (child<QCheckBox>("cb_LoczePodkreslone")->isChecked() ? syntax::StyleUnderline : 0)
                | (child<QCheckBox>("cb_LoczePrzekreslone")->isChecked() ? syntax::StyleStrikeOut : 0);
            e.foreground = child<ColourButton>("cb_KolorLaczaText")->code();
            e.background = child<ColourButton>("cb_KolorLaczaTlo")->code();
        }
        links.store(SettingsStore::instance(), syntax::highlighterKey(syntax::kUrlComponent));
    }
    // The size is kept per unit: pixels and percent each have their own value, and the unit itself
    // is stored as 1 for pixels and 0 for percent.
    const bool pixels = group("bg_SzerokoscPaska")->checkedId() == 1;
    Settings::setInteger(
        pixels ? QStringLiteral("Editor.HelpBar.Width.Pix") : QStringLiteral("Editor.HelpBar.Width.Proc"),
        child<QSpinBox>("se_WielkoscPaska")->value());
    Settings::setInteger(QStringLiteral("Editor.HelpBar.Width"), pixels ? 1 : 0);

    const char* fontButtons[] = { "SpeedButton4", "SpeedButton3", "SpeedButton11" };
    // All three fonts take the one text colour of KolorTekstu.
    const qint32 textColour = child<ColourButton>("KolorTekstu")->code();
    for (int i = 0; i < 3; ++i) {
        const QString prefix = QStringLiteral("Editor.Font%1.").arg(i + 1);
        const QFont f = child<FontButton>(fontButtons[i])->chosenFont();
        Settings::setInteger(prefix + QStringLiteral("Size"), f.pointSize());
        Settings::setText(prefix + QStringLiteral("Name"), f.family());
        Settings::setInteger(prefix + QStringLiteral("Color"), textColour);
        Settings::setInteger(prefix + QStringLiteral("Style"), codeFromFontStyle(fontStyleOf(f)));
    }
    // A field still waiting for the keyring holds nothing the user gave: what is kept stays.
    for (const auto& [field, hooks] :
        { std::pair { "e_me_Password", &mailPasswordHooks() }, std::pair { "e_FTP_Pasword", &ftpPasswordHooks() } })
        if (hooks->write && child<QLineEdit>(field)->isEnabled())
            hooks->write(child<QLineEdit>(field)->text());
}

void OptionsDialog::applyToWindow()
{
    MainWindow& w = m_ctx.window;
    w.applyOptions();
    syntax::SyntaxController* c = syntax::SyntaxController::of(&w);
    if (c) {
        // With colouring off, or with the no-colouring item checked, the current state is applied
        // again. Otherwise colouring changes only when the open file's highlighter differs from
        // the attached one.
        if (!Settings::boolean(QStringLiteral("Editor.Highlighters.Enabled"))
            || c->checkedItem() == syntax::kNoColouringItem) {
            c->applyAfterOpen();
        } else if (!w.fileName().isEmpty() && c->highlighters().forFileName(w.fileName()) != c->attached()) {
            c->pickForFile(w.fileName());
            c->applyAfterOpen();
        }
    }
    m_colouring->afterApply();
    if (SidePanel* panel = SidePanel::of(&w)) {
        // Recognised types or all files, as the extension choice now says.
        if (FileManagerTab* files = panel->fileManager())
            files->selectMask(Settings::integer(QStringLiteral("Options.ShowFileExt")) == 1 ? 1 : 0);
        panel->refreshSymbolGrid();
    }
    QWidget* bar = w.helpBar();
    if (bar && !bar->isHidden()) {
        const bool pixels = group("bg_SzerokoscPaska")->checkedId() == 1;
        const int value = child<QSpinBox>("se_WielkoscPaska")->value();
        // In percent the width follows the window; for example, 25 on a 1000 pixel window gives
        // 250.
        bar->setFixedWidth(pixels ? value : qRound(w.width() * value / 100.0));
    }
    m_ctx.editor.widget()->update();
}

bool OptionsDialog::apply()
{
    // Nothing is written while the autosave folder is missing: the page holding the field is shown
    // and the field is focused.
    if (!autosaveFolderValid()) {
        m_tabs->setCurrentWidget(child<QWidget>("ts_Inne"));
        auto* field = child<QLineEdit>("e_AutoSaveDirectory");
        dialogs().error(this,
            QStringLiteral("Folder autozapisu '") + field->text()
                + QStringLiteral("' nie istnieje. Wskaż istniejący folder !!!"));
        field->setFocus();
        return false;
    }
    try {
        // Table and specials are written in one store transaction. The window and the sections are
        // updated inside the same try, so a SettingsError from any of them is reported and leaves
        // m_changed set.
        SettingsStore::instance().transaction([this] {
            writeTable();
            writeSpecials();
        });
        applyToWindow();
        for (QWidget* w : sectionWidgets())
            if (auto* state = dynamic_cast<OptionsSectionState*>(w))
                state->apply();
    } catch (const SettingsError& e) {
        dialogs().error(this, settingsErrorNotice(e));
        return false;
    }
    // A store that left its file takes the values for this run only: say so here, once.
    if (const auto failure = SettingsStore::instance().takeFailureNotice())
        dialogs().warning(this, storeFailureMessage(*failure));
    m_changed = false;
    m_apply->setEnabled(false);
    updatePreviews();
    return true;
}

void OptionsDialog::okClicked()
{
    // Apply runs only when there are changes; a refused apply keeps the dialog open.
    if (m_changed && !apply())
        return;
    if (m_colouring->hasUnsavedChanges()) {
        const QString text
            = QStringLiteral("Na zakładce Kolorowanie składni wprowadzono zmiany w sposobie kolorowanie dla '")
            + m_colouring->typeName()
            + QStringLiteral("' ale ich nie zapisano. Pamiętaj że wszystkie zmiany, wyjątkowo dla tej zakładki, "
                             "zatwierdza się poprzez kliknięcie w przycisk Zapisz znajdujący się w dolnej jej części.\r"
                             "Czy chcesz to zrobić teraz ???\r\rKliknięcie w przycisk TAK spowoduje zapisanie zmian,\r"
                             "Kliknięcie w NIE spowoduje zamknięcie Opcji i utratę wprowadzonych zmian,\r"
                             "Kliknięcie w Anuluj zamknie ten komunikat i przełączy na zakładkę Kolorowanie.");
        const Answer a = dialogs().message(this,
            { QStringLiteral("UWAGA !!!"), text, MessageIcon::Warning, Answer::Yes | Answer::No | Answer::Cancel });
        // Yes saves the colouring page and leaves the dialog open, No closes and drops those
        // changes, and any other answer shows the colouring tab.
        if (a == Answer::Yes) {
            m_colouring->save();
            return;
        }
        if (a != Answer::No) {
            m_tabs->setCurrentIndex(static_cast<int>(OptionsPage::Colouring));
            return;
        }
    }
    closeDialog();
}

void OptionsDialog::cancelClicked()
{
    closeDialog();
}

// QDialog's reject, Esc included, goes the same way as Anuluj.
void OptionsDialog::reject()
{
    closeDialog();
}

void OptionsDialog::closeEvent(QCloseEvent* event)
{
    // The close box only hides the dialog, like Anuluj, so that of() can reuse it.
    event->ignore();
    closeDialog();
}

void OptionsDialog::closeDialog()
{
    try {
        // The tab is kept as its page code; the index is clamped to 0..12 first, so -1 with no
        // current tab becomes 0.
        Settings::setInteger(QStringLiteral("Options.PageIndex"), kPageCodes[qBound(0, m_tabs->currentIndex(), 12)]);
    } catch (const SettingsError&) {
        // The page to start on next time is not worth a message.
    }
    hide();
    // Undoes the disabling that showOn may have done.
    m_ctx.window.setEnabled(true);
    m_ctx.editor.widget()->update();
}

void OptionsDialog::restoreDefaultsClicked()
{
    const QString text = QStringLiteral("Ustawienia domyślne zostały zapisane na tym komputerze przy pierwszym "
                                        "uruchomioniu programu ")
        + programCaption()
        + QStringLiteral(", czy chcesz przywrócić je teraz ???\r\rWszystkie wprowadzone zmiany w "
                         "ustawieniach, powiązania plików oraz ustawienia kolorowania składni zostaną "
                         "usunięte !!!\r\rCzy mimo to mam kontynuować ???");
    const Answer a = dialogs().message(
        this, { QStringLiteral("UWAGA !!!"), text, MessageIcon::Warning, Answer::Yes | Answer::No });
    if (a != Answer::Yes)
        return;
    // Recreating the main key drops every stored option. The controls and the window are not
    // reloaded here, hence the warning about a restart.
    try {
        SettingsStore::instance().recreateKey(kMainKey);
    } catch (const SettingsError& e) {
        dialogs().error(this, settingsErrorNotice(e));
        return;
    }
    dialogs().warning(this,
        QStringLiteral("Wszystkie zmiany bedą widoczne dopiero po ponownym uruchomieniu programu ") + programCaption()
            + QStringLiteral(" !!!"));
}

} // namespace kalmo::options
