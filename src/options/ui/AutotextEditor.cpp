/*
 * Builds the autotext editor page: a drop-down of the library's categories, a list of the chosen
 * category's phrases, and buttons to create or delete categories, edit phrases and change their
 * letter case. Creating and deleting a category go to the library at once, while phrase edits stay
 * in the list widget until Zapisz passes the whole list to savePhrases; an enabled Zapisz button
 * marks unsaved edits, and createCategory asks about them first. loadCategory replaces the list
 * from the library whenever a category is chosen, and each button's enabled state follows whether
 * categories, phrases and a selection exist.
 */
#include "options/ui/AutotextEditor.h"

#include "app/Dialogs.h"
#include "app/Feature.h"
#include "app/MainWindow.h"
#include "sidepanel/ui/SidePanel.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kalmo
{

using autotext::PhraseCase;

namespace
{

// With auto-default off, a focused button does not become the dialog's default, so Enter keeps its
// meaning in the page's own fields.
QPushButton* button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// Both sides are lowered through autotext::inCase, so "Dom" and "dom" count as the same phrase.
bool sameIgnoringCase(const QString& a, const QString& b)
{
    return autotext::inCase(a, PhraseCase::Lower) == autotext::inCase(b, PhraseCase::Lower);
}

} // namespace

AutotextEditor::AutotextEditor(MainWindow* window, QWidget* parent, autotext::LibraryFiles files)
    : QWidget(parent)
    , m_window(window)
    , m_library(std::move(files))
{
    setObjectName(QStringLiteral("AutotextEditor"));
    m_categories = new QComboBox(this);
    m_categories->setObjectName(QStringLiteral("cb_Autotekst_Kategorie"));
    m_categories->setEditable(false);
    auto* chooseLabel = new QLabel(QStringLiteral("Wy&bierz kategorię:"), this);
    chooseLabel->setBuddy(m_categories);

    auto* newGroup = new QGroupBox(QStringLiteral("Nowa kategoria:"), this);
    m_name = new QLineEdit(newGroup);
    m_name->setObjectName(QStringLiteral("e_Autotekst_NazwaKetegorii"));
    auto* nameLabel = new QLabel(QStringLiteral("&Nazwa kategorii:"), newGroup);
    nameLabel->setBuddy(m_name);
    auto* newLayout = new QHBoxLayout(newGroup);
    newLayout->addWidget(nameLabel);
    newLayout->addWidget(m_name, 1);

    auto* editorGroup = new QGroupBox(QStringLiteral(" Edytor kategorii: "), this);
    m_create
        = button(QStringLiteral("sb_Autotekst_Kategorie_Utworz"), QStringLiteral("Utwór&z kategorię"), editorGroup);
    m_deleteCategory
        = button(QStringLiteral("sb_Autotekst_Kategorie_UsunKat"), QStringLiteral("&Usuń kategorię"), editorGroup);
    auto* editorLayout = new QHBoxLayout(editorGroup);
    editorLayout->addWidget(m_create);
    editorLayout->addWidget(m_deleteCategory);

    auto* contentGroup = new QGroupBox(QStringLiteral(" &Zawartość kategorii: "), this);
    m_phrases = new QListWidget(contentGroup);
    m_phrases->setObjectName(QStringLiteral("lb_Autotekst_ZawartoscKategorii"));
    m_phrases->installEventFilter(this);
    m_add = button(QStringLiteral("sb_Autotekst_Kategorie_Dodaj"), QStringLiteral("Dodaj"), contentGroup);
    m_edit = button(QStringLiteral("sb_Autotekst_Kategorie_Edytuj"), QStringLiteral("Edytuj"), contentGroup);
    m_remove = button(QStringLiteral("sb_Autotekst_Kategorie_Usun"), QStringLiteral("Usuń"), contentGroup);
    m_save = button(QStringLiteral("sb_Autotekst_Kategorie_Zapisz"), QStringLiteral("Zapisz"), contentGroup);
    // Each row gives a case button its object name, caption and the style it applies to every
    // phrase; the style is captured by value for the click handler.
    const struct {
        const char* name;
        const char* caption;
        PhraseCase style;
    } cases[] = {
        { "sb_Autotekst_MaleLitery", "małe litery", PhraseCase::Lower },
        { "sb_Autotekst_DuzeLitery", "DUŻE LITERY", PhraseCase::Upper },
        { "sb_Autotekst_PierwszaDuza", "Pierwsza duża", PhraseCase::FirstCapital },
        { "sb_Autotekst_NazwyWlasne", "Nazwy Własne", PhraseCase::ProperNames },
    };
    auto* side = new QVBoxLayout;
    side->addWidget(new QLabel(QStringLiteral("Pozycję kategorii:"), contentGroup));
    for (QPushButton* b : { m_add, m_edit, m_remove, m_save })
        side->addWidget(b);
    side->addSpacing(8);
    side->addWidget(new QLabel(QStringLiteral("Zmień na ..."), contentGroup));
    for (const auto& c : cases) {
        QPushButton* b = button(QString::fromLatin1(c.name), QString::fromUtf8(c.caption), contentGroup);
        const PhraseCase style = c.style;
        connect(b, &QPushButton::clicked, this, [this, style] { changeCase(style); });
        m_caseButtons << b;
        side->addWidget(b);
    }
    side->addStretch();
    auto* contentLayout = new QHBoxLayout(contentGroup);
    contentLayout->addWidget(m_phrases, 1);
    contentLayout->addLayout(side);

    auto* top = new QGridLayout;
    top->addWidget(chooseLabel, 0, 0);
    top->addWidget(m_categories, 1, 0);
    top->addWidget(newGroup, 0, 1, 2, 1);
    top->addWidget(editorGroup, 2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(contentGroup, 1);

    // The filter drops typed ';' and '='. Return creates the category only while Utwórz is
    // enabled, that is while the name is non-empty and was accepted.
    m_name->installEventFilter(this);
    connect(m_name, &QLineEdit::textChanged, this, &AutotextEditor::nameEdited);
    connect(m_name, &QLineEdit::returnPressed, this, [this] {
        if (m_create->isEnabled())
            createCategory();
    });
    // activated fires only on the user's choice, so code that sets the index itself calls
    // loadCategory directly.
    connect(m_categories, qOverload<int>(&QComboBox::activated), this, [this] { loadCategory(); });
    connect(m_create, &QPushButton::clicked, this, &AutotextEditor::createCategory);
    connect(m_deleteCategory, &QPushButton::clicked, this, &AutotextEditor::deleteCategory);
    connect(m_add, &QPushButton::clicked, this, &AutotextEditor::addPhrase);
    connect(m_edit, &QPushButton::clicked, this, &AutotextEditor::editPhrase);
    connect(m_remove, &QPushButton::clicked, this, &AutotextEditor::removePhrase);
    connect(m_save, &QPushButton::clicked, this, &AutotextEditor::savePhrases);
    // Edit and Remove follow the selection, and the Enter and Delete keys in the filter check
    // these same states.
    connect(m_phrases, &QListWidget::itemSelectionChanged, this, [this] {
        const bool selected = !m_phrases->selectedItems().isEmpty();
        m_remove->setEnabled(selected);
        m_edit->setEnabled(selected);
    });
    reload();
}

// With no categories, everything that needs one is disabled; otherwise the first category is
// shown. Create follows the name field, which reload leaves as it is, and a freshly loaded list
// has nothing selected or unsaved.
void AutotextEditor::reload()
{
    m_phrases->clear();
    const QStringList categories = m_library.categories();
    m_categories->clear();
    m_categories->addItems(categories);
    const bool any = !categories.isEmpty();
    for (QWidget* w : std::initializer_list<QWidget*> { m_deleteCategory, m_categories, m_add, m_phrases })
        w->setEnabled(any);
    if (any) {
        m_categories->setCurrentIndex(0);
        loadCategory();
    }
    m_create->setEnabled(!m_name->text().isEmpty());
    m_remove->setEnabled(false);
    m_edit->setEnabled(false);
    m_save->setEnabled(false);
    setCaseButtonsEnabled(m_phrases->count() > 0);
}

// Replaces the list with the stored phrases of the combo's current text, dropping any unsaved
// edits; an empty category leaves the list and case buttons disabled. Save goes off because the
// list now matches the library.
void AutotextEditor::loadCategory()
{
    m_phrases->clear();
    setCaseButtonsEnabled(false);
    m_phrases->addItems(m_library.phrases(m_categories->currentText()));
    const bool any = m_phrases->count() > 0;
    m_phrases->setEnabled(any);
    setCaseButtonsEnabled(any);
    m_remove->setEnabled(false);
    m_edit->setEnabled(false);
    m_save->setEnabled(false);
    m_deleteCategory->setEnabled(true);
}

// Matching ignores letter case; with several matches the last one is chosen, and with none the
// current category stays and is reloaded.
void AutotextEditor::selectCategory(const QString& name)
{
    for (int i = 0; i < m_categories->count(); ++i)
        if (m_categories->itemText(i).compare(name, Qt::CaseInsensitive) == 0)
            m_categories->setCurrentIndex(i);
    loadCategory();
}

void AutotextEditor::setCaseButtonsEnabled(bool on)
{
    for (QPushButton* b : std::as_const(m_caseButtons))
        b->setEnabled(on);
}

QStringList AutotextEditor::shownPhrases() const
{
    QStringList out;
    for (int i = 0; i < m_phrases->count(); ++i)
        out << m_phrases->item(i)->text();
    return out;
}

// A name the library rejects is reported and the field cleared; otherwise Create is enabled for
// any non-empty text.
void AutotextEditor::nameEdited(const QString& text)
{
    if (const auto problem = autotext::categoryProblem(text)) {
        dialogs().error(this, *problem);
        m_name->clear();
        return;
    }
    m_create->setEnabled(!text.isEmpty());
}

void AutotextEditor::createCategory()
{
    const QString name = m_name->text();
    if (name.isEmpty())
        return;
    // Unsaved edits of the shown category are offered for saving first; any answer but Yes or No
    // aborts the creation, and No goes on without saving.
    if (m_save->isEnabled()) {
        const Answer a = dialogs().message(this,
            { QStringLiteral("UWAGA !!!"),
                QStringLiteral("Kategoria '") + m_categories->currentText()
                    + QStringLiteral("' została zmieniona.\n\nCzy chcesz teraz zapisać zmiany w tej kategorii ?"),
                MessageIcon::Warning, Answer::Yes | Answer::No | Answer::Cancel });
        if (a != Answer::Yes && a != Answer::No)
            return;
        if (a == Answer::Yes)
            savePhrases();
    }
    SidePanel* panel = m_window ? SidePanel::of(m_window) : nullptr;
    // Whether the library existed decides both the duplicate check and how the side panel is told
    // further down.
    const bool existed = m_library.exists();
    if (existed) {
        // existingCategory gives the stored name of a matching category, empty when there is none;
        // OK shows that category and clears the new name instead of creating a second one.
        const QString existing = m_library.existingCategory(name);
        if (!existing.isEmpty()) {
            const Answer a = dialogs().message(this,
                { QStringLiteral("UWAGA !!!"),
                    QStringLiteral("Tworzona kategoria już istnieje, aby dodać nową kategorię autotekstu zmień nazwę "
                                   "tworzonej kategorii. Możesz też przejść do istniejącej już kategorii o nazwie '")
                        + name
                        + QStringLiteral(
                            "' w celu wyświetlenia jej zawartości i ewentualnej zmiany znajdujących się w niej "
                            "pozycji.\n\nKliknięcie na OK spowoduje wyświetlenie zawartości kategorii '")
                        + name
                        + QStringLiteral("' natomiast kliknięcie w Anuluj umożliwi zmianę nazwy tworzonej kategorii."),
                    MessageIcon::Warning, Answer::Ok | Answer::Cancel });
            if (a == Answer::Ok) {
                selectCategory(existing);
                m_name->clear();
                m_create->setEnabled(false);
            }
            return;
        }
    }
    const LibraryIni::SaveResult saved = m_library.createCategory(name);
    if (!saved.ok()) {
        // The message names the folder of the default library file, so the user knows where write
        // access is needed.
        dialogs().error(this,
            QStringLiteral("Nie udało się stworzyć nowej kategorii !!!. Upewnij się czy masz "
                           "odpowiednie uprawnienia do modyfikacji plików lub czy możliwy jest zapis "
                           "plików na dysk ")
                + QFileInfo(autotext::defaultFiles().write).absolutePath()
                + (saved.message.isEmpty() ? QString() : QStringLiteral("\n\n") + saved.message));
        return;
    }
    // The combo is rebuilt from its own entries plus the new name, sorted without regard to case,
    // not re-read from the library.
    QStringList names;
    for (int i = 0; i < m_categories->count(); ++i)
        names << m_categories->itemText(i);
    names << name;
    names.sort(Qt::CaseInsensitive);
    m_categories->clear();
    m_categories->addItems(names);
    // In a library that existed, the panel gets just the new name and the new category is shown;
    // when this call created the library, the panel gets the whole list and the first category is
    // shown.
    if (existed) {
        if (panel)
            panel->addAutotextCategory(name);
        selectCategory(name);
    } else {
        m_categories->setCurrentIndex(0);
        loadCategory();
        if (panel)
            panel->setAutotextCategories(names);
    }
    // The new category has no phrases yet, so the list is emptied and the controls that need a
    // category are enabled.
    m_phrases->clear();
    for (QWidget* w : std::initializer_list<QWidget*> { m_categories, m_deleteCategory, m_add })
        w->setEnabled(true);
    m_create->setEnabled(false);
    m_name->clear();
}

void AutotextEditor::deleteCategory()
{
    const QString category = m_categories->currentText();
    if (category.isEmpty())
        return;
    // Deletion needs an explicit Yes, and nothing happens when the library does not exist.
    if (dialogs().question(
            this, QStringLiteral("Czy na pewno chcesz usunąć kategorię '") + category + QStringLiteral("' ???"))
        != Answer::Yes)
        return;
    if (!m_library.exists())
        return;
    // The shown phrases are passed along with the name; on failure the combo and list stay
    // unchanged.
    const LibraryIni::SaveResult saved = m_library.deleteCategory(category, shownPhrases());
    if (!saved.ok()) {
        dialogs().error(this, saved.message);
        return;
    }
    m_phrases->clear();
    m_categories->removeItem(m_categories->currentIndex());
    // Removing the last category disables everything that needs one; otherwise the first remaining
    // category is loaded, replacing the list.
    if (m_categories->count() == 0) {
        m_categories->setEnabled(false);
        m_deleteCategory->setEnabled(false);
        setCaseButtonsEnabled(false);
        m_save->setEnabled(false);
    } else {
        m_categories->setCurrentIndex(0);
        loadCategory();
    }
}

// Marks the list as differing from the library: Save and the case buttons come on.
void AutotextEditor::phraseListChanged()
{
    m_phrases->setEnabled(true);
    m_save->setEnabled(true);
    setCaseButtonsEnabled(true);
}

void AutotextEditor::addPhrase()
{
    const std::optional<QString> answer = dialogs().input(this,
        { QStringLiteral("Podaj zwrot ..."),
            QStringLiteral("Podaj zwrot jaki ma być dodany do kategorii ") + m_categories->currentText(), QString() });
    // A cancelled box or an empty answer adds nothing.
    if (!answer || answer->isEmpty())
        return;
    if (const auto problem = autotext::phraseProblem(*answer)) {
        dialogs().error(this, *problem);
        return;
    }
    // The duplicate check ignores letter case, so "Dom" is refused while "dom" is listed. New
    // phrases go to the end of the list.
    for (const QString& p : shownPhrases()) {
        if (sameIgnoringCase(p, *answer)) {
            dialogs().message(this,
                { QStringLiteral("UWAGA !!!"), QStringLiteral("Podany zwrot znajduje się już w tej kategorii !!!"),
                    MessageIcon::Warning, static_cast<unsigned>(Answer::Ok) });
            return;
        }
    }
    m_phrases->addItem(*answer);
    phraseListChanged();
}

void AutotextEditor::editPhrase()
{
    // Only an item that is both current and selected is edited.
    QListWidgetItem* item = m_phrases->currentItem();
    if (!item || m_phrases->selectedItems().isEmpty())
        return;
    const QString phrase = item->text();
    // Cancelling the box gives the phrase back, which counts as an answer.
    const QString answer
        = dialogs()
              .input(this,
                  { QStringLiteral("Edytuj zwrot ..."),
                      QStringLiteral("Edytujesz zwrot z kategorii ") + m_categories->currentText(), phrase })
              .value_or(phrase);
    if (answer.isEmpty()) {
        dialogs().message(this,
            { QStringLiteral("UWAGA !!!"),
                QStringLiteral("Aby usunąć wyraz z kategorii należy zaznaczyć pozycję i kliknąć na "
                               "przycisk Usuń !!!"),
                MessageIcon::Warning, static_cast<unsigned>(Answer::Ok) });
    } else if (const auto problem = autotext::phraseProblem(answer)) {
        dialogs().error(this, *problem);
    } else {
        // The answer is appended and the old item deleted, so an edited phrase moves to the end:
        // editing "a" in [a, b, c] gives [b, c, a]. Because cancelling returns the old text, a
        // cancelled edit also moves the phrase and enables Save.
        m_phrases->addItem(answer);
        delete m_phrases->takeItem(m_phrases->row(item));
        m_phrases->setFocus();
        phraseListChanged();
    }
    // In every branch the selection and the buttons that need it are reset.
    m_phrases->clearSelection();
    m_edit->setEnabled(false);
    m_remove->setEnabled(false);
}

void AutotextEditor::removePhrase()
{
    QListWidgetItem* item = m_phrases->currentItem();
    if (!item || m_phrases->selectedItems().isEmpty())
        return;
    // Removal only changes the list; Save is enabled so the deletion reaches the library when
    // saved. An emptied list is disabled along with the case buttons.
    delete m_phrases->takeItem(m_phrases->row(item));
    m_save->setEnabled(true);
    const bool any = m_phrases->count() > 0;
    setCaseButtonsEnabled(any);
    m_phrases->setEnabled(any);
    if (any)
        m_phrases->setFocus();
    m_phrases->clearSelection();
    m_remove->setEnabled(false);
    m_edit->setEnabled(false);
}

void AutotextEditor::savePhrases()
{
    // With no library nothing is written and Save stays enabled; on failure it stays enabled too,
    // so the edits remain pending.
    if (!m_library.exists())
        return;
    const LibraryIni::SaveResult saved = m_library.savePhrases(m_categories->currentText(), shownPhrases());
    if (!saved.ok()) {
        dialogs().error(this, saved.message);
        return;
    }
    m_save->setEnabled(false);
}

void AutotextEditor::changeCase(PhraseCase style)
{
    // Every phrase is rewritten, not just the selected one, and the change counts as unsaved.
    for (int i = 0; i < m_phrases->count(); ++i)
        m_phrases->item(i)->setText(autotext::inCase(m_phrases->item(i)->text(), style));
    m_save->setEnabled(true);
}

bool AutotextEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only typed keys are filtered here; text entered any other way is checked by nameEdited
        // through categoryProblem.
        if (watched == m_name && (key->text() == QLatin1String(";") || key->text() == QLatin1String("=")))
            return true;
        if (watched == m_phrases) {
            // Enter and Delete act only while the matching button is enabled, which needs a
            // selected phrase; other keys and states fall through to the list's own handling.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && m_edit->isEnabled()) {
                editPhrase();
                return true;
            }
            if (key->key() == Qt::Key_Delete && m_remove->isEnabled()) {
                removePhrase();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kalmo

// The page uses the constructor's default library files.
KALMO_OPTIONS_SECTION(AutotextEditor, kalmo::OptionsPage::Autotext, 10)
{
    return new kalmo::AutotextEditor(&ctx.window, parent);
}
