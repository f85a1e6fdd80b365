/*
 * Clamps editor zoom steps to the font's limits and converts them to a percentage.
 */
#include "core/EditorZoom.h"

#include <QtGlobal>
#include <cmath>

namespace kalmo
{

int boundedZoom(int zoom, double basePoints)
{
    const double base = qMax(1.0, basePoints);
    // For a 10-point font the floor is ceil(2-10) = -8, so the zoom stays within -8..20. Fonts
    // under 2 points get a floor of 0.
    const int lowest = qMax(kZoomMin, static_cast<int>(std::ceil(kZoomSmallestPoints - base)));
    return qBound(qMin(lowest, 0), zoom, kZoomMax);
}

int zoomedIn(int zoom, double basePoints)
{
    return boundedZoom(zoom + 1, basePoints);
}

int zoomedOut(int zoom, double basePoints)
{
    return boundedZoom(zoom - 1, basePoints);
}

int zoomPercent(int zoom, double basePoints)
{
    const double base = qMax(1.0, basePoints);
    // For example, zoom -8 on 10 points draws 2 points, which shows as 20%.
    const double zoomed = qMax(qMin(kZoomSmallestPoints, base), base + zoom);
    return static_cast<int>(std::lround(100.0 * zoomed / base));
}

} // namespace kalmo
