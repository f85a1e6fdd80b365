#pragma once
// The "&Autotekst" page of the options dialog: the autotext library's categories and the phrases
// of each, edited in place. Its own buttons write the file at once; the dialog's OK, Zastosuj and
// Anuluj do not touch it. Unsaved phrase edits ("Zapisz" enabled) are dropped without a question
// when another category is chosen or the dialog is shown again.

#include "options/ui/OptionsSections.h"
#include "sidepanel/AutotextLibrary.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kalmo
{

class MainWindow;

class AutotextEditor : public QWidget, public OptionsSectionState
{
    Q_OBJECT
public:
    explicit AutotextEditor(
        MainWindow* window, QWidget* parent = nullptr, autotext::LibraryFiles files = autotext::defaultFiles());

    /// Loading: categories from the file, the first one selected and its phrases shown.
    void reload() override;

    void createCategory(); // "Utwór&z kategorię"
    void deleteCategory(); // "&Usuń kategorię"
    void addPhrase(); // "Dodaj"
    void editPhrase(); // "Edytuj"
    void removePhrase(); // "Usuń"
    void savePhrases(); // "Zapisz"
    void changeCase(autotext::PhraseCase style);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadCategory();
    void selectCategory(const QString& name);
    void nameEdited(const QString& text);
    void phraseListChanged();
    QStringList shownPhrases() const;
    void setCaseButtonsEnabled(bool on);

    MainWindow* m_window;
    autotext::Library m_library;
    QComboBox* m_categories = nullptr;
    QLineEdit* m_name = nullptr;
    QPushButton* m_create = nullptr;
    QPushButton* m_deleteCategory = nullptr;
    QListWidget* m_phrases = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_save = nullptr;
    QList<QPushButton*> m_caseButtons;
};

} // namespace kalmo
