/*
 * Checks the pieces that build outgoing mail: splitting a recipient field into entries, getting
 * the bare address from each, encoding non-ASCII header text, quoted-printable bodies, and
 * buildMimeMessage. buildMimeMessage returns a MimeResult that carries either the message bytes or
 * an error text. Each test either compares exact output or checks a property that every line must
 * keep.
 */
#include "output/MimeMessage.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kalmo;

TEST(MimeMessage, RecipientFieldIsSplitAtCommasOutsideQuotes)
{
    // parseRecipients trims spaces and drops empty entries between commas. A comma inside a quoted
    // display name stays in its entry, and an empty field gives an empty list.
    const struct {
        QString field;
        QStringList entries;
    } cases[] = {
        { "jan@x.pl", { "jan@x.pl" } },
        { " jan@x.pl ,ola@y.pl", { "jan@x.pl", "ola@y.pl" } },
        { "jan@x.pl,, ,ola@y.pl,", { "jan@x.pl", "ola@y.pl" } },
        { "\"Kowalski, Jan\" <jan@x.pl>, ola@y.pl", { "\"Kowalski, Jan\" <jan@x.pl>", "ola@y.pl" } },
        { "", {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseRecipients(c.field), c.entries) << c.field.toStdString();
    // With angle brackets the address is the text inside them. Without them it is the trimmed
    // entry.
    EXPECT_EQ(addressOf("\"Kowalski, Jan\" <jan@x.pl>"), "jan@x.pl");
    EXPECT_EQ(addressOf(" ola@y.pl "), "ola@y.pl");
}

TEST(MimeMessage, HeaderWordsHoldWholeCharactersAndFitALine)
{
    // Six repeats, with a four-byte emoji in each, make the subject longer than one header line,
    // so the encoder must fold it into several encoded words.
    const QString subject = QString("Zażółć gęślą jaźń 😀 ").repeated(6);
    const QByteArray encoded = encodeHeaderText(subject);
    QString decoded;
    for (const QByteArray& line : encoded.split('\n')) {
        const QByteArray word = line.trimmed();
        ASSERT_LE(line.size(), 76) << line.constData();
        ASSERT_TRUE(word.startsWith("=?UTF-8?B?") && word.endsWith("?=")) << word.constData();
        // Offset 10 skips the "=?UTF-8?B?" prefix, and size minus 12 also drops the two-character
        // "?=", leaving only the Base64 payload.
        const QByteArray utf8 = QByteArray::fromBase64(word.mid(10, word.size() - 12));
        // Each word must decode on its own: no character is split between two words.
        ASSERT_EQ(QString::fromUtf8(utf8).toUtf8(), utf8);
        decoded += QString::fromUtf8(utf8);
    }
    EXPECT_EQ(decoded, subject);
    EXPECT_EQ(encodeHeaderText("plain ASCII"), "plain ASCII");
}

TEST(MimeMessage, QuotedPrintableKeepsLinesShortAndEdgesSafe)
{
    // The input has a space and a tab before a line break, 60 two-byte characters that force soft
    // breaks, a line that starts with a dot and a trailing space.
    const QByteArray input = QString("a = b\t\r\n" + QString("ż").repeated(60) + "\r\n.kropka \r\nkoniec ").toUtf8();
    const QByteArray qp = quotedPrintable(input);
    for (const QByteArray& line : qp.split('\n')) {
        EXPECT_LE(line.size(), 77); // 76 characters and the CR
        EXPECT_FALSE(line.endsWith(" \r") || line.endsWith("\t\r")) << line.constData();
    }
    // The "=" becomes =3D, and the tab before CRLF becomes =09 so the line does not end in
    // whitespace.
    EXPECT_TRUE(qp.startsWith("a =3D b=09\r\n"));
    EXPECT_TRUE(qp.contains("\r\n=2Ekropka=20\r\n"));
    EXPECT_TRUE(qp.endsWith("koniec=20"));
}

TEST(MimeMessage, LineBreaksInHeaderFieldsAreRefused)
{
    // The unchanged message must build cleanly. Each later case breaks one field of a copy.
    MailMessage m { "Jan", "jan@x.pl", { "ola@y.pl" }, "Temat", "treść", {} };
    EXPECT_TRUE(buildMimeMessage(m).error.isEmpty());
    const auto refused = [](MailMessage bad) { return !buildMimeMessage(bad).error.isEmpty(); };
    MailMessage bad = m;
    bad.subject = "Temat\r\nBcc: obcy@z.pl";
    EXPECT_TRUE(refused(bad));
    bad = m;
    bad.fromName = "Jan\nX-Evil: 1";
    EXPECT_TRUE(refused(bad));
    bad = m;
    bad.to = QStringList { "ola@y.pl\r\nBcc: obcy@z.pl" };
    EXPECT_TRUE(refused(bad));
    bad = m;
    // An address containing a space is refused too, not only line breaks.
    bad.to = QStringList { "ola @y.pl" };
    EXPECT_TRUE(refused(bad));
}

TEST(MimeMessage, AttachmentThatCannotBeReadIsAnErrorNotAnEmptyPart)
{
    QTemporaryDir dir;
    MailMessage m { "Jan", "jan@x.pl", { "ola@y.pl" }, "Temat", "treść", dir.filePath("brak.bin") };
    const MimeResult r = buildMimeMessage(m);
    EXPECT_TRUE(r.bytes.isEmpty());
    EXPECT_TRUE(r.error.contains("brak.bin"));
}

TEST(MimeMessage, BodyLinesEndInCrLfWhateverTheEditorUsed)
{
    MailMessage m { "", "jan@x.pl", { "ola@y.pl" }, "T", "jeden\ndwa\r\ntrzy\rcztery", {} };
    // A fixed moment and a seed string make the output, including the Date header, the same on
    // every run.
    const QByteArray bytes = buildMimeMessage(m, QDateTime(QDate(2024, 5, 1), QTime(12, 0)), "seed").bytes;
    const QByteArray body = bytes.mid(bytes.indexOf("\r\n\r\n") + 4);
    EXPECT_EQ(body, "jeden\r\ndwa\r\ntrzy\r\ncztery\r\n");
    // Every LF anywhere in the message must have a CR just before it.
    for (int i = bytes.indexOf('\n'); i >= 0; i = bytes.indexOf('\n', i + 1))
        ASSERT_EQ(bytes[i - 1], '\r') << "bare line feed at " << i;
    EXPECT_TRUE(bytes.contains("Date: Wed, 1 May 2024 12:00:00 "));
}
