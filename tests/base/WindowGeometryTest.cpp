/*
 * Feeds WindowGeometry::place a stored window entry, a default size and a list of screens, and
 * compares the kind, rectangle and state it returns. Each screen is a full geometry plus a work
 * area. A stored normal rectangle is kept only when it is valid and lies wholly inside one work
 * area. Otherwise the default size is centred on the primary screen, or maximised when it does not
 * fit that work area or there are no screens. The last test covers how nearestScreen picks a
 * screen for a rectangle.
 */
#include "base/WindowGeometry.h"

#include <gtest/gtest.h>

using namespace tillwise::base;

namespace {

using Kind = WindowGeometry::Kind;

/// A primary screen with a task bar at the bottom and a second screen to its right.
const QList<WindowGeometry::Screen> kTwoScreens = {
    { QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040) },
    { QRect(1920, 0, 1280, 1024), QRect(1920, 0, 1280, 1024) },
};

// Fixes the id and caption so that only geometry and state differ between cases.
WindowPosition stored(int left, int top, int width, int height, int state = 0)
{
    WindowPosition p;
    p.windowId = 3;
    p.caption = QStringLiteral("Configuration");
    p.left = left;
    p.top = top;
    p.width = width;
    p.height = height;
    p.state = state;
    return p;
}

} // namespace

TEST(WindowGeometry, PlacesStoredOrDefault)
{
    const QSize size(650, 460);
    // (1920 - 650) / 2 = 635 and (1080 - 460) / 2 = 310, so centring uses the full screen
    // geometry, not the 1040-high work area.
    const QRect centred(635, 310, 650, 460); // centre of the primary screen
    struct Case {
        const char* name;
        std::optional<WindowPosition> entry;
        QList<WindowGeometry::Screen> screens;
        WindowGeometry::Placement expected;
    };
    // State 2 is a maximised entry, which is kept as stored even off screen, and 1 is a minimised
    // one. A normal entry at top 500 with height 600 reaches 1100, below the 1040 work area, so it
    // falls back. Edges that overflow int, like 2147483000 + 800, fall back even for a maximised
    // entry.
    const Case cases[] = {
        { "inside the primary work area", stored(100, 100, 800, 600), kTwoScreens,
            { Kind::Stored, QRect(100, 100, 800, 600), 0 } },
        { "inside the second screen", stored(2000, 50, 800, 600), kTwoScreens,
            { Kind::Stored, QRect(2000, 50, 800, 600), 0 } },
        { "reaching into the task bar", stored(100, 500, 800, 600), kTwoScreens,
            { Kind::DefaultCentred, centred, 0 } },
        { "across both screens", stored(1500, 100, 800, 600), kTwoScreens,
            { Kind::DefaultCentred, centred, 0 } },
        { "on a screen that is gone", stored(3500, 100, 800, 600), kTwoScreens,
            { Kind::DefaultCentred, centred, 0 } },
        { "second screen unplugged", stored(2000, 50, 800, 600), kTwoScreens.mid(0, 1),
            { Kind::DefaultCentred, centred, 0 } },
        { "maximised, even off screen", stored(3492, -8, 1296, 1040, 2), kTwoScreens,
            { Kind::Stored, QRect(3492, -8, 1296, 1040), 2 } },
        { "minimised inside", stored(10, 10, 400, 300, 1), kTwoScreens,
            { Kind::Stored, QRect(10, 10, 400, 300), 1 } },
        { "exactly the work area", stored(0, 0, 1920, 1040), kTwoScreens,
            { Kind::Stored, QRect(0, 0, 1920, 1040), 0 } },
        { "nothing stored", std::nullopt, kTwoScreens, { Kind::DefaultCentred, centred, 0 } },
        { "zero size stored", stored(10, 10, 0, 0), kTwoScreens,
            { Kind::DefaultCentred, centred, 0 } },
        { "left + width beyond int", stored(2147483000, 10, 800, 600), kTwoScreens,
            { Kind::DefaultCentred, centred, 0 } },
        { "top + height beyond int, maximised", stored(10, 2147483200, 800, 600, 2), kTwoScreens,
            { Kind::DefaultCentred, centred, 0 } },
        { "left - width below int", stored(-2147483000, 10, -800, 600), kTwoScreens,
            { Kind::DefaultCentred, centred, 0 } },
        { "no screens at all", std::nullopt, {},
            { Kind::DefaultMaximised, QRect(QPoint(0, 0), size), 2 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowGeometry::place(c.entry, size, c.screens), c.expected) << c.name;
}

TEST(WindowGeometry, DefaultTooLargeForTheWorkAreaIsMaximised)
{
    // The 800x570 work area fits 650x460, centred at (75, 70) on the 800x600 geometry. It does not
    // fit a height of 590, so that default is maximised with state 2.
    const QList<WindowGeometry::Screen> small
        = { { QRect(0, 0, 800, 600), QRect(0, 0, 800, 570) } };
    const WindowGeometry::Placement fits
        = WindowGeometry::place(std::nullopt, QSize(650, 460), small);
    EXPECT_EQ(fits.kind, Kind::DefaultCentred);
    EXPECT_EQ(fits.rect, QRect(75, 70, 650, 460));

    const WindowGeometry::Placement tooTall
        = WindowGeometry::place(std::nullopt, QSize(700, 590), small);
    EXPECT_EQ(tooTall.kind, Kind::DefaultMaximised);
    EXPECT_EQ(tooTall.state, 2);
}

TEST(WindowGeometry, NearestScreen)
{
    // When the rectangle overlaps screens, the one it covers most wins: 1800..2200 covers 120
    // pixels of screen 0 and 280 of screen 1. Without overlap the closest screen wins, and an
    // empty list gives -1.
    EXPECT_EQ(WindowGeometry::nearestScreen(QRect(1800, 0, 400, 100), kTwoScreens), 1)
        << "most overlap";
    EXPECT_EQ(WindowGeometry::nearestScreen(QRect(-900, 0, 100, 100), kTwoScreens), 0) << "closest";
    EXPECT_EQ(WindowGeometry::nearestScreen(QRect(5000, 2000, 100, 100), kTwoScreens), 1)
        << "closest";
    EXPECT_EQ(WindowGeometry::nearestScreen(QRect(0, 0, 10, 10), {}), -1);
}
