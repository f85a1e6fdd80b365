/*
 * The options page for syntax colouring: one file type at a time, its language elements' colours
 * and styles, its extensions and its font. highlighters() gives the window's syntax controller's
 * set when there is one, else a set owned by the page. Choosing a type (typeChanged) refills the
 * element list, the extensions and the font controls; choosing an element (loadElement) copies its
 * colours and style bits into the controls. Editing those writes straight into the highlighter's
 * element and enables "Zapisz", which is also the unsaved-changes flag. m_filling keeps the
 * signals fired by filling the controls from being taken as edits.
 */
#include "options/ui/ColouringPage.h"

#include "app/Dialogs.h"
#include "app/Editor.h"
#include "app/Feature.h"
#include "app/MainWindow.h"
#include "documents/ui/DocumentController.h"
#include "options/ui/OptionControls.h"
#include "settings/CommonHelpers.h"
#include "settings/SettingsStore.h"
#include "syntax/ColouringCustomisation.h"
#include "syntax/HighlighterSet.h"
#include "syntax/HighlighterTable.h"
#include "syntax/ui/SyntaxController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kalmo::options
{

using namespace kalmo::syntax;

namespace
{
// The buddy makes the label's "&" mnemonic move focus to that widget, so "Kolor&uj" focuses the
// extension list.
QLabel* namedLabel(const QString& text, const char* name, QWidget* buddy = nullptr)
{
    auto* l = new QLabel(text);
    l->setObjectName(QString::fromLatin1(name));
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

// Returns the same pointer with its own type, so a widget can be created, named and stored in one
// expression.
template <class T> T* named(T* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The messages of "&Dodaj typ": an error icon under the warning caption.
void refuse(QWidget* parent, const QString& text)
{
    dialogs().message(
        parent, { QStringLiteral("UWAGA !!!"), text, MessageIcon::Error, static_cast<Answers>(Answer::Ok) });
}

// Index i matches m_style[i] (bold, italic, underline, strikeout). The same table both reads and
// rebuilds an element's style mask, so the two directions cannot disagree: boxes 0 and 2 checked
// give StyleBold | StyleUnderline.
const int kStyleBits[4] = { StyleBold, StyleItalic, StyleUnderline, StyleStrikeOut };
} // namespace

ColouringPage::ColouringPage(AppContext& ctx, QWidget* parent)
    : QWidget(parent)
    , m_ctx(ctx)
{
    setObjectName(QStringLiteral("ColouringPage"));
    // The controller is checked only here for the private set, but highlighters() checks it on
    // every call, so a controller found later is used from then on.
    if (!controller())
        m_ownSet = std::make_unique<HighlighterSet>();

    m_enabled = named(new QCheckBox(QStringLiteral("Włącz kolo&rowanie składni i koloruj zawartość w zależności od "
                                                   "typu otwieranego pliku")),
        "cb_KolorujSkladnie");
    m_types = named(new QComboBox, "cb_TypyPlikow");
    // Each entry keeps its component as item data; typeChanged reads it into m_component, and an
    // entry whose component is empty leaves nothing to edit.
    for (const ColouringType& t : colouringTypes())
        m_types->addItem(t.name, t.component);
    m_typeLabel = namedLabel(QStringLiteral("&Zmień styl kolorowania dla:"), "Label17", m_types);
    m_extensions = named(new QListWidget, "lb_TypyDoKolorowanie");
    // With sorting on, an extension added by "&Dodaj typ" takes its sorted place instead of going
    // to the end.
    m_extensions->setSortingEnabled(true);
    m_extensionsLabel = namedLabel(QStringLiteral("Kolor&uj składnię plików:"), "Label18", m_extensions);
    m_add = named(new QPushButton(QStringLiteral("&Dodaj typ")), "sb_DodajTypDoKolorowania");
    m_elements = named(new QListWidget, "lb_Atrybuty");
    m_elementName = namedLabel(QString(), "l_kolorowanie_nazwa_kolorowanego");
    m_fontGroup = named(new QGroupBox(QStringLiteral(" Czcio&nka związana z typem: ")), "GroupBox14");
    m_fontName = named(new QFontComboBox, "FontComboBox1");
    m_fontSize = named(new QSpinBox, "SpinEdit1");
    // Sizes read from settings that fall outside this range are clamped by the spin box.
    m_fontSize->setRange(kTypeFontSizeMin, kTypeFontSizeMax);
    const char* styleNames[4] = { "cb_Pogrubienie", "cb_Kursywa", "cb_Podkreslenie", "cb_Przekreslenie" };
    const char* styleCaptions[4] = { "Pogrubienie", "Kursywa", "Podkreślenie", "Przekreślenie" };
    for (int i = 0; i < 4; ++i)
        m_style[i] = named(new QCheckBox(QString::fromUtf8(styleCaptions[i])), styleNames[i]);
    m_colourGroup = named(new QGroupBox(QStringLiteral(" Kolory: ")), "GroupBox15");
    m_foreground
        = new ColourButton(QStringLiteral("colb_KolorowanieKolorTekstu"), QStringLiteral("Kolor tekstu:"), nullptr);
    m_background = new ColourButton(QStringLiteral("colb_KolorowanieKolorTla"), QStringLiteral("Kolor tła:"), nullptr);
    m_save = named(new QPushButton(QStringLiteral("Zapisz")), "sb_Kolorowanie_Zapisz");
    m_restore = named(new QPushButton(QStringLiteral("Przywróć domyślne")), "sb_Kolorowanie_Przywroc");
    m_note = namedLabel(QStringLiteral(" Zmień wyświetlane kolory i styl czcionki (działają tylko po wybraniu opcji "
                                       "\"Czcionka związna z typem\"): "),
        "Label36");
    m_note->setWordWrap(true);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(m_enabled);
    auto* grid = new QGridLayout;
    grid->addWidget(m_typeLabel, 0, 0);
    grid->addWidget(m_types, 1, 0);
    grid->addWidget(m_extensionsLabel, 0, 1);
    auto* extRow = new QHBoxLayout;
    extRow->addWidget(m_extensions, 1);
    extRow->addWidget(m_add, 0, Qt::AlignTop);
    grid->addLayout(extRow, 1, 1, 2, 1);
    m_extensions->setMaximumHeight(90);
    v->addLayout(grid);
    v->addWidget(m_note);

    auto* lower = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(namedLabel(QStringLiteral("Ele&menty języka:                      Style:"), "Label74", m_elements));
    left->addWidget(m_elements, 1);
    left->addWidget(m_elementName);
    lower->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    auto* fg = new QGridLayout(m_fontGroup);
    fg->addWidget(new QLabel(QStringLiteral("Nazwa:")), 0, 0);
    fg->addWidget(m_fontName, 0, 1, 1, 3);
    fg->addWidget(new QLabel(QStringLiteral("Rozmiar:")), 1, 0);
    fg->addWidget(m_fontSize, 1, 1);
    fg->addWidget(new QLabel(QStringLiteral("Styl:")), 2, 0);
    fg->addWidget(m_style[0], 2, 1);
    fg->addWidget(m_style[1], 2, 2);
    fg->addWidget(m_style[2], 3, 1);
    fg->addWidget(m_style[3], 3, 2);
    right->addWidget(m_fontGroup);
    auto* cg = new QGridLayout(m_colourGroup);
    cg->addWidget(new QLabel(QStringLiteral("Kolor tekstu:")), 0, 0);
    cg->addWidget(m_foreground, 0, 1);
    cg->addWidget(new QLabel(QStringLiteral("Kolor tła:")), 1, 0);
    cg->addWidget(m_background, 1, 1);
    right->addWidget(m_colourGroup);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(m_restore);
    right->addLayout(buttons);
    right->addStretch();
    lower->addLayout(right, 1);
    v->addLayout(lower, 1);

    // These connections are made after the type list is filled. The current-index change that the
    // first addItem fires therefore reaches no slot, and the constructor's closing typeChanged()
    // call does the first fill.
    connect(m_enabled, &QCheckBox::toggled, this, &ColouringPage::enabledToggled);
    connect(m_types, qOverload<int>(&QComboBox::currentIndexChanged), this, &ColouringPage::typeChanged);
    connect(m_elements, &QListWidget::currentRowChanged, this, &ColouringPage::elementChosen);
    // Colour and style edits go to elementEdited, which writes them into the element. Font edits
    // go to fontEdited, since the font is no part of an element and reaches storage only through
    // save().
    connect(m_foreground, &ColourButton::changed, this, &ColouringPage::elementEdited);
    connect(m_background, &ColourButton::changed, this, &ColouringPage::elementEdited);
    for (QCheckBox* box : m_style)
        connect(box, &QCheckBox::toggled, this, &ColouringPage::elementEdited);
    connect(m_fontName, &QFontComboBox::currentFontChanged, this, &ColouringPage::fontEdited);
    connect(m_fontSize, qOverload<int>(&QSpinBox::valueChanged), this, &ColouringPage::fontEdited);
    connect(m_add, &QPushButton::clicked, this, &ColouringPage::addExtension);
    connect(m_save, &QPushButton::clicked, this, &ColouringPage::save);
    connect(m_restore, &QPushButton::clicked, this, &ColouringPage::restoreDefaults);
    typeChanged();
}

ColouringPage::~ColouringPage() = default;

// The controller is looked up again on each call instead of being cached.
SyntaxController* ColouringPage::controller() const
{
    return SyntaxController::of(&m_ctx.window);
}

HighlighterSet& ColouringPage::highlighters()
{
    if (SyntaxController* c = controller())
        return c->highlighters();
    return *m_ownSet;
}

QString ColouringPage::typeName() const
{
    return m_types->currentText();
}

// The "Zapisz" button's enabled state is the only record of unsaved edits. Every edit path enables
// it, and typeChanged and save() disable it.
bool ColouringPage::hasUnsavedChanges() const
{
    return m_save->isEnabled();
}

void ColouringPage::setPageShown(bool shown)
{
    m_shown = shown;
    // "&Dodaj typ" needs all three conditions: the page visible, colouring checked and a type with
    // a non-empty component.
    m_add->setEnabled(m_shown && m_enabled->isChecked() && !m_component.isEmpty());
}

// If the type is already current, setCurrentIndex would fire no signal, so typeChanged is called
// directly to refill the page. A name that findText cannot match gives index -1, whose item data
// is empty, so typeChanged shows an empty page.
void ColouringPage::setTypeByComponent(const QString& component)
{
    const int index = m_types->findText(colouringTypeOf(component));
    if (index == m_types->currentIndex())
        typeChanged();
    else
        m_types->setCurrentIndex(index);
}

void ColouringPage::load()
{
    // The dialog has loaded the on/off box; the chosen type is kept from the last showing.
    setTypeByComponent(m_component);
}

void ColouringPage::enabledToggled()
{
    const bool on = m_enabled->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*> { m_note, m_typeLabel, m_types, m_extensionsLabel })
        w->setEnabled(on);
    // Off passes an empty component, so typeChanged disables the lists and groups. switched is
    // emitted only after the page has been refilled.
    setTypeByComponent(on ? m_component : QString());
    Q_EMIT switched();
}

void ColouringPage::typeChanged()
{
    // While m_filling is set, the signals from clearing the lists, setCurrentFont, setValue and
    // setCurrentRow are ignored by elementChosen, elementEdited and fontEdited. Without it,
    // filling would push the font into the editor and enable "Zapisz".
    m_filling = true;
    m_component = m_types->currentData().toString();
    const bool has = !m_component.isEmpty();
    m_elements->clear();
    m_extensions->clear();
    if (has) {
        ComponentStyles& styles = highlighters().styles(m_component);
        for (int i = 0; i < static_cast<int>(styles.elements().size()); ++i)
            m_elements->addItem(shownElementName(styles.elements()[static_cast<size_t>(i)].name, styles.textStyle(i)));
        fillExtensions();
        const TypeFont font = typeFont(SettingsStore::instance(), m_component);
        m_fontName->setCurrentFont(QFont(font.name));
        m_fontSize->setValue(font.size);
    }
    for (QWidget* w : std::initializer_list<QWidget*> { m_extensions, m_elements, m_fontGroup, m_colourGroup })
        w->setEnabled(has);
    // Row 0 is chosen explicitly and then loaded by hand, because elementChosen ignores the row
    // change while m_filling is set. An empty component or no elements gives row -1, which clears
    // the style boxes.
    m_elements->setCurrentRow(has && m_elements->count() > 0 ? 0 : -1);
    loadElement(m_elements->currentRow());
    m_save->setEnabled(false);
    SettingsStore& store = SettingsStore::instance();
    const QString key = highlighterKey(m_component);
    // "Przywróć domyślne" is offered only when the type's settings key exists and holds a
    // non-empty DefFilter text value.
    m_restore->setEnabled(has && store.keyExists(key) && store.isText(key, QStringLiteral("DefFilter"))
        && !store.readText(key, QStringLiteral("DefFilter")).isEmpty());
    m_filling = false;
    // Refreshes "&Dodaj typ" for the newly chosen component with the current visibility.
    setPageShown(m_shown);
}

void ColouringPage::fillExtensions()
{
    m_extensions->clear();
    // The list is rebuilt from the highlighter's filter string, so it shows the filter as it
    // stands, including unsaved additions.
    m_extensions->addItems(extensionsOfFilter(highlighters().filter(m_component)));
}

void ColouringPage::loadElement(int index)
{
    // The previous flag is restored instead of cleared, because typeChanged calls this while it
    // still has m_filling set and must keep it set.
    const bool was = m_filling;
    m_filling = true;
    if (m_component.isEmpty() || index < 0) {
        m_elementName->clear();
        for (QCheckBox* box : m_style)
            box->setChecked(false);
    } else {
        const ComponentStyles& styles = highlighters().styles(m_component);
        const Element& e = styles.elements().at(static_cast<size_t>(index));
        m_elementName->setText(shownElementName(e.name, styles.textStyle(index)));
        m_foreground->setCode(e.foreground);
        m_background->setCode(e.background);
        for (int i = 0; i < 4; ++i)
            m_style[i]->setChecked((e.style & kStyleBits[i]) != 0);
    }
    m_filling = was;
}

void ColouringPage::elementChosen()
{
    if (!m_filling)
        loadElement(m_elements->currentRow());
}

// The whole element is rebuilt from the controls: both colour codes, and a style mask that starts
// at zero and gains one bit per checked box. The highlighter changes at once, and the component is
// marked in m_restyled for restyleEditor.
void ColouringPage::elementEdited()
{
    const int index = m_elements->currentRow();
    if (m_filling || m_component.isEmpty() || index < 0)
        return;
    Element& e = highlighters().styles(m_component).elements().at(static_cast<size_t>(index));
    e.foreground = m_foreground->code();
    e.background = m_background->code();
    e.style = 0;
    for (int i = 0; i < 4; ++i)
        if (m_style[i]->isChecked())
            e.style |= kStyleBits[i];
    m_restyled.insert(m_component);
    m_save->setEnabled(true);
}

void ColouringPage::fontEdited()
{
    if (m_filling || m_component.isEmpty())
        return;
    // In the font mode bound to the type, the editor takes the font at once, whichever type is shown.
    if (m_ctx.window.fontMode() == 4) {
        QFont font(m_fontName->currentFont().family());
        font.setPointSize(m_fontSize->value());
        m_ctx.editor.setEditorFont(font, m_ctx.window.configuredFont(1).colour);
    }
    m_save->setEnabled(true);
}

void ColouringPage::save()
{
    if (m_component.isEmpty())
        return;
    // Only the chosen type is stored, together with the font family and size currently shown.
    highlighters().store(
        SettingsStore::instance(), m_component, m_fontName->currentFont().family(), m_fontSize->value());
    m_save->setEnabled(false);
    // After storing, a settings key exists for the type, so restoring defaults becomes possible.
    m_restore->setEnabled(true);
    restyleEditor();
}

// A confirmed restore recreates the type's settings key, and the message says the change shows
// only after a restart. The button is disabled in any case, whether the user declined, confirmed
// or no key existed.
void ColouringPage::restoreDefaults()
{
    SettingsStore& store = SettingsStore::instance();
    const QString key = highlighterKey(m_component);
    if (!m_component.isEmpty() && store.keyExists(key)) {
        const Answer a = dialogs().message(window(),
            { QStringLiteral("UWAGA !!!"),
                QStringLiteral("Czy na pewno chcesz przywrócić domyślny sposób kolorowania plików typu '") + typeName()
                    + QStringLiteral("' ???"),
                MessageIcon::Warning, Answer::Yes | Answer::No });
        if (a == Answer::Yes) {
            store.recreateKey(key);
            dialogs().warning(window(),
                QStringLiteral("Wszystkie zmiany bedą widoczne dopiero po ponownym "
                               "uruchomieniu programu ")
                    + programCaption() + QStringLiteral(" !!!"));
        }
    }
    m_restore->setEnabled(false);
}

// The checks run in order: a type must be chosen, the input must not be cancelled or empty,
// extensionCharacterError must find nothing, and the extension must not be known yet. Only then is
// the highlighter's filter extended, the document filter rebuilt, the extension listed, "Zapisz"
// enabled and typeAdded emitted.
void ColouringPage::addExtension()
{
    if (m_component.isEmpty()) {
        refuse(window(), QStringLiteral("Nie wybrano stylu kolorowania !!!"));
        return;
    }
    const auto answer = dialogs().input(window(),
        { QStringLiteral("Podaj nowe rozszerzenie"),
            QStringLiteral("Przy podawaniu nowego rozszerzenia do listy wielkość liter jest nieważna, nie można "
                           "podawać w nim kropki i średnika"),
            QString() });
    if (!answer || answer->isEmpty())
        return;
    const QString extension = *answer;
    if (const auto message = extensionCharacterError(extension)) {
        refuse(window(), *message);
        return;
    }
    auto* documents = DocumentController::of(&m_ctx.window);
    // value(1) gives an empty string when the mask list has fewer than two entries, and so does
    // the absence of a document controller.
    const QString opened = documents ? documents->filter().maskList().value(1) : QString();
    if (extensionKnown(extension, opened)) {
        refuse(window(), extensionKnownMessage(extension, typeName()));
        return;
    }
    HighlighterSet& set = highlighters();
    set.setFilter(m_component, filterWithExtension(set.filter(m_component), extension));
    if (documents)
        documents->buildFilter();
    m_extensions->addItem(extension);
    m_save->setEnabled(true);
    Q_EMIT typeAdded(extension);
}

void ColouringPage::restyleEditor()
{
    // The document is coloured again only when its own type's elements changed.
    SyntaxController* c = controller();
    // Clicking the checked colouring item again recolours the document. The component is removed
    // first, so a later apply with no new edits does not recolour again.
    if (c && m_restyled.contains(c->attached()) && c->checkedItem() != kNoColouringItem) {
        m_restyled.remove(c->attached());
        c->typeItemClicked(c->checkedItem());
    }
}

void ColouringPage::afterApply()
{
    restyleEditor();
    // Showing the editor's type would drop the "Zapisz" state and with it the question on OK:
    // unsaved edits keep their type on the page.
    SyntaxController* c = controller();
    // The editor's type is not shown while colouring is off, when nothing is attached, or when the
    // attached component is kUrlComponent.
    if (c && !hasUnsavedChanges() && m_enabled->isChecked() && !c->attached().isEmpty()
        && c->attached() != kUrlComponent)
        setTypeByComponent(c->attached());
}

} // namespace kalmo::options
