/*
 * Tests the modal dialogs used around container files: the locked-container prompt, the default
 * application picker and the overwrite-or-update choice. A modal dialog blocks inside its own
 * event loop, so the tests queue a zero-delay timer before the blocking call. When that loop runs,
 * the timer finds the active modal widget, records its texts and clicks a button, and the blocking
 * call then returns that button's result.
 */
#include "store/ui/ContainerOverwriteDialog.h"
#include "store/ui/DefaultApplicationDialog.h"
#include "store/ui/LockedContainerDialog.h"

#include "base/ProgramPreferences.h"
#include "store/ContainerArchive.h"

#include "ScriptedPrompter.h"
#include "TestContext.h"
#include "TestFiles.h"
#include "TestHome.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tillwise::base;
using namespace tillwise::store;

namespace {
// Clicks a button of the modal locked dialog once it is up.
void clickInLockedDialog(const char* button, QString* seenText)
{
    // Must be queued before the call that opens the dialog, and seenText must stay valid until
    // that call returns.
    QTimer::singleShot(0, [button, seenText] {
        auto* dialog = qobject_cast<LockedContainerDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        *seenText = dialog->findChild<QLabel*>("L_text")->text();
        QTest::mouseClick(dialog->findChild<QPushButton*>(button), Qt::LeftButton);
    });
}
} // namespace

TEST(LockedContainerDialog, OpenAfterASessionThatDidNotCloseShowsTheDialogAndCancelKeepsTheLock)
{
    TestHome home;
    writeAll(home.file("SHOP.VAP"), "vap");
    writeAll(home.file("SHOP.V00"), "text");
    {
        // A session that ends without closing leaves its lock file behind.
        ContainerArchive first;
        ASSERT_TRUE(first.convert(home.file("SHOP.vcc"), home.file("SHOP.VAP"), true));
        ASSERT_TRUE(first.open(home.file("SHOP.vcc")));
    }
    // The lock file's bytes are kept so that the Cancel case can show they are left unchanged.
    const QByteArray lock = readAll(home.file("SHOP.vcc.lock"));

    ContainerArchive second;
    // Installing the chooser makes open() ask the user through LockedContainerDialog when it finds
    // a lock.
    second.setLockedChooser(LockedContainerDialog::chooser(testApp(), nullptr));
    QString text;
    clickInLockedDialog("B_cancel_53", &text);
    // Cancel makes open() fail with lockedRefused set, and the lock file is left byte for byte as
    // before.
    EXPECT_FALSE(second.open(home.file("SHOP.vcc")));
    EXPECT_TRUE(second.lockedRefused());
    EXPECT_TRUE(text.startsWith(
        QStringLiteral("Container is locked. Reason can be:\n- The archive is already open.")));
    EXPECT_EQ(readAll(home.file("SHOP.vcc.lock")), lock);

    // Choosing Open takes over the lock, and the lock file then holds this archive's own
    // timestamp.
    clickInLockedDialog("B_open", &text);
    EXPECT_TRUE(second.open(home.file("SHOP.vcc")));
    EXPECT_EQ(readAll(home.file("SHOP.vcc.lock")).trimmed(), second.timeStamp().toLatin1());
}

TEST(DefaultApplicationDialog, TickingNeedsAnExistingFileAndOkStoresThePreferences)
{
    TestHome home;
    TestContext context; // after the home: the preferences start from its defaults
    ScriptedPrompter prompter;
    QString chosen = home.file("SHOP");
    // The dialog takes a callback in place of a file picker. It returns the base path without an
    // extension, and the Set button shows that path with ".vcc" appended.
    DefaultApplicationDialog dialog(testApp(), [&] { return chosen; });
    dialog.show();
    auto* path = dialog.findChild<QLineEdit*>("E_path");
    auto* active = dialog.findChild<QCheckBox*>("C_active_1391");
    EXPECT_EQ(path->text(), QStringLiteral("No Config File select"));

    // Ticking while no file exists at the shown path is refused with a File Error message, and the
    // box stays unticked.
    QTest::mouseClick(active, Qt::LeftButton);
    EXPECT_FALSE(active->isChecked());
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Configfile is invalid"));
    EXPECT_EQ(prompter.lastCaption(), QStringLiteral("File Error"));

    QTest::mouseClick(dialog.findChild<QPushButton*>("B_set_1392"), Qt::LeftButton);
    EXPECT_EQ(path->text(), home.file("SHOP.vcc"));
    // Once the file exists, the same tick succeeds without a message.
    writeAll(home.file("SHOP.vcc"), "container");
    prompter.clear();
    QTest::mouseClick(active, Qt::LeftButton);
    EXPECT_TRUE(active->isChecked());
    EXPECT_TRUE(prompter.shown().isEmpty());
    // OK updates the live preferences and also persists them, as the fresh
    // ProgramPreferences::read() shows.
    QTest::mouseClick(dialog.findChild<QPushButton*>("B_ok_52"), Qt::LeftButton);
    EXPECT_EQ(testApp().preferences().defaultApplication, home.file("SHOP.vcc"));
    EXPECT_TRUE(testApp().preferences().defaultLoading);
    const ProgramPreferences reread = ProgramPreferences::read();
    EXPECT_EQ(reread.defaultApplication, home.file("SHOP.vcc"));
    EXPECT_TRUE(reread.defaultLoading);
}

TEST(ContainerOverwriteDialog, EachButtonGivesItsChoice)
{
    using Choice = RegisterLoadTarget::OverwriteChoice;
    const QPair<const char*, Choice> cases[] = { { "B_overwrite_1578", Choice::Overwrite },
        { "B_update_1579", Choice::Update }, { "B_cancel_53", Choice::Cancel } };
    // Each button must map to its own OverwriteChoice, and the title and both labels are checked
    // for every button.
    for (const auto& [button, choice] : cases) {
        SCOPED_TRACE(button);
        QString title;
        QString first;
        QString second;
        // The button name is copied into a plain local and captured by value, while the text
        // results are captured by reference and read after the chooser returns.
        const char* name = button;
        QTimer::singleShot(0, [&, name] {
            auto* dialog
                = qobject_cast<ContainerOverwriteDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            title = dialog->windowTitle();
            first = dialog->findChild<QLabel*>("L_first")->text();
            second = dialog->findChild<QLabel*>("L_second")->text();
            QTest::mouseClick(dialog->findChild<QPushButton*>(name), Qt::LeftButton);
        });
        // chooser returns a callable; calling it runs the dialog modally, and the timer queued
        // above clicks the button.
        EXPECT_EQ(ContainerOverwriteDialog::chooser(testApp(), nullptr)(), choice);
        EXPECT_EQ(title, QStringLiteral("Overwrite Configuration"));
        EXPECT_EQ(first, QStringLiteral("The Config which will overwrite use Store Management."));
        EXPECT_EQ(second, QStringLiteral("Do you want overwrite or update?"));
    }
}
