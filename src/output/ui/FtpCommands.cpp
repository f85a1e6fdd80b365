// "Plik na serwer FTP" in "&Plik" → "Wyślij ..." and "Plik na serwer ftp" in the context menu's
// "Wyślij": the upload window, or a question that leads to the FTP settings.

#include "app/Dialogs.h"
#include "app/Feature.h"
#include "app/MainWindow.h"
#include "options/ui/OptionsSections.h"
#include "output/ui/FtpWindow.h"
#include "platform/Secrets.h"
#include "settings/SettingsStore.h"

namespace kalmo
{

namespace
{
void continueUpload(MainWindow& w, const FtpAccount& account)
{
    if (!account.host.isEmpty() && !account.user.isEmpty() && !account.password.isEmpty()) {
        FtpWindow::of(w).open(account, w.fileName());
        return;
    }
    const QString question = QStringLiteral("Możesz wysłać pliki na serwer FTP za pomocą programu ")
        + QStringLiteral("Kalmo 2.0")
        + QStringLiteral(" bez żadnych ograniczeń. Wystarczy podać odpowiednie dane w opcjach programu jedynie przy "
                         "pierwszym wysyłaniu pliku (tylko ten jeden raz) ")
        + QStringLiteral("aby korzystać z tego programu także jako klienta FTP.") + QStringLiteral("\r")
        + QStringLiteral("Kliknięcie na: TAK uruchomi Opcje programu na odpowiedniej zakładce zawierającej pola "
                         "wymagane przy prawidłowym funkcjonowaniu programu.")
        + QStringLiteral("\r\r") + QStringLiteral("Czy chcesz wprowadzić niezbędne dane teraz ???");
    if (dialogs().message(&w, { QStringLiteral("UWAGA !!!"), question, MessageIcon::Warning, Answer::Yes | Answer::No })
        == Answer::Yes)
        showOptions(w, OptionsPage::SendFolders, QStringLiteral("e_FTP_NazwaHosta"));
}

void startUpload(MainWindow& w)
{
    if (!w.internetConnected()) {
        dialogs().error(&w, QStringLiteral("Nie jesteś połączony z internetem !!!"));
        return;
    }
    // The keyring may be asking its user first: the window goes on meanwhile.
    Secrets::readAsync(Secrets::kFtpPassword, &w, [&w](const Secrets::Secret& password) {
        // A later answer arrives outside the command's guard.
        try {
            continueUpload(w, ftpAccountFromSettings(password.value));
        } catch (const SettingsError& error) {
            dialogs().warning(&w, settingsErrorNotice(error));
        }
    });
}
} // namespace

KALMO_FEATURE(FtpUpload, 725)
{
    MainWindow& w = ctx.window;
    ctx.commands.add({ .name = QStringLiteral("NaserwerFTP1"),
        .caption = QStringLiteral("Plik na serwer FTP"),
        .handler = QStringLiteral("NaserwerFTP1Click"),
        .placements = { { QStringLiteral("&Plik/Wyślij ..."), 50, {}, {}, true },
            { kContextMenu + QStringLiteral("/Wyślij"), 30, QStringLiteral("Plik na serwer ftp"),
                QStringLiteral("Pliknaserwerftp1") } },
        .run = [&w] { startUpload(w); } });
}

} // namespace kalmo
