// Reopening in an encoding, saving in another and changing line breaks from the file menu and
// the status bar, as a user does; files checked byte for byte.
#include "core/ByteCodec.h"
#include "documents/ui/DocumentsFixture.h"

#include <QMenu>
#include <QStatusBar>
#include <QTest>

using namespace kalmo;
using namespace kalmo::test;

namespace
{

class EncodingMenus : public DocumentsFixture
{
protected:
    QString statusText(const char* name) const
    {
        return window->statusBar()->findChild<QLabel*>(QLatin1String(name))->text();
    }
};

const QString kPolish = QStringLiteral("Źle się ścieli śnieg.\nŻółw w łące.\n");

TEST_F(EncodingMenus, ReopenAsReadsTheFileAgainAndAnUneditedDocumentSavesAsRead)
{
    start();
    const QString file = path(QStringLiteral("iso.txt"));
    const QByteArray iso = byteCodec(ByteCodecId::Iso8859_2).encode(kPolish).value();
    writeFile(file, iso);
    openThroughDialog(file);
    EXPECT_EQ(statusText("StatusEncoding"), QStringLiteral("ISO-8859-2"));
    EXPECT_EQ(statusText("StatusLineBreaks"), QStringLiteral("LF"));
    EXPECT_EQ(editor().text(), QString(kPolish).replace(QLatin1String("\n"), QLatin1String("\r\n")).chopped(2));

    // Read wrongly on purpose, then rightly again: each time from the disk.
    ASSERT_TRUE(run("OtworzJakoWindows1250"));
    EXPECT_EQ(docs().encodingName(), QStringLiteral("CP1250"));
    EXPECT_TRUE(editor().text().startsWith(QStringLiteral("¬le")));
    ASSERT_TRUE(run("OtworzJakoISO88592"));
    EXPECT_TRUE(editor().text().startsWith(QStringLiteral("Źle")));
    ASSERT_TRUE(run("Zapisz1"));
    EXPECT_EQ(readFile(file), iso);

    // Edited: the unsaved question comes first, and No keeps the edit.
    typeAtEnd(QStringLiteral("x"));
    dialogs().answers.enqueue(Answer::No);
    run("OtworzJakoCP852");
    EXPECT_TRUE(editor().text().endsWith(QLatin1Char('x')));
    EXPECT_EQ(docs().encodingName(), QStringLiteral("ISO-8859-2"));
}

TEST_F(EncodingMenus, TheOpenDialogsEncodingChoiceHoldsForThatOpenOnly)
{
    start();
    const QString file = path(QStringLiteral("iso.txt"));
    writeFile(file, byteCodec(ByteCodecId::Iso8859_2).encode(kPolish).value());

    // The dialog lists "Automatycznie" first, then the reopen menu's encodings in its order.
    FileDialogResult forced;
    forced.accepted = true;
    forced.files = QStringList{ file };
    const QStringList reopen = { "UTF8", "UTF8BOM", "UTF16LE", "UTF16BE", "Windows1250", "ISO88592", "CP852",
        "Windows1252", "ISO88591" };
    forced.choice = static_cast<int>(reopen.indexOf(QStringLiteral("Windows1250"))) + 1;
    dialogs().files.enqueue(forced);
    ASSERT_TRUE(run("Otwrz1"));
    const FileDialogRequest& request = dialogs().shown.last().file;
    EXPECT_EQ(request.choiceLabel, QStringLiteral("Kodowanie:"));
    QStringList expected{ QStringLiteral("Automatycznie") };
    for (const QString& key : reopen)
        expected << window->commands().action(QStringLiteral("OtworzJako") + key)->text();
    EXPECT_EQ(request.choices, expected);
    EXPECT_EQ(docs().encodingName(), QStringLiteral("CP1250"));
    EXPECT_TRUE(editor().text().startsWith(QStringLiteral("¬le")));

    // The next open guesses again, as does an open with "Automatycznie".
    docs().reloadFromDisk();
    EXPECT_EQ(docs().encodingName(), QStringLiteral("ISO-8859-2"));
    EXPECT_TRUE(editor().text().startsWith(QStringLiteral("Źle")));
    openThroughDialog(file);
    EXPECT_EQ(docs().encodingName(), QStringLiteral("ISO-8859-2"));
}

TEST_F(EncodingMenus, SaveInEncodingConvertsAndAsksWhenTheTargetCannotHoldAChararacter)
{
    start();
    const QString file = path(QStringLiteral("doc.txt"));
    const QByteArray cp = byteCodec(ByteCodecId::Cp1250).encode(kPolish).value();
    writeFile(file, cp);
    openThroughDialog(file);

    ASSERT_TRUE(run("ZapiszWKodowaniuCP852"));
    EXPECT_TRUE(editor().isModified());
    ASSERT_TRUE(run("Zapisz1"));
    EXPECT_EQ(readFile(file), byteCodec(ByteCodecId::Cp852).encode(kPolish).value());
    EXPECT_EQ(statusText("StatusEncoding"), QStringLiteral("CP852"));

    // Windows-1252 has no "Ź": today's question names the target, No writes nothing.
    ASSERT_TRUE(run("ZapiszWKodowaniuWindows1252"));
    dialogs().answers.enqueue(Answer::No);
    run("Zapisz1");
    EXPECT_EQ(shownCount(QStringLiteral("Dokument zawiera znak 'Ź' (wiersz 1, znak 1), którego nie można zapisać w "
                                        "kodowaniu Windows-1252.\r\rCzy zapisać plik w kodowaniu UTF-8 ???")),
        1);
    EXPECT_EQ(readFile(file), byteCodec(ByteCodecId::Cp852).encode(kPolish).value());
}

TEST_F(EncodingMenus, MixedLineBreaksAreShownAndConvertedWhole)
{
    start();
    const QString file = path(QStringLiteral("mixed.txt"));
    writeFile(file, QByteArray("a\r\nb\nc\rd\r\n"));
    openThroughDialog(file);
    EXPECT_EQ(statusText("StatusLineBreaks"), QStringLiteral("mieszane"));
    ASSERT_TRUE(run("KoniecLiniiLF"));
    EXPECT_EQ(statusText("StatusLineBreaks"), QStringLiteral("LF"));
    ASSERT_TRUE(run("Zapisz1"));
    EXPECT_EQ(readFile(file), QByteArray("a\nb\nc\nd\n"));
    // The conversion is one undo step.
    editor().undo();
    EXPECT_EQ(editor().text(), QStringLiteral("a\r\nb\nc\rd"));

    // A click on the panel offers the same choices.
    auto* panel = window->statusBar()->findChild<QLabel*>(QStringLiteral("StatusLineBreaks"));
    QTest::mouseClick(panel, Qt::LeftButton);
    auto* menu = window->findChild<QMenu*>(QStringLiteral("FormatMenu"));
    ASSERT_NE(menu, nullptr);
    QAction* cr = menu->findChild<QAction*>(QStringLiteral("KoniecLiniiCR"));
    ASSERT_NE(cr, nullptr);
    cr->trigger();
    EXPECT_EQ(docs().format().lineBreak, LineBreak::Cr);
    menu->close();
}

} // namespace
