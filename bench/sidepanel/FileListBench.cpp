// Lists a folder of 100 000 files in the file manager tab of a real main window and prints the
// time until the list shows its first rows, until the whole folder is read and sorted, and the
// longest gap between two 5 ms ticks of the event loop (how long the window stopped responding).

#include "app/MainWindow.h"
#include "settings/Catalogue.h"
#include "settings/SettingsStore.h"
#include "sidepanel/ui/FileManagerTab.h"
#include "sidepanel/ui/SidePanel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

using namespace kalmo;

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir world;
    // Settings, data and HOME all point into the temporary folder, so the run neither reads nor
    // changes the user's own files.
    qputenv("KALMO_SETTINGS", QFile::encodeName(world.filePath(QStringLiteral("settings.sqlite"))));
    qputenv("KALMO_DATA", QFile::encodeName(world.filePath(QStringLiteral("data"))));
    qputenv("HOME", QFile::encodeName(world.path()));
    QApplication app(argc, argv);
    // An optional first argument sets the file count; an argument that is not a number gives 0.
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;

    const QString folder = world.filePath(QStringLiteral("pliki"));
    QDir().mkpath(folder);
    QElapsedTimer made;
    made.start();
    for (int i = 0; i < count; ++i) {
        // Names are numbered (i * 7919) % count and padded to six digits, so the files are made
        // out of order: with 100000, i = 1 gives plik007919.txt, and since 7919 shares no factor
        // with 100000, every number from 0 to 99999 appears once.
        QFile f(folder + QStringLiteral("/plik%1.txt").arg((i * 7919) % count, 6, 10, QLatin1Char('0')));
        f.open(QIODevice::WriteOnly);
    }
    std::printf("%d files made in %lld ms\n", count, static_cast<long long>(made.elapsed()));

    // Stores the program path under the main key, so the window opens as it would after an earlier
    // run.
    SettingsStore::instance().writeText(kMainKey, QStringLiteral("Path"), QCoreApplication::applicationFilePath());
    Settings::setBoolean(QStringLiteral("Editor.HelpBar"), true);
    Settings::setInteger(QStringLiteral("Editor.ShowFileTyp"), 3);
    MainWindow window(QStringList { QStringLiteral("kalmo") });
    window.resize(1000, 700);
    window.show();
    QCoreApplication::processEvents();
    FileManagerTab* tab = SidePanel::of(&window)->fileManager();
    const auto* list = tab->findChild<QListView*>(QStringLiteral("dfsSystemListView1"));

    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 longestGap = 0;
    qint64 firstRows = -1;
    qint64 complete = -1;
    QTimer ticker;
    ticker.setInterval(5);
    // Each 5 ms tick records the gap since the previous one; a tick that cannot run while the
    // event loop is busy shows up as a longer gap.
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longestGap = qMax(longestGap, now - lastTick);
        lastTick = now;
        const QAbstractItemModel* model = list->model();
        const int rows = model->rowCount(list->rootIndex());
        if (firstRows < 0 && rows > 0)
            firstRows = now;
        // A full row count alone is not enough: the folder was made out of order, so it is also
        // sorted only when the smallest name, plik000000.txt, is at the top.
        if (rows == count && complete < 0
            && model->index(0, 0, list->rootIndex()).data().toString() == QStringLiteral("plik000000.txt"))
            complete = now;
        // Stops once the list is complete, or after 120 s, so a list that never finishes cannot
        // hang the run.
        if (complete >= 0 || now > 120000)
            app.quit();
    });
    // The clock starts while lastTick is 0, so time spent inside selectFolder before the first
    // tick also counts as a gap.
    clock.start();
    ticker.start();
    tab->selectFolder(folder);
    const qint64 selectCall = clock.elapsed();
    app.exec();
    std::printf("select call returned after %lld ms\n", static_cast<long long>(selectCall));
    std::printf("first rows listed after %lld ms\n", static_cast<long long>(firstRows));
    std::printf("all %d rows read and sorted after %lld ms\n", count, static_cast<long long>(complete));
    std::printf("longest event-loop stall %lld ms\n", static_cast<long long>(longestGap));
    // Exits with 1 when the list was not complete before the time limit; firstRows and complete
    // stay -1 when they were not reached.
    return complete >= 0 ? 0 : 1;
}
