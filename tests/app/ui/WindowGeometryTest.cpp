// The main window's stored position and size: written and restored as the same rectangle (the
// frame's position, the client's size), and never restored off every screen.

#include "app/MainWindow.h"
#include "settings/Catalogue.h"
#include "settings/SettingsStore.h"
#include "support/ChildProcess.h"
#include "support/MainWindowFixture.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QScreen>
#include <QThread>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>

using namespace kalmo;

namespace {

class WindowGeometry : public test::MainWindowFixture {
protected:
    void store(const QRect& r)
    {
        Settings::setInteger(QStringLiteral("Editor.X"), r.x());
        Settings::setInteger(QStringLiteral("Editor.Y"), r.y());
        Settings::setInteger(QStringLiteral("Editor.DX"), r.width());
        Settings::setInteger(QStringLiteral("Editor.DY"), r.height());
    }
    QRect stored() const
    {
        return {Settings::integer(QStringLiteral("Editor.X")), Settings::integer(QStringLiteral("Editor.Y")),
                Settings::integer(QStringLiteral("Editor.DX")), Settings::integer(QStringLiteral("Editor.DY"))};
    }
};

}  // namespace

// One start and close of the program on a real X server: the settings store named by the first
// argument, closed once the window manager has framed the window.
const test::ChildRoleRegistrar startAndClose("start-and-close", [](const QStringList& args) {
    qputenv("KALMO_SETTINGS", QFile::encodeName(args.value(1)));
    SettingsStore::resetInstance();
    MainWindow w({QStringLiteral("kalmo")});
    w.show();
    QElapsedTimer clock;
    clock.start();
    while (w.frameGeometry().topLeft() == w.geometry().topLeft() && clock.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    if (w.frameGeometry().topLeft() == w.geometry().topLeft())
        return 3;  // never framed: no window manager
    // Let the window manager's last configure events arrive.
    for (QElapsedTimer settle; !settle.isValid() || settle.elapsed() < 300;) {
        if (!settle.isValid())
            settle.start();
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    w.close();
    return 0;
});

// A start on a real X server that maximises the window before closing it (argument "maximise"),
// or checks that it came back maximised and that restoring it gives the stored rectangle
// (argument "check", exit code 4 when not maximised, 5 when restored elsewhere).
const test::ChildRoleRegistrar maximised("maximised", [](const QStringList& args) {
    qputenv("KALMO_SETTINGS", QFile::encodeName(args.value(1)));
    SettingsStore::resetInstance();
    MainWindow w({QStringLiteral("kalmo")});
    w.show();
    const auto settle = [](int ms) {
        for (QElapsedTimer t; !t.isValid() || t.elapsed() < ms;) {
            if (!t.isValid())
                t.start();
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        }
    };
    settle(1500);
    if (args.value(2) == QLatin1String("maximise")) {
        w.maximiseWindow();
        settle(1000);
        w.close();
        return 0;
    }
    if (!w.isMaximized())
        return 4;
    w.showNormal();
    settle(1000);
    const QRect stored(Settings::integer(QStringLiteral("Editor.X")), Settings::integer(QStringLiteral("Editor.Y")),
                       Settings::integer(QStringLiteral("Editor.DX")), Settings::integer(QStringLiteral("Editor.DY")));
    if (w.size() != stored.size())
        return 5;
    w.close();
    return 0;
});

/// Xvfb with openbox on a display of its own, for as long as the object lives.
class XServerWithWindowManager {
public:
    XServerWithWindowManager()
    {
        for (int attempt = 0; attempt < 20 && m_display.isEmpty(); ++attempt) {
            const int n = 100 + QRandomGenerator::global()->bounded(800);
            if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) ||
                QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            m_server.start(QStringLiteral("Xvfb"), {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"),
                                                    QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                                                    QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            m_server.waitForStarted();
            QElapsedTimer clock;
            clock.start();
            while (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) && clock.elapsed() < 10000 &&
                   m_server.state() == QProcess::Running)
                QThread::msleep(50);
            if (m_server.state() == QProcess::Running)
                m_display = QStringLiteral(":%1").arg(n);
        }
        if (m_display.isEmpty())
            return;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        m_windowManager.setProcessEnvironment(env);
        m_windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        m_windowManager.waitForStarted();
    }
    ~XServerWithWindowManager()
    {
        for (QProcess* p : {&m_windowManager, &m_server}) {
            p->terminate();
            if (!p->waitForFinished(5000))
                p->kill();
            p->waitForFinished(5000);
        }
    }
    QString display() const { return m_display; }

private:
    QProcess m_server;
    QProcess m_windowManager;
    QString m_display;
};

/// Runs this test program in `role` on the X server with the settings store at `path`; the
/// child's exit code, or -1 when it did not end.
static int runOnX(const XServerWithWindowManager& x, const QString& role, const QStringList& arguments)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KALMO_TEST_CHILD_ROLE"), role);
    env.insert(QStringLiteral("DISPLAY"), x.display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(60000))
        return -1;
    if (child.exitCode() != 0)
        std::cerr << child.readAllStandardError().toStdString();
    return child.exitCode();
}

TEST_F(WindowGeometry, TenStartsAndClosesUnderAWindowManagerLeaveTheStoredRectangleUnchanged)
{
    XServerWithWindowManager x;
    ASSERT_FALSE(x.display().isEmpty()) << "Xvfb did not start";
    const QRect first(120, 90, 700, 500);
    store(first);
    const QString path = QFile::decodeName(qgetenv("KALMO_SETTINGS"));
    SettingsStore::resetInstance();
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(runOnX(x, QStringLiteral("start-and-close"), {path}), 0);
        SettingsStore::resetInstance();
        ASSERT_EQ(stored(), first);
    }
}

