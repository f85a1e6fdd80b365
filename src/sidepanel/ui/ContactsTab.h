#pragma once
// The "Moje kontakty" tab (TabSheet1): the addresses of "Clip Library/emails.txt", a field and a
// button that add one (the file is rewritten, sorted), and "Wyślij", which sends the document to
// the chosen address through the mail feature.

#include "sidepanel/ui/PanelList.h"

#include <functional>

class QLineEdit;
class QToolButton;

namespace kalmo
{

class ContactsTab : public ListTab
{
    Q_OBJECT
public:
    explicit ContactsTab(MainWindow& window);
    /// Panel loading: the contacts, sorted; the list disabled without the file.
    void load();
    void addContact();
    void activated() override;

    /// Sending the document to a contact; the mail feature sets it ("Wyślij" stays disabled without).
    std::function<void(const QString& address)> sendTo;

private:
    void typed(const QString& text);
    void send();

    QLineEdit* m_newContact;
    QToolButton* m_add;
};

} // namespace kalmo
