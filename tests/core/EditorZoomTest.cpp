// The session zoom of the editor: its limits for a font size and the percentage the status bar shows.

#include "core/EditorZoom.h"

#include <gtest/gtest.h>

using namespace kalmo;

TEST(EditorZoom, StepsStayWithinTheControlsLimitsAndAReadableSize)
{
    const struct {
        int zoom;
        double base;
        int in, out;
    } rows[] = {
        { 0, 10, 1, -1 },
        { kZoomMax, 10, kZoomMax, kZoomMax - 1 },
        // 10 pt goes down to 2 pt and no further: steps below would change nothing on screen.
        { -8, 10, -7, -8 },
        { -7, 10, -6, -8 },
        // A large font reaches the control's own lower limit first.
        { kZoomMin, 30, kZoomMin + 1, kZoomMin },
        // A font at the smallest size cannot get smaller.
        { 0, 2, 1, 0 },
        { 0, 1, 1, 0 },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.zoom << " on " << r.base << " pt");
        EXPECT_EQ(zoomedIn(r.zoom, r.base), r.in);
        EXPECT_EQ(zoomedOut(r.zoom, r.base), r.out);
    }
    // Values from elsewhere (the control's own keys) are brought within the limits.
    EXPECT_EQ(boundedZoom(-10, 10), -8);
    EXPECT_EQ(boundedZoom(50, 10), kZoomMax);
    EXPECT_EQ(boundedZoom(3, 10), 3);
}

TEST(EditorZoom, PercentIsTheZoomedSizeOfTheBaseSize)
{
    const struct {
        int zoom;
        double base;
        int percent;
    } rows[] = {
        { 0, 10, 100 },
        { 1, 10, 110 },
        { -1, 10, 90 },
        { 10, 10, 200 },
        { -8, 10, 20 },
        { 1, 8, 113 },
        { 1, 9, 111 },
        { 0, 0, 100 },
        { 3, 12.5, 124 },
    };
    for (const auto& r : rows)
        EXPECT_EQ(zoomPercent(r.zoom, r.base), r.percent) << r.zoom << " on " << r.base;
}
