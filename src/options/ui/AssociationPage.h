#pragma once
// The page "&Otwieraj/Edytuj w programie pliki...": the recognised extensions, and for the ticked
// ones the program registered ("Otwie&raj": default opener, "E&dytuj": one of the offered programs)
// or unregistered when the dialog applies. The info area tells the type, its icon and the program
// that opens it now. The page acts when the dialog's "Zastosuj" (or "OK" while "Zastosuj" is
// enabled) is pressed.

#include "options/ui/OptionsSections.h"

#include <QWidget>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace kalmo
{

class AssociationPage : public QWidget, public OptionsSectionState
{
    Q_OBJECT
public:
    /// `maskEntry` gives the recognised extensions at each loading (the open dialog's entry
    /// "Otwierane pliki (...)"); `executable` is the program registered.
    AssociationPage(std::function<QString()> maskEntry, QString executable, QWidget* parent = nullptr);

    /// Loading: the list rebuilt from the mask entry, nothing ticked, the info area empty.
    void reload() override;
    /// Registers or unregisters the ticked extensions; problems are shown in one message.
    void apply() override;
    void toggleAll(); // "&Zaznacz/odznacz wszystkie"
    void addExtension(); // "Dodaj typ"
    /// Lists `extension` unticked unless it is listed already (letter case aside); returns the new
    /// item, or null.
    QListWidgetItem* listExtension(const QString& extension);
    void showInfo(const QString& extension);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void countChanged();
    void markChanged();
    void clearInfo();

    std::function<QString()> m_maskEntry;
    QString m_executable;
    QListWidget* m_list = nullptr;
    QCheckBox* m_open = nullptr;
    QCheckBox* m_edit = nullptr;
    QPushButton* m_toggleAll = nullptr;
    QLabel* m_count = nullptr;
    QLabel* m_type = nullptr;
    QLabel* m_typeIcon = nullptr;
    QLabel* m_description = nullptr;
    QLabel* m_program = nullptr;
    QLabel* m_programIcon = nullptr;
    QLabel* m_programName = nullptr;
};

} // namespace kalmo
