/*
 * Checks that changing a file's record count through the configuration command reshapes that
 * register file on disk, using the real checker. configureRecords queues nested zero-delay timers.
 * The outer one runs in the configuration dialog's modal loop: it queues the inner timer, then
 * opens one file's dialog, and the inner timer fires in that dialog's loop, types the count and
 * presses OK. The outer timer then presses OK on the configuration dialog, and run returns once
 * both dialogs have closed. Each test then compares the configuration and the file bytes with
 * default records built for the same configuration.
 */
#include "base/ApplicationPath.h"
#include "base/ProgramPaths.h"
#include "base/WindowPositions.h"
#include "files/DefaultRecords.h"
#include "files/RecordContext.h"
#include "files/RegisterFile.h"
#include "shell/ApplicationSession.h"
#include "shell/CoreSetup.h"
#include "shell/MainCommands.h"
#include "shell/ShellState.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/StoreCommands.h"
#include "store/ApplicationStore.h"
#include "store/RegisterFileId.h"
#include "store/ui/ApplicationConfigDialog.h"
#include "store/ui/FileConfigDialog.h"

#include "ScriptedPrompter.h"
#include "TestContext.h"
#include "TestHome.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tillwise::base;
using namespace tillwise::store;
using namespace tillwise::files;
using namespace tillwise::shell;

namespace {
namespace File = RegisterFileId;

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array, so a missing file compares as empty
    // rather than failing here.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The configuration command with the real register-file checker: the user opens the file
// dialog of one file from the configuration dialog, types a record count and confirms both.
class RecordCountCheckTest : public ::testing::Test {
protected:
    // The store commands are installed before each test, so M_config_9 exists when
    // configureRecords runs it.
    void SetUp() override { StoreCommands::install(window, {}); }
    // Closing any application left open lets the next test start with none; the result is ignored.
    void TearDown() override { (void)store.closeApplication(); }

    void configureRecords(int file, const QString& records)
    {
        QTimer::singleShot(0, [file, records] {
            auto* form = qobject_cast<ApplicationConfigDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            QTimer::singleShot(0, [records] {
                auto* dialog = qobject_cast<FileConfigDialog*>(QApplication::activeModalWidget());
                ASSERT_NE(dialog, nullptr);
                auto* edit = dialog->findChild<QLineEdit*>("E_records");
                edit->selectAll();
                QTest::keyClicks(edit, records);
                QTest::mouseClick(dialog->findChild<QPushButton*>("B_ok_52"), Qt::LeftButton);
            });
            // Register files are numbered from 1, while the dialog opens files by a 0-based index.
            form->openFile(file - 1);
            QTest::mouseClick(form->findChild<QPushButton*>("B_ok_52"), Qt::LeftButton);
        });
        ASSERT_TRUE(testShell().commands().run("M_config_9"));
    }

    QString departmentsPath() const
    {
        return RegisterFile::pathFor(testStore().path(), File::Departments);
    }

    TestHome home;
    TestContext context; // after the home: the preferences start from its defaults
    ScriptedPrompter prompter;
    ApplicationStore& store = context.store();
    // Declared last: members are built in declaration order, so the home, the context and the
    // store reference exist before the window.
    MainWindow window { context };
};
} // namespace

TEST_F(RecordCountCheckTest, RaisingAppendsDefaultRecordsLoweringLeavesTheLongerFile)
{
    // The template is loaded first, so the new application starts from default records.
    store.loadTemplate();
    store.config().setRecords(File::Departments, 3);
    ASSERT_TRUE(store.createApplication(home.file("SHOP.VAP")));
    // Length of one default department record; the file must be exactly three of them.
    const int size = int(
        DefaultRecords::record(File::Departments, 1, RecordContext::fromConfig(store.config()))
            .size());
    ASSERT_GT(size, 0);
    QByteArray file = readAll(departmentsPath());
    ASSERT_EQ(file.size(), 3 * size);

    // An edited first record must survive the extension.
    file.replace(0, 4, "EDIT");
    {
        QFile out(departmentsPath());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(file);
    }

    // Raising from 3 to 7 must keep the first 3 × size bytes as edited and append records 4 to 7.
    // Each appended record is built with its own record number.
    configureRecords(File::Departments, QStringLiteral("7"));
    EXPECT_EQ(store.config().records(File::Departments), 7);
    const QByteArray raised = readAll(departmentsPath());
    ASSERT_EQ(raised.size(), 7 * size);
    EXPECT_EQ(raised.left(3 * size), file);
    const RecordContext context = RecordContext::fromConfig(store.config());
    for (int record = 4; record <= 7; ++record) {
        SCOPED_TRACE(record);
        EXPECT_EQ(raised.mid((record - 1) * size, size),
            DefaultRecords::record(File::Departments, record, context));
    }

    // Lowering to 2 changes only the configuration: the file keeps all seven records, byte for
    // byte.
    configureRecords(File::Departments, QStringLiteral("2"));
    EXPECT_EQ(store.config().records(File::Departments), 2);
    EXPECT_EQ(readAll(departmentsPath()), raised);
    // Neither change may show a message; the last text is printed if one did.
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.lastText().toStdString();
}

TEST_F(RecordCountCheckTest, SaveAsDefaultWritesTheTemplateAndNoSettingsFile)
{
    ApplicationStore& live = testStore();
    live.config().setDealerId(77);
    // Saving as default must write the .VAP and .V00 files for the program paths but no .VST file.
    ASSERT_TRUE(live.saveAsDefault());
    EXPECT_TRUE(QFile::exists(ProgramPaths::withExtension(".VAP")));
    EXPECT_TRUE(QFile::exists(ProgramPaths::withExtension(".V00")));
    EXPECT_FALSE(QFile::exists(ProgramPaths::withExtension(".VST")));
}