TEST_F(WindowGeometry, AWindowClosedMaximisedComesBackMaximisedUnderAWindowManager)
{
    XServerWithWindowManager x;
    ASSERT_FALSE(x.display().isEmpty()) << "Xvfb did not start";
    store(QRect(120, 90, 700, 500));
    const QString path = QFile::decodeName(qgetenv("KALMO_SETTINGS"));
    SettingsStore::resetInstance();
    for (const char* step : {"maximise", "check"}) {
        SCOPED_TRACE(step);
        ASSERT_EQ(runOnX(x, QStringLiteral("maximised"), {path, QString::fromLatin1(step)}), 0);
        SettingsStore::resetInstance();
    }
    EXPECT_EQ(stored(), QRect(120, 90, 700, 500));
}

TEST_F(WindowGeometry, TenStartsAndClosesLeaveTheStoredRectangleUnchanged)
{
    const QRect first(120, 90, 700, 500);
    store(first);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        MainWindow& w = startWindow();
        // The platform draws a frame, so frame and client positions differ: the case that crept.
        ASSERT_NE(w.frameGeometry().topLeft(), w.geometry().topLeft());
        EXPECT_EQ(w.pos(), first.topLeft());
        EXPECT_EQ(w.size(), first.size());
        closeWindow();
        EXPECT_EQ(stored(), first);
    }
}

TEST_F(WindowGeometry, APositionOffEveryScreenComesBackOnScreen)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect cases[] = {
        {5000, 5000, 600, 400},
        {-3000, 100, 600, 400},
        {100, -500, 600, 400},
        {100, -40, 600, 400},
        {area.right() - 20, 100, 600, 400},
    };
    for (const QRect& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(c.x()).arg(c.y()).toStdString());
        store(c);
        MainWindow& w = startWindow();
        const QRect frame = w.frameGeometry();
        EXPECT_TRUE(area.contains(frame.topLeft())) << frame.x() << "," << frame.y();
        EXPECT_TRUE(area.contains(QPoint(frame.left() + 99, frame.top() + 29)));
        EXPECT_EQ(w.size(), c.size());
        closeWindow();
    }
}

TEST(KeptOnScreens, MovesOnlyWhatWouldBeOutOfReach)
{
    // Two screens side by side, the right one lower and smaller.
    const QList<QRect> areas = {QRect(0, 0, 1920, 1050), QRect(1920, 200, 1280, 1000)};
    const struct {
        QRect window;
        QRect expected;
    } cases[] = {
        {{10, 10, 740, 590}, {10, 10, 740, 590}},         // as stored
        {{1800, 300, 740, 590}, {1800, 300, 740, 590}},   // across both screens, title bar on screen
        {{2500, 100, 600, 400}, {2500, 200, 600, 400}},   // above the lower screen: down to its top
        {{10, -30, 740, 590}, {10, 0, 740, 590}},         // title bar above the screen
        {{9000, 9000, 600, 400}, {2600, 800, 600, 400}},  // far off: the nearest screen's corner
        {{-900, 500, 600, 400}, {0, 500, 600, 400}},      // left of everything
        {{-5000, 100, 4000, 3000}, {0, 0, 1920, 1050}},   // off and larger than the screen: shrunk to fit
        {{-50, 600, 600, 400}, {-50, 600, 600, 400}},     // partly left, title bar still reachable
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(c.window.x()).arg(c.window.y()).toStdString());
        EXPECT_EQ(keptOnScreens(c.window, areas), c.expected);
    }
    EXPECT_EQ(keptOnScreens(QRect(5, 5, 10, 10), {}), QRect(5, 5, 10, 10));
}

// Sizes written by a program that did not scale are device pixels: on a scaled screen they come
// back as the same size on screen, and what is written back reads the same again.
TEST(StoredGeometry, DevicePixelsConvertWithTheScreensScale)
{
    const struct {
        QRect stored;
        qreal ratio;
        QRect logical;
    } rows[] = {
        {QRect(10, 10, 740, 590), 1.0, QRect(10, 10, 740, 590)},
        {QRect(100, 60, 1480, 1180), 2.0, QRect(50, 30, 740, 590)},
        {QRect(30, 15, 741, 589), 1.5, QRect(20, 10, 494, 393)},
        {QRect(-1920, 0, 1000, 800), 1.25, QRect(-1536, 0, 800, 640)},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.ratio);
        EXPECT_EQ(kalmo::storedToLogical(r.stored, r.ratio), r.logical);
        const QRect again = kalmo::logicalToStored(r.logical, r.ratio);
        EXPECT_EQ(kalmo::storedToLogical(again, r.ratio), r.logical);
        EXPECT_LE(qAbs(again.width() - r.stored.width()), 1);
    }
}
