#include "app/AfterFirstPaint.h"
#include "app/Editor.h"
#include "app/HighDpi.h"
#include "app/MainWindow.h"
#include "app/ScriptingService.h"
#include "app/Translations.h"
#include "documents/ui/RecoveryFeature.h"
#include "platform/SessionBus.h"
#include "settings/CommonHelpers.h"

#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <cstring>
#include <malloc.h>

namespace {

const char kUsage[] =
    "Użycie: kalmo [PLIK]\n"
    "Kalmo 2.0 - edytor tekstu.\n"
    "\n"
    "  PLIK           plik otwierany po uruchomieniu (dalsze argumenty są pomijane)\n"
    "  -h, --help     wyświetla ten opis i kończy działanie\n"
    "  -v, --version  wyświetla wersję programu i kończy działanie\n";

bool isOption(const char* argument, const char* shortName, const char* longName)
{
    return std::strcmp(argument, shortName) == 0 || std::strcmp(argument, longName) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // Answered before the GUI application exists, so they work without a display.
    if (argc > 1 && isOption(argv[1], "-v", "--version")) {
        std::printf("Kalmo %s\n", qPrintable(kalmo::programVersion()));
        return 0;
    }
    if (argc > 1 && isOption(argv[1], "-h", "--help")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // Blocks of up to 32 MiB come from the heap, and up to 128 MiB freed at its top stays there:
    // the control makes the layout of a very long line afresh at every key, sized to the line
    // (tens of megabytes for a line of megabytes), and reuses the freed memory instead of mapping
    // and zero-filling new pages each time. Fixed limits: glibc's own follow the biggest block
    // freed, and the heap then kept the buffers a big load outgrew. The resident memory at rest
    // after opening 5 to 50 MB files and typing into a line of megabytes is what it was with blocks
    // of 1 MiB and more mapped; the peak of a 50 MB open is 8 MiB higher.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
    // No connection to a session bus, ours or a library's, may start one where there is none.
    kalmo::keepFromStartingSessionBus();
    // Nothing here draws with OpenGL; loading the GL libraries for the first window costs a noticeable
    // part of the start-up. A value the user set is kept.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    // Ending the desktop session must not ask questions window by window: unsaved text is kept in
    // recovery records instead (see RecoveryFeature).
    QGuiApplication::setFallbackSessionManagementEnabled(false);
    kalmo::prepareHighDpiScaling();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kalmo"));
    QApplication::setApplicationVersion(kalmo::programVersion());
    // Ties the window to the installed desktop entry and its icon.
    QApplication::setDesktopFileName(QStringLiteral("kalmo"));
    kalmo::installTranslators(app);

    kalmo::MainWindow window(QApplication::arguments());
    kalmo::ScriptingService::expose(window);
    kalmo::RecoveryFeature::startProgram(window);
    // Looking the icon up in the icon themes takes a noticeable part of the start-up; the window
    // manager takes the icon just as well a moment after the window appears.
    kalmo::afterFirstPaint(&window, [] {
        kalmo::traceEvent("started");
        QApplication::setWindowIcon(kalmo::programIcon());
        kalmo::trimHeapWhenIdle();
    });
    window.show();
    return QApplication::exec();
}
