// The picture window in a real main window: a generated picture loaded through the scripted open
// dialog, converted in the worker at two zoom levels, inserted; the load errors, a conversion too
// large to start, a cancelled conversion, and the character table.

#include "core/Cp1250.h"
#include "tools/PictureToAscii.h"
#include "tools/ui/PictureWindow.h"
#include "tools/ui/ToolsFixture.h"

#include <QFile>
#include <QSlider>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace kalmo;

namespace
{

class PictureTool : public test::ToolsFixture
{
protected:
    // Runs the command and returns the first visible PictureWindow among the top-level widgets, or
    // null if there is none.
    PictureWindow* openWindow()
    {
        EXPECT_TRUE(run("ObraznaASCII1"));
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<PictureWindow*>(w); p && p->isVisible())
                return p;
        return nullptr;
    }
    /// A picture of palette colours (so the characters are known) saved as PNG.
    QString generatedPicture(int width, int height)
    {
        QImage img(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                img.setPixel(x, y, pic2ascii::palette()[size_t(40 + (x * 7 + y * 3) % 200)]);
        const QString path = test::makeTempDir(QStringLiteral("pic")) + QStringLiteral("/obraz.png");
        EXPECT_TRUE(img.save(path));
        return path;
    }
    static bool convertAndWait(PictureWindow* w)
    {
        w->convert();
        // Waits up to 20 s; false means the worker was still converting.
        return waitFor([w] { return !w->converting(); }, 20000);
    }
};

} // namespace

TEST_F(PictureTool, GeneratedPictureConvertedAtTwoZoomLevelsAndInserted)
{
    const QString path = generatedPicture(6, 4);
    const QImage picture(path);
    editor().loadText(QStringLiteral("[]"));
    editor().setCaret(1, 2);
    PictureWindow* w = openWindow();
    ASSERT_NE(w, nullptr);
    // The main window stays disabled while the picture window is open and is enabled again when it
    // closes.
    EXPECT_FALSE(window->isEnabled());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("PictureToASCII (Obrazek na ASCII)"));
    EXPECT_FALSE(w->findChild<QToolButton*>(QStringLiteral("sb_Konwertuj"))->isEnabled());
    // Queued before the button opens the file dialog that consumes it.
    dialogs().files.enqueue({ .accepted = true, .files = { path } });
    w->findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->click();
    ASSERT_EQ(dialogs().shown.size(), 1);
    EXPECT_FALSE(dialogs().shown.first().file.filter.contains(QStringLiteral("wmf"), Qt::CaseInsensitive));
    EXPECT_FALSE(dialogs().shown.first().file.filter.contains(QStringLiteral("emf"), Qt::CaseInsensitive));
    EXPECT_TRUE(w->findChild<QToolButton*>(QStringLiteral("sb_Konwertuj"))->isEnabled());

    ASSERT_TRUE(convertAndWait(w));
    // At zoom 20, the 6 × 4 picture gives 4 lines of 12 characters, two characters per pixel
    // across.
    EXPECT_EQ(w->result(), pic2ascii::convert(picture, 20));
    ASSERT_EQ(w->result().size(), 4);
    EXPECT_EQ(w->result().first().size(), 12);

    w->zoom()->setValue(50);
    EXPECT_EQ(w->zoomText(), QStringLiteral("Rozmiar 250%"));
    // With 20 giving 100 %, a value of 50 is 250 %, so 6 × 4 shows as 15 × 10 and converts to 10
    // lines of 30 characters.
    EXPECT_EQ(w->shownSize(), QSize(15, 10));
    ASSERT_TRUE(convertAndWait(w));
    const QStringList big = pic2ascii::convert(picture, 50);
    EXPECT_EQ(w->result(), big);
    ASSERT_EQ(big.size(), 10);
    for (const QString& line : big) {
        EXPECT_EQ(line.size(), 30);
        for (const QChar c : line)
            EXPECT_GE(c.unicode(), 32) << "no control code reaches the text";
    }

    w->findChild<QToolButton*>(QStringLiteral("SpeedButton3"))->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(window->isEnabled());
    // The result goes in at the caret placed between the brackets.
    EXPECT_EQ(editor().text(), QStringLiteral("[") + pic2ascii::insertionText(big) + QStringLiteral("]"));
    // Ten result lines give 11 editor lines, so the inserted text carries one more line break than
    // the breaks joining its lines.
    EXPECT_EQ(editor().lineCount(), 11);
    // A single undo removes the whole insertion.
    editor().undo();
    EXPECT_EQ(editor().text(), QStringLiteral("[]"));

    // The window keeps its picture, scale and result for the next opening.
    PictureWindow* again = openWindow();
    EXPECT_EQ(again, w);
    EXPECT_EQ(again->result(), big);
    EXPECT_EQ(again->zoom()->value(), 50);
    again->reject();
}

