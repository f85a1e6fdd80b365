#pragma once
// The group " Lokalizacje w oknie Otwórz " of the page "W&yślij/Foldery": the folder buttons of
// the open dialog ("OpenDialogFolderyMRU", value name = caption, data = folder), which the file
// dialogs show in their side bar. Every OK, Usuń and Wyczyść writes the store at once.

#include "options/ui/OptionsSections.h"

#include <QGroupBox>

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace kalmo
{

class OpenDialogLocationsEditor : public QGroupBox, public OptionsSectionState
{
    Q_OBJECT
public:
    explicit OpenDialogLocationsEditor(QWidget* parent = nullptr);

    /// Loading: one row per stored value, in stored order; columns fitted.
    void reload() override;

    void startAdding(); // "Dodaj"
    void startEditing(); // "Edytuj"
    void cancelPanel(); // "Anuluj"
    void confirmAdding(); // the adding "OK"
    void confirmEditing(); // the editing "OK"
    void removeSelected(); // "Usuń"
    void clearAll(); // "Wyczyść"
    void browseFolder(); // the folder field's button

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openPanel(bool editing);
    void closePanel(bool succeeded);
    void fieldsChanged();
    void fitColumns();
    void selectionChanged();
    /// Step 2 of both OKs: asks about an existing value of that name; false when the panel is to
    /// stay open or was closed by Cancel.
    bool resolveExistingName(const QString& caption, bool editing);
    void removeRowsCaptioned(const QString& caption);

    QTreeWidget* m_list = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_clear = nullptr;
    QWidget* m_panel = nullptr;
    QLineEdit* m_caption = nullptr;
    QLineEdit* m_folder = nullptr;
    QPushButton* m_browse = nullptr;
    QPushButton* m_okAdd = nullptr;
    QPushButton* m_okEdit = nullptr;
    QPushButton* m_cancel = nullptr;
    QTreeWidgetItem* m_edited = nullptr;
};

} // namespace kalmo
