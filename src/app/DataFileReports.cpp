// Tells the user about data files the program refused to read (a FIFO, a device or a folder where
// a library file should be, or a file far too large for its kind). Readers report from wherever
// they run; the message box comes from the event loop, once per message in a run, so a panel
// that reads the same file again on every refresh does not ask the user to click it away again.

#include "app/Dialogs.h"
#include "app/Feature.h"
#include "app/MainWindow.h"
#include "core/DataFile.h"

#include <QPointer>
#include <QSet>
#include <memory>

namespace kalmo
{

KALMO_FEATURE(DataFileReports, 50)
{
    QPointer<MainWindow> window(&ctx.window);
    auto told = std::make_shared<QSet<QString>>();
    setDataFileReporter([window, told](const QString& message) {
        if (!window)
            return;
        QMetaObject::invokeMethod(
            window,
            [window, told, message] {
                if (!window || told->contains(message))
                    return;
                told->insert(message);
                dialogs().error(window, message);
            },
            Qt::QueuedConnection);
    });
}

} // namespace kalmo
