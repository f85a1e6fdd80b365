#include "tools/ui/AutoScrollWindow.h"
#include "tools/ui/ClipboardPreview.h"

#include "tools/ui/ToolsFixture.h"

#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace kalmo;

namespace
{

class AutoScrollFixture : public test::ToolsFixture
{
protected:
    void SetUp() override
    {
        ToolsFixture::SetUp();
        QStringList lines;
        // 200 lines of over 300 characters overflow an 800×600 window both ways, leaving room for
        // vertical and horizontal scrolling.
        for (int i = 1; i <= 200; ++i)
            lines << QStringLiteral("linia %1 ").arg(i) + QString(300, QLatin1Char('x'));
        editor().setText(lines.join("\r\n"));
        editor().setCaret(1, 1);
        window->resize(800, 600);
        // If the command or the named child fails, these ASSERTs end SetUp and the test body does
        // not run.
        ASSERT_TRUE(run("Przewijajtekst1"));
        scroll = window->findChild<AutoScrollWindow*>("Tf_Przewijanie");
        ASSERT_NE(scroll, nullptr);
    }
    // These Scintilla queries return the 0-based first visible line and the horizontal pixel
    // offset, the two values the tests watch.
    long firstLine() const { return editor().widget()->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE); }
    long xOffset() const { return editor().widget()->SendScintilla(QsciScintillaBase::SCI_GETXOFFSET); }
    Editor& editor() const { return window->editor(); }
    QToolButton* b(const char* name) const { return scroll->button(name); }

    AutoScrollWindow* scroll = nullptr;
};

} // namespace

TEST_F(AutoScrollFixture, ScrollsTheViewWithoutMovingTheCaret)
{
    EXPECT_TRUE(scroll->isVisible());
    EXPECT_TRUE(window->commands().action("Przewijajtekst1")->isChecked());
    EXPECT_EQ(scroll->speed()->value(), 500);
    EXPECT_TRUE(b("btn_Down")->isEnabled() && b("btn_Up")->isEnabled());
    EXPECT_FALSE(b("btn_Left")->isEnabled() || b("btn_Right")->isEnabled() || scroll->stopButton()->isEnabled());

    scroll->speed()->setValue(1);
    b("btn_Down")->click();
    // Slider value 1 appears as a 1 ms timer interval, so the polling waits below finish quickly.
    EXPECT_EQ(scroll->timer()->interval(), 1);
    ASSERT_TRUE(waitFor([&] { return firstLine() >= 20; }));
    EXPECT_EQ(editor().caretLine(), 1);
    EXPECT_EQ(editor().caretColumn(), 1);
    EXPECT_TRUE(scroll->stopButton()->isEnabled());

    // Up reverses without stopping.
    b("btn_Up")->click();
    EXPECT_FALSE(b("btn_Down")->isChecked());
    // The first line is recorded after reversing, so the wait requires more than 5 lines of real
    // upward travel.
    const long reached = firstLine();
    ASSERT_TRUE(waitFor([&] { return firstLine() < reached - 5; }));

    // Horizontal: the timer runs on with no button pressed, and the view stays.
    scroll->direction()->setCurrentIndex(1);
    EXPECT_TRUE(scroll->timer()->isActive());
    EXPECT_TRUE(scroll->stopButton()->isEnabled());
    EXPECT_FALSE(b("btn_Up")->isChecked() || b("btn_Up")->isEnabled());
    const long still = firstLine();
    // At a 1 ms interval, 30 ms covers many ticks, so an unchanged first line shows that vertical
    // scrolling stopped.
    QTest::qWait(30);
    EXPECT_EQ(firstLine(), still);
    EXPECT_EQ(xOffset(), 0);
    b("btn_Right")->click();
    ASSERT_TRUE(waitFor([&] { return xOffset() > 0; }));

    // Hiding with the menu item stops; showing again keeps the speed and the direction.
    run("Przewijajtekst1");
    EXPECT_FALSE(scroll->isVisible());
    EXPECT_FALSE(scroll->timer()->isActive());
    EXPECT_FALSE(b("btn_Right")->isChecked());
    EXPECT_FALSE(scroll->stopButton()->isEnabled());
    run("Przewijajtekst1");
    EXPECT_EQ(scroll->speed()->value(), 1);
    EXPECT_EQ(scroll->direction()->currentIndex(), 1);
    EXPECT_EQ(editor().caretLine(), 1);
}

TEST_F(AutoScrollFixture, PageStepsScrollAScreenAtATime)
{
    scroll->step()->setCurrentIndex(1);
    const long page = editor().widget()->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN);
    ASSERT_GT(page, 1);
    b("btn_Down")->setChecked(true);
    // tick() is called directly to avoid timer timing. With page steps, one tick from the top
    // moves the first line down by exactly the lines on screen.
    scroll->tick();
    EXPECT_EQ(firstLine(), page);
    scroll->stopButton()->click();
    EXPECT_FALSE(scroll->timer()->isActive());
    scroll->tick(); // no button pressed: nothing
    EXPECT_EQ(firstLine(), page);
}

TEST_F(AutoScrollFixture, ClipboardPreviewShowsTheTextOrSaysItIsEmpty)
{
    const struct {
        const char* what;
        std::function<void()> fill;
        QString shown;
    } cases[] = {
        { "text", [] { QGuiApplication::clipboard()->setText("w schowku\r\ndwie linie"); }, "w schowku\ndwie linie" },
        { "empty", [] { QGuiApplication::clipboard()->clear(); }, "(w schowku nie ma nic)" },
        { "a picture only",
            [] {
                auto* data = new QMimeData;
                data->setImageData(QImage(4, 4, QImage::Format_RGB32));
                // setMimeData gives the QMimeData to the clipboard, which takes ownership, so it
                // is not deleted here.
                QGuiApplication::clipboard()->setMimeData(data);
            },
            "(w schowku nie ma nic)" },
    };
    for (const auto& c : cases) {
        c.fill();
        ASSERT_TRUE(run("Podgldschowka1")) << c.what;
        auto* preview = window->findChild<ClipboardPreview*>("Tf_PodgladSchowka");
        ASSERT_NE(preview, nullptr);
        EXPECT_TRUE(preview->isVisible());
        // CRLF on the clipboard shows as LF. An empty clipboard and one holding only an image both
        // show the same placeholder.
        EXPECT_EQ(preview->text()->toPlainText(), c.shown) << c.what;
        EXPECT_TRUE(preview->text()->isReadOnly());
        // Not refreshed while open.
        QGuiApplication::clipboard()->setText("później");
        EXPECT_EQ(preview->text()->toPlainText(), c.shown) << c.what;
        // Escape closes the preview, so the next case opens it again and reads the newly filled
        // clipboard.
        QTest::keyClick(preview->text(), Qt::Key_Escape);
        EXPECT_FALSE(preview->isVisible()) << c.what;
    }
}
