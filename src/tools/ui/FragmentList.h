#pragma once
// The code-fragment list of the options dialog's page "&Wstaw/Fragment kodu" (group
// " &Fragment kodu "): the fragments with their colouring types and the buttons "&Dodaj",
// "Edytu&j" and "&Usuń". The dialog places it; it edits the library file itself, through the
// editing window it creates on first use and keeps.

#include "options/ui/OptionsSections.h"

#include <QGroupBox>
#include <QPointer>

class QPushButton;
class QTreeWidget;

namespace kalmo
{

struct AppContext;
class FragmentWindow;

class FragmentList : public QGroupBox, public OptionsSectionState
{
    Q_OBJECT
public:
    FragmentList(AppContext& ctx, QWidget* parent = nullptr);

    /// The list of the dialog on screen, if one is shown (the side panel's "Dodaj" starts adding in it).
    static FragmentList* shown();

    /// Refills the list from the side panel's fragment names that have content and a type.
    void reload() override;

    void add(); // "&Dodaj"
    void edit(); // "Edytu&j"
    void remove(); // "&Usuń"

    QTreeWidget* list() const { return m_list; }
    FragmentWindow* editingWindow() const { return m_window; }

    // The window's changes to the list.
    /// The item named `name`, letter case ignored, other than `except`; -1 for none.
    int indexOf(const QString& name, int except = -1) const;
    QString nameAt(int index) const;
    int selectedIndex() const;
    void removeItems(const QStringList& names);
    void addItem(const QString& name, const QString& type);

private:
    void refreshButtons();
    FragmentWindow* ensureWindow();

    AppContext& m_ctx;
    QTreeWidget* m_list;
    QPushButton* m_add;
    QPushButton* m_edit;
    QPushButton* m_remove;
    QPointer<FragmentWindow> m_window;
};

/// The error shown when the library file is missing.
QString missingFragmentsMessage();

} // namespace kalmo
