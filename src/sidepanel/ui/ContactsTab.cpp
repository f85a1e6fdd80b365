/*
 * Shows the contact addresses in the tab's list, with a field and a plus button under it for
 * adding one. Typing is checked as it happens. A new address is checked against those listed, then
 * added, sorted, shown and written back, with a dialog for each failure. Sending goes through the
 * sendTo callback, which both a chosen item and the button trigger, and the button is kept
 * disabled whenever that callback is unset.
 */
#include "sidepanel/ui/ContactsTab.h"

#include "app/Dialogs.h"
#include "app/MainWindow.h"
#include "sidepanel/Contacts.h"
#include "sidepanel/LibraryFolder.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace kalmo
{

// The base builds the list and the button with these object names and this caption.
ContactsTab::ContactsTab(MainWindow& window)
    : ListTab(window, QStringLiteral("TabSheet1"), QStringLiteral("lb_MojeKontakty"), QStringLiteral("sb_Wyslij"),
        QStringLiteral("Wyślij"))
{
    auto* row = new QHBoxLayout;
    m_newContact = new QLineEdit(this);
    m_newContact->setObjectName(QStringLiteral("e_AddEmail"));
    m_add = new QToolButton(this);
    m_add->setObjectName(QStringLiteral("sb_AddEmail"));
    m_add->setText(QStringLiteral("+"));
    // The plus button starts disabled; typed enables it once the field holds text.
    m_add->setEnabled(false);
    row->addWidget(m_newContact, 1);
    row->addWidget(m_add);
    // Under the list, above "Wyślij".
    column()->insertWidget(1, new QLabel(QStringLiteral("Dodaj kontakt do listy"), this));
    column()->insertLayout(2, row);
    // Tab as the tab reads: the new contact between the list and "Wyślij".
    setTabOrder(list(), m_newContact);
    setTabOrder(m_newContact, m_add);
    setTabOrder(m_add, button());
    connect(list(), &PanelList::chosen, this, &ContactsTab::send);
    connect(button(), &QPushButton::clicked, this, &ContactsTab::send);
    // Without the mail feature there is nothing to send with.
    connect(list(), &QListWidget::itemSelectionChanged, this, [this] {
        if (!sendTo)
            button()->setEnabled(false);
    });
    connect(m_newContact, &QLineEdit::textChanged, this, &ContactsTab::typed);
    connect(m_add, &QToolButton::clicked, this, &ContactsTab::addContact);
}

// readContacts reports through exists whether the file was found; without it the list is disabled;
// the field is emptied on every load.
void ContactsTab::load()
{
    bool exists = false;
    list()->fill(readContacts(&exists));
    list()->setEnabled(exists);
    m_newContact->clear();
}

// The base handling runs first, then the button is disabled again when no sendTo is set.
void ContactsTab::activated()
{
    ListTab::activated();
    if (!sendTo)
        button()->setEnabled(false);
}

void ContactsTab::send()
{
    // Needs both a chosen item and a callback; otherwise nothing happens.
    if (list()->hasChosenItem() && sendTo)
        sendTo(chosenText());
}

void ContactsTab::typed(const QString& text)
{
    // Text that fails contactTextAllowed brings an error and empties the field.
    if (!contactTextAllowed(text)) {
        dialogs().error(&m_window,
            QStringLiteral("Podany adres e-mail zawiera nieprawidłowy znak(i).\rPoprawny adres "
                           "zawiera litery od 'a' do 'z' (bez polskich znaków) oraz cyfry od "
                           "'0' do '9' a także znaki '-', '_' i '@'."));
        m_newContact->clear();
    }
    // The plus button follows whether the field, after any clearing, still holds text.
    m_add->setEnabled(!m_newContact->text().isEmpty());
}

void ContactsTab::addContact()
{
    // The current items are gathered so that checkNewContact can reject a duplicate; NoAt and
    // AlreadyListed each show a dialog and leave the list and the file untouched.
    const QString address = m_newContact->text();
    QStringList listed;
    for (int i = 0; i < list()->count(); ++i)
        listed << list()->item(i)->text();
    switch (checkNewContact(address, listed)) {
    case ContactCheck::NoAt:
        dialogs().error(&m_window, QStringLiteral("Podano niepoprawny adres e-mail !!!"));
        return;
    case ContactCheck::AlreadyListed:
        dialogs().warning(&m_window, QStringLiteral("Podany e-mail jest już dodany listy !!!"));
        return;
    case ContactCheck::Ok:
        break;
    }
    // The new address joins the others and the list is sorted and refilled; the list is enabled
    // even if it was disabled for a missing file, and the field is cleared.
    listed << address;
    sortLikeList(listed);
    list()->fill(listed);
    list()->setEnabled(true);
    m_newContact->clear();
    // The new contact stays listed even when the file cannot be written.
    const ContactsWrite written = writeContacts(listed);
    if (!written.ok)
        dialogs().error(&m_window, written.message);
}

} // namespace kalmo
