// What keeping a recovery record costs the window's thread: a real main window opens a generated
// file of each size, then one key is typed at a time in the middle of it, and each hand-over of
// the change to the record writer is timed on the window's thread, apart from the writer's own
// work on its thread (hashing the file once, appending and syncing). Prints the figures.
// Usage: bench_recovery_write [MEGABYTES...]   (default: 1 50 200)
#include "app/MainWindow.h"
#include "documents/ui/RecoveryFeature.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace kalmo;

namespace
{

QString makeFile(const QString& dir, int megabytes)
{
    const QString path = dir + QStringLiteral("/tekst-%1MB.txt").arg(megabytes);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    const qint64 target = qint64(megabytes) << 20;
    QByteArray block;
    for (int line = 0; f.size() < target; ++line) {
        block += "Wiersz " + QByteArray::number(line) + " zwyklego tekstu do pomiaru zapisu odzyskiwania.\r\n";
        if (block.size() > (1 << 20)) {
            f.write(block);
            block.clear();
        }
    }
    f.write(block);
    return path;
}

// Waits for the writer to report a batch, timing it from the hand-over.
double waitWritten(RecoveryFeature& feature)
{
    QElapsedTimer t;
    t.start();
    QEventLoop loop;
    QObject::connect(&feature, &RecoveryFeature::written, &loop, &QEventLoop::quit);
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    loop.exec();
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir world;
    qputenv("XDG_STATE_HOME", QFile::encodeName(world.path() + QStringLiteral("/state")));
    qputenv("KALMO_SETTINGS", QFile::encodeName(world.path() + QStringLiteral("/settings.sqlite")));
    qputenv("KALMO_DATA", QFile::encodeName(world.path() + QStringLiteral("/data")));
    QApplication app(argc, argv);
    SettingsStore::instance().writeText(kMainKey, QStringLiteral("Path"), QCoreApplication::applicationFilePath());
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(QString::fromLocal8Bit(argv[i]).toInt());
    if (sizes.empty())
        sizes = { 1, 50, 200 };
    const QString docs = world.path() + QStringLiteral("/docs");
    QDir().mkpath(docs);
    std::printf(
        "%-8s %12s %12s %12s %14s %12s\n", "size", "key ms", "handover ms", "max ms", "first write ms", "record B");
    for (int megabytes : sizes) {
        const QString path = makeFile(docs, megabytes);
        MainWindow window({ QStringLiteral("kalmo") });
        window.show();
        QApplication::processEvents();
        window.documents().open(path, false);
        Editor& editor = window.editor();
        RecoveryFeature& feature = *RecoveryFeature::of(&window);
        editor.setCaret(editor.lineCount() / 2, 1);

        std::vector<double> keys, handovers;
        double firstWrite = 0;
        for (int i = 0; i < 30; ++i) {
            QElapsedTimer t;
            t.start();
            editor.replaceSelection(QStringLiteral("x"));
            keys.push_back(t.nsecsElapsed() / 1e6);
            t.restart();
            feature.flush();
            handovers.push_back(t.nsecsElapsed() / 1e6);
            const double written = waitWritten(feature);
            if (i == 0)
                firstWrite = written;
        }
        std::sort(keys.begin(), keys.end());
        std::sort(handovers.begin(), handovers.end());
        std::printf("%-8s %12.3f %12.3f %12.3f %14.1f %12lld\n", qPrintable(QStringLiteral("%1 MB").arg(megabytes)),
            keys[keys.size() / 2], handovers[handovers.size() / 2], handovers.back(), firstWrite,
            static_cast<long long>(feature.lastRecordSize()));
        editor.setModified(false);
        window.close();
        QApplication::processEvents();
        QFile::remove(path);
    }
    std::printf("key: median time of one typed key in the editor; handover: median time the window's thread spends\n"
                "giving the change to the record writer (max: the slowest of 30); first write: from the first\n"
                "hand-over until the writer synced the record (the file is hashed once, off the window's thread).\n");
    return 0;
}
