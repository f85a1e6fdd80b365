/*
 * Tests the hex viewer window, opened both by the HEXEdytor1 command and directly. It covers the
 * rows of a file holding every byte value and the question asked for a modified document. It also
 * covers the refusals when there is no regular file to show, and keyboard scrolling through a
 * large sparse file. Files go into temporary folders through the fixture's writeFile. whenShown
 * callbacks read the window's rows and close it while the command is still running.
 */
#include "tools/ui/HexView.h"

#include "tools/ui/ToolsFixture.h"

#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QTest>
#include <sys/stat.h>

using namespace kalmo;

namespace
{

class HexViewFixture : public test::ToolsFixture
{
protected:
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        // Each call makes its own temporary folder and returns the full path; a failed open is
        // recorded, but the path is still returned.
        const QString path = test::makeTempDir(QStringLiteral("hex")) + QLatin1Char('/') + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
};

QByteArray allBytes()
{
    QByteArray out;
    // Values 0 to 255 in order, so row r holds the bytes 16r to 16r+15.
    for (int i = 0; i < 256; ++i)
        out.append(static_cast<char>(i));
    return out;
}

} // namespace

TEST_F(HexViewFixture, ShowsEveryByteValueOfTheFile)
{
    const QString path = writeFile("bajty.bin", allBytes());
    window->documents().open(path, false);
    ASSERT_EQ(window->fileName(), path);
    QStringList rows;
    QString title;
    whenShown<HexViewWindow>([&](HexViewWindow* w) {
        title = w->windowTitle();
        const HexView* view = w->view();
        for (qint64 r = 0; r < view->file().rowCount(); ++r)
            rows << view->rowText(r);
        // Waits for at least one paint, so the view has been drawn and not only built before the
        // window closes.
        EXPECT_TRUE(waitFor([view] { return view->paintCount() > 0; }));
        w->close();
    });
    ASSERT_TRUE(run("HEXEdytor1"));
    // Opened read-only, with the file's base name in the title.
    EXPECT_EQ(title, "HEX Edytor - bajty.bin [Tylko do odczytu]");
    ASSERT_EQ(rows.size(), 16);
    // A row is an eight-digit hex offset, two groups of eight bytes, and the characters. Bytes
    // below 32 and 0x7F show as dots, and bytes above 0x7F show as the characters listed below,
    // some of them dots too.
    EXPECT_EQ(rows[0], "00000000  00 01 02 03 04 05 06 07  08 09 0A 0B 0C 0D 0E 0F  ................");
    EXPECT_EQ(rows[2], "00000020  20 21 22 23 24 25 26 27  28 29 2A 2B 2C 2D 2E 2F   !\"#$%&'()*+,-./");
    EXPECT_EQ(rows[7], "00000070  70 71 72 73 74 75 76 77  78 79 7A 7B 7C 7D 7E 7F  pqrstuvwxyz{|}~.");
    EXPECT_EQ(
        rows[8], QString::fromUtf8("00000080  80 81 82 83 84 85 86 87  88 89 8A 8B 8C 8D 8E 8F  €.‚.„…†‡.‰Š‹ŚŤŽŹ"));
    EXPECT_EQ(rows[10],
        QString::fromUtf8("000000A0  A0 A1 A2 A3 A4 A5 A6 A7  A8 A9 AA AB AC AD AE AF  \u00a0ˇ˘Ł¤Ą¦§¨©Ş«¬\u00ad®Ż"));
    EXPECT_EQ(
        rows[15], QString::fromUtf8("000000F0  F0 F1 F2 F3 F4 F5 F6 F7  F8 F9 FA FB FC FD FE FF  đńňóôőö÷řůúűüýţ˙"));
    EXPECT_TRUE(dialogs().shown.isEmpty());
}

