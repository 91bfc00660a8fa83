/*
 * Checks CrInfoPanel, which drives the main window's info frame. showInfo fills the firmware and
 * serial values and stacks the rows 19 pixels apart, with or without a top update line, resizing
 * the frame to fit. hideInfo hides the frame and clears the values, and the window's layoutPanels
 * places the frame in the bottom right corner.
 */
#include "shell/ui/CrInfoPanel.h"
#include "base/UiTextTable.h"
#include "base/WindowPositions.h"
#include "shell/ui/MainWindow.h"

#include "TestContext.h"
#include "TestHome.h"

#include <QFrame>
#include <QLabel>

#include <gtest/gtest.h>

using namespace tillwise::base;
using namespace tillwise::shell;

namespace {
QLabel* label(const MainWindow& window, const char* name)
{
    // The labels are found by object name among the children of the frame.
    return window.crInfoPanel()->findChild<QLabel*>(QString::fromLatin1(name));
}
} // namespace

TEST(CrInfoPanelTest, TheMainWindowsPanelWithAndWithoutTheUpdateLine)
{
    TestHome home;
    // The window is shown so that isVisible reports the real state of the labels.
    MainWindow window(testShell());
    window.resize(800, 600);
    window.show();
    CrInfoPanel panel(window.crInfoPanel());

    // With the update line, the rows sit at y 8, 27 and 46 in a 64-pixel frame.
    panel.showInfo(QStringLiteral("G4151202"), QStringLiteral("12345"), true, true);
    QFrame* frame = window.crInfoPanel();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->height(), 64);
    EXPECT_TRUE(label(window, "Label_Update")->isVisible());
    EXPECT_TRUE(label(window, "Image_UpdateWarning")->isVisible());
    EXPECT_EQ(label(window, "Label_Update")->y(), 8);
    EXPECT_EQ(label(window, "Label_FirmwareInfo")->text(), QStringLiteral("G4151202"));
    EXPECT_EQ(label(window, "Label_FirmwareInfo")->y(), 27);
    EXPECT_EQ(label(window, "Label_SerialInfo")->y(), 46);
    EXPECT_GE(frame->width(), label(window, "Label_Update")->geometry().right());
    EXPECT_EQ(label(window, "Label_Firmware")->text(), QStringLiteral("CR-Firmware-Version:"));
    // The captions end where the values begin, less 5.
    EXPECT_EQ(label(window, "Label_Firmware")->geometry().right() + 1 + 5,
        label(window, "Label_FirmwareInfo")->x());
    EXPECT_EQ(label(window, "Label_Serial")->geometry().right(),
        label(window, "Label_Firmware")->geometry().right());

    // The resize rule puts it in the bottom right corner.
    window.layoutPanels();
    // The frame keeps 10 pixels from the right edge and 80 from the bottom.
    EXPECT_EQ(frame->x(), window.width() - frame->width() - 10);
    EXPECT_EQ(frame->y(), window.height() - frame->height() - 80);

    // Without the update line, every row moves up one step to 8 and 27, and the frame loses one
    // label height. With both flags false the serial caption is hidden too.
    panel.showInfo(QStringLiteral("before xx100820"), QStringLiteral("not active"), false, false);
    EXPECT_EQ(frame->height(), 64 - label(window, "Label_Firmware")->height());
    EXPECT_FALSE(label(window, "Label_Update")->isVisible());
    EXPECT_FALSE(label(window, "Image_UpdateWarning")->isVisible());
    EXPECT_FALSE(label(window, "Label_Serial")->isVisible());
    EXPECT_EQ(label(window, "Label_FirmwareInfo")->y(), 8);
    EXPECT_EQ(label(window, "Label_SerialInfo")->y(), 27);

    // Hiding also empties both value labels.
    panel.hideInfo();
    EXPECT_FALSE(frame->isVisible());
    EXPECT_TRUE(label(window, "Label_FirmwareInfo")->text().isEmpty());
    EXPECT_TRUE(label(window, "Label_SerialInfo")->text().isEmpty());
}
