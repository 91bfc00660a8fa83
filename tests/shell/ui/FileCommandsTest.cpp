/*
 * Checks the Files menu commands wired by FileCommands::install. Each one opens a modal
 * FileEditorWindow titled "Edit File: <name>" on a register file next to SHOP.VAP. While the
 * window is open, a twin file named SHOP.B<nn> exists exactly when FileEditorWindow::restoresTwin
 * says so. In every case the twin is gone once the editor closes.
 */
#include "shell/ui/FileCommands.h"

#include "base/ApplicationPath.h"
#include "files/RecordContext.h"
#include "files/RegisterFile.h"
#include "shell/MainCommands.h"
#include "shell/ui/MainWindow.h"
#include "store/ApplicationConfig.h"
#include "store/ApplicationStore.h"

#include "ScriptedPrompter.h"
#include "TestContext.h"
#include "TestHome.h"

#include <QApplication>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tillwise::base;
using namespace tillwise::files;
using namespace tillwise::store;
using namespace tillwise::shell;

TEST(FileCommands, FilesItemsOpenTheEditorWithATwinOnlyForTheListFiles)
{
    TestHome home;
    ScriptedPrompter prompter;
    ApplicationConfig& config = testStore().config();
    // The store's configuration is shared, so it is reset to the default record before record
    // counts are set.
    config = ApplicationConfig::defaultRecord();
    config.setRecords(5, 3);
    config.setRecords(41, 2);
    const QString vap = home.file("SHOP.VAP");
    testStore().setPath(vap);
    MainWindow window(testShell());
    FileCommands::install(window);

    struct Case {
        const char* item;
        int file;
        const char* twin;
        const char* title;
    };
    const Case cases[] = {
        { "M_tax_104", 5, "SHOP.B05", "Edit File: Tax" },
        { "M_dept_102", 3, "SHOP.B03", "Edit File: Departments" },
        { "M_card_1359", 41, "SHOP.B41", "Edit File: Card Table" },
    };
    for (const Case& c : cases) {
        RegisterFile file;
        // Each register file is created and closed first, so that the editor has a file to open.
        ASSERT_TRUE(
            file.open(vap, c.file, RegisterFile::Mode::Create, RecordContext::fromConfig(config)));
        file.close();
        bool twinWhileOpen = false;
        QString title;
        // A zero-delay timer fires inside the modal dialog's event loop. It reads the title,
        // checks for the twin and rejects the dialog so that the command can return.
        QTimer::singleShot(0, [&] {
            auto* window = qobject_cast<FileEditorWindow*>(QApplication::activeModalWidget());
            ASSERT_NE(window, nullptr);
            title = window->windowTitle();
            twinWhileOpen = QFile::exists(home.file(QString::fromLatin1(c.twin)));
            window->reject();
        });
        // run does not return until the editor has been closed by the timer.
        EXPECT_TRUE(testShell().commands().run(QString::fromLatin1(c.item)));
        EXPECT_EQ(title, QString::fromLatin1(c.title));
        EXPECT_EQ(twinWhileOpen, FileEditorWindow::restoresTwin(c.file)) << c.item;
        EXPECT_FALSE(QFile::exists(home.file(QString::fromLatin1(c.twin)))) << c.item;
    }
}
