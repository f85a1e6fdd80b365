/*
 * Builds the find dialog: an editable search field with a drop-down history, three option check
 * boxes, and three radio-button groups for direction, scope and starting point. Clicks on the
 * scope and start radio buttons are copied into two hidden, disabled check boxes, and
 * selectionOnly() and fromCaret() read those boxes instead of the radio buttons. The free helpers
 * turn a combo box's items into a history string and back, and record the current text in that
 * list. When the dialog is accepted, done() calls the virtual rememberTexts() before closing, so a
 * caller reading searchHistory() after exec() already sees the new text.
 */
#include "textops/ui/FindDialog.h"

#include "textops/SearchSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kalmo {

// Collects every item text in list order and passes it to SearchHistory::store; the edit text
// counts only if it is already one of the items.
QString comboHistory(const QComboBox* box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return SearchHistory::store(list);
}

// The edit text is saved first because clear() wipes it. After addItems() fills the empty box, the
// first entry becomes current and its text replaces the edit text, so setCurrentIndex(-1)
// deselects it and setEditText() puts the typed text back.
void setComboHistory(QComboBox* box, const QString& history)
{
    const QString text = box->currentText();
    box->clear();
    box->addItems(SearchHistory::entries(history));
    box->setCurrentIndex(-1);
    box->setEditText(text);
}

// NoInsert stops Enter from adding the typed text to the list, so the list changes only through
// setComboHistory and rememberComboText.
QComboBox* historyComboBox(const QString& objectName, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(objectName);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    // The default completer matches without regard to letter case and writes the history entry
    // over what was typed; a case-sensitive list that only offers entries keeps the typed text.
    auto* completer = new QCompleter(box->model(), box);
    completer->setCaseSensitivity(Qt::CaseSensitive);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    box->setCompleter(completer);
    return box;
}

// An empty text leaves the list as it is. Otherwise the current items go through
// SearchHistory::remember, the box is refilled with the result, and the first entry is selected.
// The edit text is then set back because clear() and addItems() have overwritten it.
void rememberComboText(QComboBox* box)
{
    const QString text = box->currentText();
    if (text.isEmpty())
        return;
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    SearchHistory::remember(list, text);
    box->clear();
    box->addItems(list);
    box->setCurrentIndex(0);
    box->setEditText(text);
}

namespace {
// Creates a radio button with the given object name; the name is converted with fromLatin1, so it
// must be Latin-1 text.
QRadioButton* radio(const char* name, const QString& caption, QWidget* parent)
{
    auto* b = new QRadioButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}
}  // namespace

