#include "app/MainWindow.h"
#include "settings/CommonHelpers.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc > 1 && (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "-v") == 0)) {
        std::printf("Kalmo %s\n", qPrintable(kalmo::programVersion()));
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kalmo"));
    QApplication::setApplicationVersion(kalmo::programVersion());
    // Qt's own dialogs (file, colour, font) speak Polish like the rest of the program.
    QTranslator qtTranslator;
    if (qtTranslator.load(QStringLiteral("qtbase_pl"), QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    kalmo::MainWindow window(QApplication::arguments());
    window.show();
    return QApplication::exec();
}
