#pragma once
// What each way into the sending window fills in (recipient, subject, body, attachment), the
// "mailto:" link used instead when the mail settings are missing, and the checks of the window.

#include <QString>
#include <QStringList>
#include <QUrl>

namespace kalmo
{

enum class MailEntry {
    WholeText, // "Zawartość e-mail'em"
    Selection, // "Zaznaczenie e-mail'em"
    FileAttachment, // "Plik jako załącznik e-mail'a"
    Contact, // side panel "Moje kontakty"
    ToMaker, // "Jako e-mail do autora programu"
    MakerIdeas, // "Propozycje/uwagi dotyczące programu"
    MakerBug, // "Zgłoś błąd"
};

struct MailDraft {
    QString to; // preset recipient (contact or maker), else empty
    bool fixedRecipient = false;
    QString subject;
    QString body;
    QString attachment; // full path, or empty
};

struct MailSource {
    QString filePath; // the document's file; "saved" when it names an existing file
    QString text; // the whole text
    QString selection; // the selected text, empty for none
    QString contact; // the chosen contact (Contact entry)
    QString title; // the program caption, "Kalmo 2.0"
};

MailDraft mailDraft(MailEntry entry, const MailSource& source);

/// The "mailto:" link of an entry; subject and body are percent-encoded (the texts can hold
/// "&", "?" or line breaks that would otherwise cut or extend the link).
QUrl mailtoLink(MailEntry entry, const MailSource& source);

/// The question shown instead of the window when the mail settings are incomplete.
QString missingMailSettingsQuestion(const QString& title);

/// The window's checks before sending, in order; an empty text when all pass.
QString mailCheckError(const QString& recipients, const QString& subject, const QString& attachment);

/// The message after a successful send.
QString mailSentMessage(const QStringList& recipients, const QString& attachment);
QString mailFailedMessage();

} // namespace kalmo
