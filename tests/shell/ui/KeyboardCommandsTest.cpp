/*
 * Runs the two Keyboard menu commands of the main window against a store with a prepared
 * configuration and two small keyboard files. The editor is modal and blocks run, so each command
 * is answered from a single-shot timer that fires inside the editor's loop. That timer reads the
 * title, checks for the backup file and then accepts or rejects. After each run the test checks
 * the title, the backup during and after the edit, the configuration after OK and the saved
 * application file.
 */
#include "shell/ui/KeyboardCommands.h"

#include "base/ApplicationPath.h"
#include "keyboard/ui/KeyboardEditor.h"
#include "shell/MainCommands.h"
#include "shell/ui/MainWindow.h"
#include "store/ApplicationConfig.h"
#include "store/ApplicationStore.h"

#include "ScriptedPrompter.h"
#include "TestContext.h"
#include "TestFiles.h"
#include "TestHome.h"

#include <QApplication>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tillwise::base;
using namespace tillwise::keyboard;
using namespace tillwise::store;
using namespace tillwise::shell;

// The Keyboard items back the keyboard files up while the editor is open, save the
// application after OK and drop the backups either way.
TEST(KeyboardCommands, KeyboardItemsOpenTheEditorBetweenBackups)
{
    TestHome home;
    ScriptedPrompter prompter;
    ApplicationConfig& config = testStore().config();
    // The store's configuration is replaced before the window is built, so install and both
    // commands see these values.
    config = ApplicationConfig::defaultRecord();
    config.setModelFamily('A');
    config.setKeyboardType(6);
    config.setRecords(35, 1);
    const QString vap = home.file("SHOP.VAP");
    testStore().setPath(vap);
    // Ten bytes each, with different fill bytes, so the two keyboard files cannot be mistaken for
    // each other.
    writeAll(home.file("SHOP.V65"), QByteArray(10, '\1'));
    writeAll(home.file("SHOP.V66"), QByteArray(10, '\2'));
    MainWindow window(testShell());
    KeyboardCommands::install(window);

    QString title;
    bool backupWhileOpen = false;
    // A zero-delay timer only fires once the event loop runs, which is inside the editor's modal
    // loop started by the run call below.
    QTimer::singleShot(0, [&] {
        auto* editor = dynamic_cast<KeyboardEditor*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        title = editor->windowTitle();
        backupWhileOpen = QFile::exists(home.file("SHOP.B65"));
        // Key code 48 set in the editor is expected back in the store configuration at key index
        // 17 once OK saves it.
        ASSERT_TRUE(editor->layout().setKeyCode(7, 4, 48));
        editor->accept();
    });
    EXPECT_TRUE(testShell().commands().run(QStringLiteral("M_keyboard_949")));
    EXPECT_EQ(title, QStringLiteral("Keyboard: Standard Keyboard"));
    EXPECT_TRUE(backupWhileOpen);
    EXPECT_FALSE(QFile::exists(home.file("SHOP.B65")));
    EXPECT_EQ(testStore().config().keyCode(17), 48);
    // No SHOP.VAP was written before this point, so its existence shows the accepted edit saved
    // the application.
    EXPECT_TRUE(QFile::exists(vap)); // the application was saved

    QTimer::singleShot(0, [&] {
        auto* editor = dynamic_cast<KeyboardEditor*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        title = editor->windowTitle();
        backupWhileOpen = QFile::exists(home.file("SHOP.B66"));
        // Cancel: the backup must still exist while the editor is open and be gone afterwards, as
        // with OK.
        editor->reject();
    });
    EXPECT_TRUE(testShell().commands().run(QStringLiteral("M_keyboard_950")));
    EXPECT_EQ(title, QStringLiteral("Keyboard: Extra Keyboard"));
    EXPECT_TRUE(backupWhileOpen);
    EXPECT_FALSE(QFile::exists(home.file("SHOP.B66")));
    EXPECT_TRUE(prompter.shown().isEmpty());
}
