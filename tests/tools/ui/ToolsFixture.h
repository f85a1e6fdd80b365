#pragma once
// A main window for the tool windows' tests, and a way to act inside a modal window: the action
// runs once the window is up, from the event loop that its exec() runs.

#include "support/MainWindowFixture.h"
#include "settings/Catalogue.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>

namespace kalmo::test
{

class ToolsFixture : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        Settings::setBoolean(QStringLiteral("Options.AutoSave"), false);
        startWindow();
        dialogs().reset();
    }

    /// Runs `action` on the first visible top-level window of type W once it is shown (polling,
    /// at most five seconds); the action is expected to close it.
    template <typename W> static void whenShown(std::function<void(W*)> action)
    {
        auto* timer = new QTimer;
        auto* clock = new QElapsedTimer;
        clock->start();
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [timer, clock, action] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* found = qobject_cast<W*>(w); found && found->isVisible()) {
                    timer->stop();
                    timer->deleteLater();
                    delete clock;
                    action(found);
                    return;
                }
            if (clock->elapsed() > 5000) {
                timer->stop();
                timer->deleteLater();
                delete clock;
                ADD_FAILURE() << "window never shown";
            }
        });
        timer->start();
    }

    /// Processes events until `done` holds or `ms` pass; returns whether it holds.
    static bool waitFor(const std::function<bool()>& done, int ms = 5000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < ms)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    }
};

} // namespace kalmo::test
