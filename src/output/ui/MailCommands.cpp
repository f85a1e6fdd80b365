// The ways into the sending window: "&Plik" → "Wyślij ...", the context menu's "Wyślij", the side
// panel's contacts and the messages to the maker. Without complete mail settings the user is
// asked instead whether to fill them in or to hand the text to the desktop's mail program.

#include "app/Dialogs.h"
#include "app/Feature.h"
#include "app/MainWindow.h"
#include "options/ui/OptionsSections.h"
#include "output/MailDrafts.h"
#include "output/ui/EMailWindow.h"
#include "platform/Secrets.h"
#include "settings/Catalogue.h"
#include "settings/SettingsStore.h"
#include "sidepanel/Contacts.h"
#include "sidepanel/ui/SidePanel.h"

#include <QDesktopServices>

namespace kalmo
{

namespace
{

// Mail counts as set up only when all four settings and the password are non-empty; the first
// empty one found returns false. Every caller reaches this through a path that catches
// SettingsError.
bool mailSettingsComplete(const QString& password)
{
    for (const char* name : { "Options.Email", "Options.UserName", "Options.UserLogin", "Options.SMTP" })
        if (Settings::text(QString::fromLatin1(name)).isEmpty())
            return false;
    return !password.isEmpty();
}

// Entry and source arrive as copies taken when the command started, not as the editor's state now.
void continueMail(MainWindow& w, MailEntry entry, const MailSource& source, const QString& password)
{
    if (!mailSettingsComplete(password)) {
        // There are three outcomes. Yes opens Options at the send-folder page with the focus on
        // the "e_e_Email" field. No hands a mailto link built from the same entry and source to
        // the desktop, with an error if that fails. Cancel does nothing. Every branch returns
        // without opening the e-mail window.
        const Answer answer = dialogs().message(&w,
            { QStringLiteral("UWAGA !!!"), missingMailSettingsQuestion(source.title), MessageIcon::Warning,
                Answer::Yes | Answer::No | Answer::Cancel });
        if (answer == Answer::Yes) {
            showOptions(w, OptionsPage::SendFolders, QStringLiteral("e_e_Email"));
        } else if (answer == Answer::No && !QDesktopServices::openUrl(mailtoLink(entry, source))) {
            dialogs().error(&w, QStringLiteral("Nie mogę uruchomić domyślnego programu pocztowego !!!"));
        }
        return;
    }
    // With complete settings, the draft goes to the main window's e-mail window together with the
    // contacts read at this moment.
    EMailWindow::of(w).open(mailDraft(entry, source), readContacts());
}

// The contact is empty for the menu commands; only the side panel passes an address.
void startMail(MainWindow& w, MailEntry entry, const QString& contact = {})
{
    Editor& e = w.editor();
    // The snapshot holds the file name, the whole text, the selection, the contact and the program
    // caption. Edits made while the password read is pending do not change what is sent.
    MailSource source { w.fileName(), e.text(), e.selectedText(), contact, w.programCaption() };
    // The keyring may be asking its user first: the window goes on meanwhile.
    Secrets::readAsync(Secrets::kMailPassword, &w, [&w, entry, source](const Secrets::Secret& password) {
        // A later answer arrives outside the command's guard.
        try {
            // The callback keeps the main window by reference, so the window must outlive the
            // pending read. The entry and source are its own copies.
            continueMail(w, entry, source, password.value);
        } catch (const SettingsError& error) {
            // A SettingsError becomes a warning dialog instead of leaving the callback.
            dialogs().warning(&w, settingsErrorNotice(error));
        }
    });
}

} // namespace

KALMO_FEATURE(Mail, 720)
{
    MainWindow& w = ctx.window;
    const QString file = QStringLiteral("&Plik");
    // Menu paths separate a submenu from its parent with "/". These two paths end in the captions
    // that the two submenus below are added with.
    const QString send = file + QStringLiteral("/Wyślij ...");
    const QString contextSend = kContextMenu + QStringLiteral("/Wyślij");
    ctx.commands.addSubmenu(file, QStringLiteral("Wyślij ..."), 95, QStringLiteral("Wylij1"), true);
    ctx.commands.addSubmenu(kContextMenu, QStringLiteral("Wyślij"), 8900, QStringLiteral("Wylij2"), true);

    // Every command made by this helper starts mail with its own entry kind and no contact. The
    // helper captures by reference, which is enough because it runs only inside this feature body.
    // The handler it registers keeps the window by reference and the entry by value.
    const auto command = [&](const char* name, const char* caption, const char* handler, QKeySequence key,
                             std::vector<Placement> placements, MailEntry entry) {
        ctx.commands.add({ .name = QString::fromLatin1(name),
            .caption = QString::fromUtf8(caption),
            .handler = QString::fromLatin1(handler),
            .shortcut = key,
            .placements = std::move(placements),
            .run = [&w, entry] { startMail(w, entry); } });
    };
    // The second placement puts the same command in the context menu's "Wyślij" submenu with a
    // caption and identifier of its own there. The Ctrl+Shift+W shortcut belongs to the command,
    // not to a placement.
    command("Wylijemailem1", "Zawartość e-mail'em", "Wylijemailem1Click", QKeySequence(QStringLiteral("Ctrl+Shift+W")),
        { { send, 10 },
            { contextSend, 10, QStringLiteral("Zawartość e-mailem do ..."), QStringLiteral("Zawartoemailem1") } },
        MailEntry::WholeText);
    command("Wylijzaznaczenieemailem1", "Zaznaczenie e-mail'em", "Wylijzaznaczenieemailem1Click",
        QKeySequence(QStringLiteral("Ctrl+Shift+Z")), { { send, 20 } }, MailEntry::Selection);
    command("Plikjakozacznikemaila1", "Plik jako załącznik e-mail'a", "Plikjakozacznikemaila1Click", {},
        { { send, 30 },
            { contextSend, 20, QStringLiteral("Plik jako załącznik e-maila do ..."),
                QStringLiteral("Plikjakozacznikemaila2") } },
        MailEntry::FileAttachment);
    command("Emaildoautoraprogramu1", "Jako e-mail do autora programu", "Emaildoautoraprogramu1Click", {},
        { { send, 40 } }, MailEntry::ToMaker);
    // Orders 60 and 70 in "Pomo&c" put these two between the help pages (10 to 30) and the maker's
    // pages (100 on) that HelpCommands registers.
    command("Propozycjeuwagi1", "Propozycje/uwagi dotyczące programu", "Propozycjeuwagi1Click", {},
        { { QStringLiteral("Pomo&c"), 60 } }, MailEntry::MakerIdeas);
    command("Zgobdusterk1", "Zgłoś błąd", "Zgobdusterk1Click", {}, { { QStringLiteral("Pomo&c"), 70 } },
        MailEntry::MakerBug);

    // Without a side panel, no send action is attached to the contacts.
    if (SidePanel* panel = SidePanel::of(&w))
        panel->sendTo = [&w](const QString& address) {
            // Called from the panel's own buttons, outside the command registry's guard.
            try {
                // The address the panel passes becomes the contact in the mail source.
                startMail(w, MailEntry::Contact, address);
            } catch (const SettingsError& error) {
                dialogs().warning(&w, settingsErrorNotice(error));
            }
        };
}

} // namespace kalmo
