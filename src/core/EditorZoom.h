#pragma once
// The editor's zoom for the session: points added to the size of every style of the control, as
// its own zoom works. The stored fonts never change; the status bar shows the zoom as a percentage
// of the editor's font size.

namespace kalmo
{

/// The control's own limits of its zoom, in points.
constexpr int kZoomMax = 20;
constexpr int kZoomMin = -10;
/// The smallest size a zoomed font is drawn at.
constexpr double kZoomSmallestPoints = 2.0;

/// The zoom brought within the limits for a font of `basePoints`: at most kZoomMax, and never so
/// small that the font would go below kZoomSmallestPoints (where steps would change nothing).
int boundedZoom(int zoom, double basePoints);
/// One step in or out from `zoom`, within the limits.
int zoomedIn(int zoom, double basePoints);
int zoomedOut(int zoom, double basePoints);
/// The zoom as the status bar shows it: the zoomed size in percent of the base size, rounded.
int zoomPercent(int zoom, double basePoints);

} // namespace kalmo
