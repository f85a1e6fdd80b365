/*
 * Fills the sending window for each MailEntry and builds the matching mailto: link, plus the
 * window's check and result texts. mailDraft and mailtoLink both read a MailSource. Whether its
 * path names an existing file decides between the saved-file and unsaved-file wordings. The
 * selection or the whole text becomes the body, and the maker entries preset an address from
 * update::Maker. The link helper percent-encodes each part, while the remaining functions only
 * test or assemble strings.
 */
#include "output/MailDrafts.h"
#include "output/UpdateInfo.h"

#include "documents/DocumentRules.h"

#include <QFileInfo>

namespace kalmo
{

namespace
{
// A path counts as saved only when it names an existing file at this moment; a path whose file was
// deleted gets the unsaved wording.
bool saved(const MailSource& s)
{
    return !s.filePath.isEmpty() && QFileInfo(s.filePath).isFile();
}

// The name without its folder; empty for an empty path.
QString fileName(const MailSource& s)
{
    return QFileInfo(s.filePath).fileName();
}

QString wholeTextSubject(const MailSource& s)
{
    return saved(s)
        ? QStringLiteral("Zawartość pliku ") + fileName(s) + QStringLiteral(" wysłana za pomocą programu ") + s.title
        : QStringLiteral("Zawartość niezapisanego pliku wysłana za pomocą programu ") + s.title;
}

// Contact and maker entries send the selection when there is one, else the whole text.
QString selectionOrText(const MailSource& s)
{
    return s.selection.isEmpty() ? s.text : s.selection;
}

QUrl link(const QString& to, const QString& subject, const QString& body)
{
    // The address keeps '@' literal while every other reserved character is encoded. E.g. a
    // subject 'A&B?' becomes 'A%26B%3F', so it can neither cut nor extend the query.
    QString encoded = QStringLiteral("mailto:") + QString::fromUtf8(QUrl::toPercentEncoding(to, "@"));
    encoded += QStringLiteral("?Subject=") + QString::fromUtf8(QUrl::toPercentEncoding(subject));
    encoded += QStringLiteral("&Body=") + QString::fromUtf8(QUrl::toPercentEncoding(body));
    // StrictMode makes a malformed result an invalid QUrl rather than a silently corrected one.
    return QUrl(encoded, QUrl::StrictMode);
}
} // namespace

MailDraft mailDraft(MailEntry entry, const MailSource& s)
{
    MailDraft d;
    switch (entry) {
    case MailEntry::WholeText:
        d.subject = wholeTextSubject(s);
        d.body = s.text;
        break;
    case MailEntry::Selection:
        d.subject = saved(s)
            ? QStringLiteral("Fragment pliku ") + fileName(s) + QStringLiteral(" wysłany za pomocą programu ") + s.title
            : QStringLiteral("Fragment niezapisanego pliku wysłany za pomocą programu ") + s.title;
        d.body = s.selection;
        break;
    // The subject names the file whether or not it is saved; the body repeats the subject, then
    // adds the maker's page address.
    case MailEntry::FileAttachment:
        d.subject = QStringLiteral("Plik ") + fileName(s) + QStringLiteral(" wysłany za pomocą programu ") + s.title;
        d.body = d.subject
            + QStringLiteral("\n\n\nOdwiedź moja stronę www gdzie znajdziesz inne równie ciekawe programy - ")
            + makerAddress();
        // An absolute path, independent of the working folder.
        d.attachment = QFileInfo(s.filePath).absoluteFilePath();
        break;
    case MailEntry::Contact:
        d.to = s.contact;
        d.subject = wholeTextSubject(s);
        d.body = selectionOrText(s);
        break;
    // The three maker entries are the only ones that set fixedRecipient.
    case MailEntry::ToMaker:
        d.to = update::Maker::feedbackAddress();
        d.fixedRecipient = true;
        d.subject = saved(s) ? QStringLiteral("Zawartość pliku ") + fileName(s)
                + QStringLiteral(" wysłana za pomocą programu ") + s.title + QStringLiteral(" do jego autora")
                             : QStringLiteral("Zawartość niezapisanego pliku wysłana za pomocą programu ") + s.title
                + QStringLiteral(" do jego autora");
        d.body = selectionOrText(s);
        break;
    // The idea and bug entries leave the body empty.
    case MailEntry::MakerIdeas:
        d.to = update::Maker::feedbackAddress();
        d.fixedRecipient = true;
        d.subject = QStringLiteral("Propozycje/uwagi dotyczące programu ") + s.title;
        break;
    case MailEntry::MakerBug:
        d.to = update::Maker::officeAddress();
        d.fixedRecipient = true;
        d.subject = QStringLiteral("Błąd dotyczący programu ") + s.title;
        break;
    }
    return d;
}

QUrl mailtoLink(MailEntry entry, const MailSource& s)
{
    // The name goes into the link's subject in double quotes, e.g. Zawartość pliku: "a.txt".
    const QString quotedName = QLatin1Char('"') + fileName(s) + QLatin1Char('"');
    switch (entry) {
    // A link carries no file, so the attachment entry sends the text as WholeText does.
    case MailEntry::WholeText:
    case MailEntry::FileAttachment:
        return saved(s) ? link({}, QStringLiteral("Zawartość pliku: ") + quotedName, s.text)
                        : link({}, QStringLiteral("Zawartość niezapisanego pliku"), s.text);
    case MailEntry::Selection:
        return saved(s) ? link({}, QStringLiteral("Fragment pliku: ") + quotedName, s.selection)
                        : link({}, QStringLiteral("Fragment niezapisanego pliku"), s.selection);
    case MailEntry::Contact:
        return link(s.contact, QStringLiteral("Plik wysłany za pomocą programu ") + s.title, selectionOrText(s));
    case MailEntry::ToMaker:
        return link(update::Maker::feedbackAddress(), QStringLiteral("E-mail do autora programu"), selectionOrText(s));
    case MailEntry::MakerIdeas:
        return link(update::Maker::feedbackAddress(), QStringLiteral("Propozycje/uwagi dotyczące programu ") + s.title, {});
    case MailEntry::MakerBug:
        return link(update::Maker::feedbackAddress(), QStringLiteral("Błąd dotyczący programu ") + s.title, {});
    }
    // Reached only for a value outside the enum; gives an empty, invalid QUrl.
    return {};
}

QString missingMailSettingsQuestion(const QString& title)
{
    // The pieces are joined with '\r' as line breaks; the TAK, NIE and ANULUJ lines explain the
    // three answers of the question.
    return QStringLiteral("Możesz wysłać e-maile za pomocą programu ") + title
        + QStringLiteral(" bez żadnych ograniczeń. Wystarczy podać odpowiednie dane w opcjach programu jedynie przy "
                         "pierwszym wysyłaniu e-maila (tylko ten jeden raz) ")
        + QStringLiteral("aby korzystać z tego programu także jako klienta pocztowego i móc wysyłać e-maile do "
                         "użytkowników umieszczonych na zakładce  '")
        + QStringLiteral("Moje kontakty") + QStringLiteral("'.") + QStringLiteral("\r\r")
        + QStringLiteral("Kliknięcie na: ") + QStringLiteral("\r")
        + QStringLiteral("TAK uruchomi Opcje programu na odpowiedniej zakładce zawierającej pola wymagane przy "
                         "prawidłowym funkcjonowaniu programu, kliknięcie na ")
        + QStringLiteral("\r")
        + QStringLiteral("NIE spowoduje wysłanie e-maila za pośrednictwem domyślnego programu pocztowego a "
                         "kliknięcie w")
        + QStringLiteral("\r") + QStringLiteral("ANULUJ przerwie wysyłanie e-maila ...");
}

QString mailCheckError(const QString& recipients, const QString& subject, const QString& attachment)
{
    // The first failing check wins; e.g. an empty recipient field together with a missing
    // attachment reports the attachment.
    if (!attachment.isEmpty() && !QFileInfo(attachment).isFile())
        return QStringLiteral("Dołączony do e-mail'a plik nie istnieje !!!");
    if (recipients.isEmpty())
        return QStringLiteral("Nie podano adresu e-mail odbiorcy !!!");
    // Only the field as a whole is tested for an '@', so a list such as 'a@b, c' passes.
    if (!recipients.contains(QLatin1Char('@')))
        return QStringLiteral("Podano niepoprawny adres e-mail odbiorcy !!!");
    if (subject.isEmpty())
        return QStringLiteral("Nie podano tematu e-mail'a !!!");
    return {};
}

QString mailSentMessage(const QStringList& recipients, const QString& attachment)
{
    // All recipients appear in one quoted list, e.g. 'a@b, c@d'.
    const QString list = recipients.join(QStringLiteral(", "));
    if (attachment.isEmpty())
        return QStringLiteral("Wysyłanie e-maila na adres '") + list
            + QStringLiteral("' zakończyłem sukcesem. DZIĘKUJĘ !!!");
    return QStringLiteral("Wysyłanie e-maila z załącznikiem '") + attachment + QStringLiteral("' na adres '") + list
        + QStringLiteral("' zakończyłem sukcesem. DZIĘKUJĘ !!!");
}

QString mailFailedMessage()
{
    return QStringLiteral("Wysłanie e-mail'a na podany adres zakończyło się niepowodzeniem !!!");
}

} // namespace kalmo