FindDialog::FindDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TTextSearchDialog"));
    setWindowTitle(QStringLiteral("Znajdź tekst"));
    auto* layout = new QVBoxLayout(this);

    // Kept as a member so derived dialogs can add rows under row 0, which holds the label and the
    // search field, through fieldsLayout().
    m_fields = new QGridLayout;
    auto* label = new QLabel(QStringLiteral("&Znajdź:"), this);
    label->setObjectName(QStringLiteral("Label1"));
    m_searchText = historyComboBox(QStringLiteral("cbSearchText"), this);
    m_searchText->setMinimumWidth(220);
    // The buddy makes the label's Alt+Z shortcut move focus to the search field.
    label->setBuddy(m_searchText);
    m_fields->addWidget(label, 0, 0);
    m_fields->addWidget(m_searchText, 0, 1);
    layout->addLayout(m_fields);

    auto* groups = new QGridLayout;
    auto* options = new QGroupBox(QStringLiteral(" Opcje: "), this);
    options->setObjectName(QStringLiteral("gbSearchOptions"));
    auto* optionsLayout = new QVBoxLayout(options);
    m_matchCase = new QCheckBox(QStringLiteral("&Uwzględnij wielkość liter"), options);
    m_matchCase->setObjectName(QStringLiteral("cbSearchCaseSensitive"));
    m_wholeWords = new QCheckBox(QStringLiteral("&Tylko całe wyrazy"), options);
    m_wholeWords->setObjectName(QStringLiteral("cbSearchWholeWords"));
    m_regex = new QCheckBox(QStringLiteral("&Regularne wystąpienia"), options);
    m_regex->setObjectName(QStringLiteral("cbRegularExpression"));
    // The two hidden boxes carry the radio buttons' choices, as the dialog's fields.
    m_fromCursor = new QCheckBox(options);
    m_fromCursor->setObjectName(QStringLiteral("cbSearchFromCursor"));
    m_selectedOnly = new QCheckBox(options);
    m_selectedOnly->setObjectName(QStringLiteral("cbSearchSelectedOnly"));
    // Disabled and hidden, so the user cannot change these boxes; only the click handlers and
    // setSelectionOnly do.
    for (QCheckBox* hidden : {m_fromCursor, m_selectedOnly}) {
        hidden->setEnabled(false);
        hidden->hide();
    }
    optionsLayout->addWidget(m_matchCase);
    optionsLayout->addWidget(m_wholeWords);
    optionsLayout->addWidget(m_regex);
    groups->addWidget(options, 0, 0);

    auto* direction = new QGroupBox(QStringLiteral(" Kierunek: "), this);
    direction->setObjectName(QStringLiteral("rgSearchDirection"));
    auto* directionLayout = new QVBoxLayout(direction);
    m_forward = radio("rgSearchDirection0", QStringLiteral("&Do końca tekstu"), direction);
    m_backward = radio("rgSearchDirection1", QStringLiteral("D&o początku tekstu"), direction);
    m_forward->setChecked(true);
    directionLayout->addWidget(m_forward);
    directionLayout->addWidget(m_backward);
    groups->addWidget(direction, 0, 1);

    auto* scope = new QGroupBox(QStringLiteral(" Zakres: "), this);
    scope->setObjectName(QStringLiteral("GroupBox3"));
    auto* scopeLayout = new QVBoxLayout(scope);
    m_wholeText = radio("rb_CalyTekst", QStringLiteral("&Cały tekst"), scope);
    m_selection = radio("rb_Zaznaczenie", QStringLiteral("Z&aznaczenie"), scope);
    m_wholeText->setChecked(true);
    scopeLayout->addWidget(m_wholeText);
    scopeLayout->addWidget(m_selection);
    groups->addWidget(scope, 1, 0);
    // Both buttons are connected, so a click on either sets m_selectedOnly to whether
    // "Zaznaczenie" is now checked. For example, clicking Zaznaczenie makes it true and clicking
    // Cały tekst makes it false. clicked is not emitted by setChecked(), so a change made in code
    // does not reach this handler.
    for (QRadioButton* b : {m_wholeText, m_selection})
        connect(b, &QRadioButton::clicked, this, [this] { m_selectedOnly->setChecked(m_selection->isChecked()); });

    auto* start = new QGroupBox(QStringLiteral(" Początek: "), this);
    start->setObjectName(QStringLiteral("GroupBox4"));
    auto* startLayout = new QVBoxLayout(start);
    m_fromCaretButton = radio("rb_PolCur", QStringLiteral("Od &położenia kursora"), start);
    m_entireScope = radio("RadioButton6", QStringLiteral("P&ełny zakres"), start);
    // Starting with "Pełny zakres" keeps m_fromCursor, which starts unchecked, in step with the
    // buttons.
    m_entireScope->setChecked(true);
    startLayout->addWidget(m_fromCaretButton);
    startLayout->addWidget(m_entireScope);
    groups->addWidget(start, 1, 1);
    for (QRadioButton* b : {m_fromCaretButton, m_entireScope})
        connect(b, &QRadioButton::clicked, this, [this] { m_fromCursor->setChecked(m_fromCaretButton->isChecked()); });
    layout->addLayout(groups);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // SetFixedSize fixes the dialog at its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool FindDialog::backwards() const { return m_backward->isChecked(); }
// The two buttons share one parent and are auto-exclusive, so checking one unchecks the other.
// Direction has no hidden mirror to update.
void FindDialog::setBackwards(bool backwards) { (backwards ? m_backward : m_forward)->setChecked(true); }
bool FindDialog::matchCase() const { return m_matchCase->isChecked(); }
void FindDialog::setMatchCase(bool on) { m_matchCase->setChecked(on); }
bool FindDialog::wholeWords() const { return m_wholeWords->isChecked(); }
void FindDialog::setWholeWords(bool on) { m_wholeWords->setChecked(on); }
// Reads the hidden mirror box. No setter exists, so the starting point can only change when the
// user clicks a start button.
bool FindDialog::fromCaret() const { return m_fromCursor->isChecked(); }
bool FindDialog::selectionOnly() const { return m_selectedOnly->isChecked(); }
bool FindDialog::regularExpression() const { return m_regex->isChecked(); }
QString FindDialog::searchText() const { return m_searchText->currentText(); }
void FindDialog::setSearchText(const QString& text) { m_searchText->setEditText(text); }
QString FindDialog::searchHistory() const { return comboHistory(m_searchText); }
void FindDialog::setSearchHistory(const QString& history) { setComboHistory(m_searchText, history); }

// setChecked() emits no clicked signal, so the hidden mirror has to be set here as well, or
// selectionOnly() would return a stale value.
void FindDialog::setSelectionOnly(bool on)
{
    (on ? m_selection : m_wholeText)->setChecked(true);
    m_selectedOnly->setChecked(on);
}

// The base version records only the search field; a derived dialog can override it to record its
// own fields as well.
void FindDialog::rememberTexts()
{
    rememberComboText(m_searchText);
}

// accept() and reject() both end up here. Only an accepted close records the text, and it does so
// before QDialog::done(), so the updated history is ready once exec() returns.
void FindDialog::done(int result)
{
    if (result == QDialog::Accepted)
        rememberTexts();
    QDialog::done(result);
}

}  // namespace kalmo
