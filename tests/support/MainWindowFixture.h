#pragma once
// A main window in a fresh world: new settings store, the program already registered (so no
// first-run question), the scripted user with nothing queued. Tests start the window when they
// need it and leave it to TearDown, which closes every window without questions.

#include "app/MainWindow.h"
#include "settings/SettingsStore.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QFile>
#include <QSize>
#include <gtest/gtest.h>
#include <memory>

namespace kalmo::test {

class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        freshSettings();
        // Recovery records of one test (or of an editor it started and killed) never reach another.
        qputenv("XDG_STATE_HOME", QFile::encodeName(makeTempDir(QStringLiteral("state"))));
        dialogs().reset();
        SettingsStore::instance().writeText(kMainKey, QStringLiteral("Path"), QCoreApplication::applicationFilePath());
    }

    void TearDown() override { closeWindow(); }

    MainWindow& startWindow(const QStringList& arguments = {QStringLiteral("kalmo")}, const QSize& size = {})
    {
        window = std::make_unique<MainWindow>(arguments);
        window->show();
        // The first showing places the window from the settings; a size asked for comes after it.
        if (size.isValid())
            window->resize(size);
        QApplication::processEvents();
        return *window;
    }

    void closeWindow()
    {
        if (!window)
            return;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != window.get() && w->isVisible())
                w->close();
        window->editor().setModified(false);
        window->close();
        window.reset();
    }

    static ScriptedDialogs& dialogs() { return ScriptedDialogs::instance(); }
    Editor& editor() { return window->editor(); }
    bool run(const QString& command) { return window->commands().trigger(command); }
    bool run(const char* command) { return run(QString::fromLatin1(command)); }

    std::unique_ptr<MainWindow> window;
};

}  // namespace kalmo::test
