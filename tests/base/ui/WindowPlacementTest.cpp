/*
 * Runs WindowPlacement with real dialogs and the shared test application's WindowPositions.
 * restore sizes and places a dialog from its stored entry, or from the default size when nothing
 * fits. store writes the dialog's current geometry back under a window id, with an optional extra
 * value. Each test gets a fresh program folder through TestHome, so the first restore finds
 * nothing stored.
 */
#include "base/ui/WindowPlacement.h"

#include "TestApp.h"
#include "TestHome.h"
#include "base/WindowPositions.h"

#include <QDialog>

#include <gtest/gtest.h>

using namespace tillwise::base;

namespace {

class WindowPlacementTest : public ::testing::Test {
protected:
    TestHome m_home;
};

QRect workArea()
{
    // The work area of the first screen the placement code reports.
    return WindowPlacement::screens().first().workArea;
}

} // namespace

TEST_F(WindowPlacementTest, FirstOpeningIsCentredWithTheDefaultSize)
{
    QDialog dialog;
    WindowPlacement::restore(testApp().windowPositions(), &dialog, 13, QSize(315, 200));
    // The default size serves both as the minimum and as the first size.
    EXPECT_EQ(dialog.minimumSize(), QSize(315, 200));
    EXPECT_EQ(dialog.size(), QSize(315, 200));
    const QRect screen = WindowPlacement::screens().first().geometry;
    // Centring halves the free width, so one pixel of rounding is allowed.
    EXPECT_LE(qAbs(QRect(dialog.pos(), dialog.size()).center().x() - screen.center().x()), 1);
    EXPECT_FALSE(dialog.isMaximized());
}

TEST_F(WindowPlacementTest, ClosedWindowReopensWhereItWas)
{
    const QRect area = workArea();
    {
        QDialog dialog;
        dialog.setWindowTitle(QStringLiteral("IP Configuration"));
        WindowPlacement::restore(testApp().windowPositions(), &dialog, 19, QSize(200, 150));
        dialog.resize(260, 170);
        dialog.move(area.left() + 5, area.top() + 7);
        WindowPlacement::store(testApp().windowPositions(), &dialog, 19, 4);
    }
    // The inner scope has already destroyed the dialog. reset makes the next restore read the
    // entry back from the file.
    testApp().windowPositions().reset(); // as after a restart: read back from the file

    QDialog again;
    WindowPlacement::restore(testApp().windowPositions(), &again, 19, QSize(200, 150));
    EXPECT_EQ(again.size(), QSize(260, 170));
    EXPECT_EQ(again.pos(), QPoint(area.left() + 5, area.top() + 7));
    EXPECT_EQ(testApp().windowPositions().readExtra(19), 4);
}

TEST_F(WindowPlacementTest, StoredStateAndOffScreenPlaces)
{
    WindowPosition maximised;
    maximised.windowId = 0;
    maximised.caption = QStringLiteral("Main");
    maximised.state = WindowPosition::Maximised;
    // Left 50000 lies off any screen. The maximised entry is still restored maximised, while the
    // normal copy falls back to the default size inside the work area.
    maximised.left = 50000;
    maximised.top = 0;
    maximised.width = 900;
    maximised.height = 700;
    testApp().windowPositions().store(maximised);

    WindowPosition gone = maximised;
    gone.windowId = 3;
    gone.state = WindowPosition::Normal;
    testApp().windowPositions().store(gone);

    QDialog main;
    WindowPlacement::restore(testApp().windowPositions(), &main, 0, QSize(300, 200));
    EXPECT_TRUE(main.windowState().testFlag(Qt::WindowMaximized));

    QDialog config;
    WindowPlacement::restore(testApp().windowPositions(), &config, 3, QSize(300, 200));
    EXPECT_FALSE(config.windowState().testFlag(Qt::WindowMaximized));
    EXPECT_EQ(config.size(), QSize(300, 200));
    EXPECT_TRUE(workArea().contains(QRect(config.pos(), config.size())));
}

TEST_F(WindowPlacementTest, UntitledWindowsAreNotStored)
{
    QDialog dialog;
    WindowPlacement::restore(testApp().windowPositions(), &dialog, 20, QSize(200, 100));
    // A dialog without a window title leaves the list empty.
    WindowPlacement::store(testApp().windowPositions(), &dialog, 20);
    EXPECT_TRUE(testApp().windowPositions().positions().isEmpty());
}
