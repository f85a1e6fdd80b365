#include "app/HighDpi.h"

#include <QApplication>

namespace kalmo
{

void prepareHighDpiScaling()
{
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    // A 1.5 screen is drawn at 1.5, not rounded to 2 (too big) or 1 (too small).
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}

QIcon programIcon()
{
    return QIcon::fromTheme(QStringLiteral("kalmo"), QIcon(QStringLiteral(":/kalmo/kalmo.svg")));
}

} // namespace kalmo