TEST_F(PictureTool, LoadErrorsAndPicturesTooLargeToConvert)
{
    PictureWindow* w = openWindow();
    ASSERT_NE(w, nullptr);
    const QString dir = test::makeTempDir(QStringLiteral("pic"));
    QFile fake(dir + QStringLiteral("/photo.jp"));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("not a picture");
    fake.close();
    w->loadFile(dir + QStringLiteral("/none.png"));
    // A missing file and a file that is not a picture each give their own message; the .jp
    // extension alone does not get a file loaded.
    w->loadFile(dir + QStringLiteral("/photo.jp"));
    EXPECT_EQ(dialogs().messageTexts(),
        (QStringList { QStringLiteral("Wskazany plik nie istnieje !!!"),
            QStringLiteral("Wskazany plik nie jest plikiem graficznym !!!") }));

    // 4000 × 4000 fits at 100 % but not at 250 %: refused before the worker starts.
    QImage large(4000, 4000, QImage::Format_RGB32);
    large.fill(Qt::white);
    const QString path = dir + QStringLiteral("/large.png");
    ASSERT_TRUE(large.save(path));
    dialogs().reset();
    w->loadFile(path);
    w->zoom()->setValue(50);
    w->convert();
    // Refused before any worker starts, so converting is already false and an error message was
    // shown.
    EXPECT_FALSE(w->converting());
    EXPECT_EQ(dialogs().messageTexts(), QStringList { pic2ascii::tooLargeMessage() });
    EXPECT_EQ(dialogs().shown.first().message.title, QString::fromUtf8("BŁĄD !!!"));

    // A conversion cancelled at once leaves the result as it was.
    w->zoom()->setValue(20);
    const QStringList before = w->result();
    w->convert();
    ASSERT_TRUE(w->converting());
    w->cancel();
    ASSERT_TRUE(waitFor([w] { return !w->converting(); }, 20000));
    // The cancelled run leaves the earlier result in place rather than a partial one.
    EXPECT_EQ(w->result(), before);
    w->reject();
    EXPECT_TRUE(window->isEnabled());
}

TEST_F(PictureTool, CharacterTableHoldsTheCodesInOrder)
{
    const QImage table = PictureWindow::characterTable();
    // 32 cells of 7 × 12 pixels per row, in 8 rows, give 224 × 96 for codes 0 to 255.
    EXPECT_EQ(table.size(), QSize(224, 96));
    // Rows 0 (codes 0-31) are blank; "A" (65) in row 2 and "ą" (185) in row 5 leave ink.
    const auto ink = [&table](int code) {
        int dark = 0;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 7; ++x)
                dark += qGray(table.pixel((code % 32) * 7 + x, (code / 32) * 12 + y)) < 128;
        return dark;
    };
    EXPECT_EQ(ink(1), 0);
    EXPECT_EQ(ink(32), 0);
    EXPECT_GT(ink(65), 0);
    EXPECT_GT(ink(185), 0);
}
