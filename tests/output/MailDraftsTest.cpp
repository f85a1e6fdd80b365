/*
 * Checks the mail helpers as plain functions: mailDraft's subject, body, fixed recipient and
 * attachment for each entry kind, mailtoLink's encoding, and mailCheckError's order of checks.
 * savedFile creates an empty file with a Polish name, so a saved document can be told from an
 * unsaved one.
 */
#include "output/MailDrafts.h"

#include "support/TestEnvironment.h"

#include <QFile>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace kalmo;

namespace
{
QString savedFile()
{
    const QString path = test::makeTempDir() + QStringLiteral("/żółw.txt");
    QFile f(path);
    // Opening for writing creates the empty file; only its name and existence matter.
    f.open(QIODevice::WriteOnly);
    return path;
}
} // namespace

TEST(MailDrafts, SubjectsFollowTheEntryAndWhetherTheFileIsSaved)
{
    const QString saved = savedFile();
    // The title must appear verbatim at the end of each subject.
    const QString title = QStringLiteral("Kalmo 2.0");
    const struct {
        MailEntry entry;
        QString path;
        QString subject;
    } cases[] = {
        { MailEntry::WholeText, saved,
            QStringLiteral("Zawartość pliku żółw.txt wysłana za pomocą programu Kalmo 2.0") },
        { MailEntry::WholeText, {},
            QStringLiteral("Zawartość niezapisanego pliku wysłana za pomocą programu Kalmo 2.0") },
        // a name whose file is gone counts as unsaved
        { MailEntry::WholeText, saved + "x",
            QStringLiteral("Zawartość niezapisanego pliku wysłana za pomocą programu Kalmo 2.0") },
        { MailEntry::Selection, saved, QStringLiteral("Fragment pliku żółw.txt wysłany za pomocą programu Kalmo 2.0") },
        { MailEntry::Selection, {},
            QStringLiteral("Fragment niezapisanego pliku wysłany za pomocą programu Kalmo 2.0") },
        { MailEntry::FileAttachment, saved, QStringLiteral("Plik żółw.txt wysłany za pomocą programu Kalmo 2.0") },
        { MailEntry::ToMaker, saved,
            QStringLiteral("Zawartość pliku żółw.txt wysłana za pomocą programu Kalmo 2.0 do jego autora") },
        { MailEntry::MakerIdeas, {}, QStringLiteral("Propozycje/uwagi dotyczące programu Kalmo 2.0") },
    };
    for (const auto& c : cases)
        EXPECT_EQ(mailDraft(c.entry, { c.path, "t", "s", {}, title }).subject, c.subject);
    // The second field is what ToMaker puts into the body unchanged.
    const MailDraft toMaker = mailDraft(MailEntry::ToMaker, { saved, "cały", {}, {}, title });
    EXPECT_EQ(toMaker.body, QStringLiteral("cały"));
    // ToMaker's recipient is fixed.
    EXPECT_TRUE(toMaker.fixedRecipient);
    // FileAttachment attaches the saved path itself.
    EXPECT_EQ(mailDraft(MailEntry::FileAttachment, { saved, "t", {}, {}, title }).attachment, saved);
}

TEST(MailDrafts, MailtoLinkKeepsAmpersandsAndLineBreaksInsideTheBody)
{
    // The ampersand, question mark, CR LF, equals sign and hash would each break a raw query, yet
    // the body must round-trip exactly.
    const QString body = QStringLiteral("a & b?\r\nc=d #e zażółć");
    const QUrl url = mailtoLink(MailEntry::Contact, { {}, body, {}, "jan@example.pl", "Kalmo 2.0" });
    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(url.scheme(), "mailto");
    EXPECT_EQ(url.path(), "jan@example.pl");
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue("Subject", QUrl::FullyDecoded),
        QStringLiteral("Plik wysłany za pomocą programu Kalmo 2.0"));
    EXPECT_EQ(query.queryItemValue("Body", QUrl::FullyDecoded), body);
    // Exactly two items, Subject and Body, so nothing was split off at an ampersand or an equals
    // sign.
    EXPECT_EQ(query.queryItems().size(), 2);
}

TEST(MailDrafts, ChecksComeInTheirOrder)
{
    // The attachment is checked first: with a missing file, the empty recipient and subject are
    // not reported.
    EXPECT_EQ(mailCheckError("", "", "/nie/ma"), QStringLiteral("Dołączony do e-mail'a plik nie istnieje !!!"));
    // Next comes an empty recipient, then one like jan that is not accepted as an address, then an
    // empty subject.
    EXPECT_EQ(mailCheckError("", "", ""), QStringLiteral("Nie podano adresu e-mail odbiorcy !!!"));
    EXPECT_EQ(mailCheckError("jan", "", ""), QStringLiteral("Podano niepoprawny adres e-mail odbiorcy !!!"));
    EXPECT_EQ(mailCheckError("jan@x.pl", "", ""), QStringLiteral("Nie podano tematu e-mail'a !!!"));
    // An existing file, an accepted address and a subject give an empty string.
    EXPECT_TRUE(mailCheckError("jan@x.pl", "T", savedFile()).isEmpty());
    // Recipients are joined with a comma and a space inside the quotes.
    EXPECT_EQ(mailSentMessage({ "a@b.pl", "c@d.pl" }, {}),
        QStringLiteral("Wysyłanie e-maila na adres 'a@b.pl, c@d.pl' zakończyłem sukcesem. DZIĘKUJĘ !!!"));
}