TEST_F(HexViewFixture, ModifiedDocumentAnsweredNoShowsTheFileOnDisk)
{
    const QString path = writeFile("tekst.txt", "na dysku");
    window->documents().open(path, false);
    editor().setText("zmieniony");
    ASSERT_TRUE(editor().isModified());
    // Answering No to the save question leaves the document unsaved and still opens the viewer.
    dialogs().answers.enqueue(Answer::No);
    QString row;
    whenShown<HexViewWindow>([&](HexViewWindow* w) {
        row = w->view()->rowText(0);
        w->close();
    });
    run("HEXEdytor1");
    ASSERT_EQ(dialogs().shown.size(), 1);
    EXPECT_EQ(dialogs().shown[0].message.title, "UWAGA !!!");
    EXPECT_EQ(dialogs().shown[0].message.text,
        "Plik został zmodyfikowany, przed otwarciem go w HEX Edytorze należy zapisać wszystkie zmiany.\r\rChcesz to "
        "zrobić teraz ???");
    EXPECT_EQ(dialogs().shown[0].message.buttons, Answer::Yes | Answer::No | Answer::Cancel);
    // The row ends with the disk content, not the edited text, and the editor stays modified.
    EXPECT_TRUE(row.endsWith("na dysku"));
    EXPECT_TRUE(editor().isModified());
}

TEST_F(HexViewFixture, WithoutARegularFileNoWindowOpens)
{
    const QString fifo = test::makeTempDir(QStringLiteral("hex")) + "/potok";
    // A named pipe exists on disk but is not a regular file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct {
        QString fileName;
        QString title;
        QString text;
    } cases[] = {
        { "", "BŁAD !!!", "Przed uruchomieniem HEX Edytora należy zapisać zmiany w pliku !!!" },
        { fifo, "BŁĄD !!!",
            "Plik '" + fifo + "' nie jest zwykłym plikiem, HEX Edytor pokazuje tylko zwykłe pliki !!!" },
    };
    for (const auto& c : cases) {
        dialogs().reset();
        window->setFileName(c.fileName);
        // Called directly, so the refusals come from run itself.
        HexViewWindow::run(*window); // past the menu's rule, as a shortcut held over a change would
        ASSERT_EQ(dialogs().shown.size(), 1) << c.fileName.toStdString();
        EXPECT_EQ(dialogs().shown[0].message.title, c.title);
        EXPECT_EQ(dialogs().shown[0].message.text, c.text);
        EXPECT_EQ(dialogs().shown[0].message.icon, MessageIcon::Error);
        // Neither refusal may leave a HexViewWindow among the top-level widgets.
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_EQ(qobject_cast<HexViewWindow*>(w), nullptr);
    }
}

TEST_F(HexViewFixture, ScrollsToTheEndOfALargeFile)
{
    // Sparse: 64 MB of which only the last bytes are written.
    const QString path = writeFile("duzy.bin", QByteArray());
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // 64 MB is 0x4000000 bytes, so writing three bytes at 0x3FFFFFD ends at 0x3FFFFFF. The
        // last row then starts at 03FFFFF0, with zeros before END.
        ASSERT_TRUE(f.seek(64 * 1024 * 1024 - 3));
        f.write("END");
    }
    HexViewWindow w;
    ASSERT_EQ(w.open(path), HexFile::Status::Open);
    w.resize(700, 400);
    w.show();
    // End scrolls until the last row is the bottom visible row.
    QTest::keyClick(w.view(), Qt::Key_End);
    const qint64 last = w.view()->file().rowCount() - 1;
    EXPECT_EQ(w.view()->firstRow() + w.view()->visibleRows() - 1, last);
    EXPECT_TRUE(w.view()->rowText(last).endsWith("END"));
    EXPECT_TRUE(w.view()->rowText(last).startsWith("03FFFFF0  00"));
    QTest::keyClick(w.view(), Qt::Key_Home);
    EXPECT_EQ(w.view()->firstRow(), 0);
    QTest::keyClick(w.view(), Qt::Key_PageDown);
    // PageDown from the top moves by exactly one screenful of visibleRows.
    EXPECT_EQ(w.view()->firstRow(), w.view()->visibleRows());
}
