/*
 * Exercises the store commands installed on a main window, with the open and save dialogs
 * answering from openAnswer and saveAnswer and the store's file check replaced through its hooks.
 * The default hook writes "default plu" into the .V04 file beside the given path when asked for
 * file 4 and reports success for every file, so a rebuilt PLU file can be told from an edited one.
 * The configuration dialog is answered by a zero-delay timer that clicks its OK button once the
 * modal dialog is up; newApplication uses this to create and open NEW.vcc, the starting point of
 * the copy and restore tests. Errors reach the scripted prompter, whose captions, texts and icons
 * the tests check.
 */
#include "shell/ui/StoreCommands.h"

#include "base/ApplicationPath.h"
#include "base/Errors.h"
#include "base/ProgramPreferences.h"
#include "base/WindowPositions.h"
#include "shell/ApplicationSession.h"
#include "shell/MainCommands.h"
#include "shell/ShellState.h"
#include "shell/ui/MainWindow.h"
#include "store/ApplicationStore.h"
#include "store/ContainerArchive.h"
#include "store/HeaderFile.h"
#include "store/ui/ApplicationConfigDialog.h"

#include "ScriptedPrompter.h"
#include "TestContext.h"
#include "TestFiles.h"
#include "TestHome.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tillwise::base;
using namespace tillwise::store;
using namespace tillwise::shell;

namespace {
class StoreCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StoreCommands::Dialogs dialogs;
        // Both dialogs ignore their titles and filters and return the fixture's answer.
        dialogs.openFile = [this](const QString&, const QString&) { return openAnswer; };
        dialogs.saveFile
            = [this](const QString&, const QString&, const QString&) { return saveAnswer; };
        StoreCommands::install(window, dialogs);
        setFileChecker([](const QString& vap, const ApplicationConfig&, int file,
                           ApplicationStore::CheckMode) {
            if (file == 4) {
                // Drops the last four characters, the dot and extension, and adds ".V04"; the file
                // is created or truncated and given the marker text.
                QFile plu(vap.left(vap.size() - 4) + ".V04");
                plu.open(QIODevice::WriteOnly);
                plu.write("default plu");
            }
            return tillwise::Status::success();
        });
    }
    // Closes whatever a test left open; the status is discarded because a test may end with
    // nothing open.
    void TearDown() override { (void)store.closeApplication(); }

    /// Builds the register files of the store's applications instead of the register-file layer.
    void setFileChecker(ApplicationStore::FileChecker checker)
    {
        // Copies all hooks and replaces only checkFile, so the store keeps its other hooks.
        ApplicationStore::Hooks hooks = store.hooks();
        hooks.checkFile = std::move(checker);
        store.setHooks(hooks);
    }

    // New, confirmed with OK in the configuration dialog, saved as NEW.vcc.
    void newApplication()
    {
        // Given without extension; the checks find NEW.vcc, so the command adds it.
        saveAnswer = home.file("NEW");
        // The timer fires inside the modal loop that running the command starts; an ASSERT in this
        // lambda only leaves the lambda, though the failure is still recorded.
        QTimer::singleShot(0, [] {
            auto* form = qobject_cast<ApplicationConfigDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            QTest::mouseClick(form->findChild<QPushButton*>("B_ok_52"), Qt::LeftButton);
        });
        ASSERT_TRUE(testShell().commands().run("M_new_2"));
        ASSERT_TRUE(testStore().isOpen());
    }

    TestHome home;
    TestContext context; // after the home: the preferences start from its defaults
    ScriptedPrompter prompter;
    // Refers to the context's store, which is why it is declared after context.
    ApplicationStore& store = context.store();
    MainWindow window { context };
    QString openAnswer;
    QString saveAnswer;
};
} // namespace

TEST_F(StoreCommandsTest, NewWithOkBuildsAContainerAndCopyClearsThePlu)
{
    newApplication();
    // The helper's ASSERTs only return from the helper, so a fatal failure there has to be checked
    // here.
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(QFile::exists(home.file("NEW.vcc")));
    EXPECT_EQ(testShell().state().containerName, home.file("NEW.vcc"));
    EXPECT_EQ(readAll(store.containers().workingFolder() + "NEW.V04"), QByteArray("default plu"));
    // Overwrites the PLU file and adds an update file, so the copy below can show what it resets.
    QFile plu(store.containers().workingFolder() + "NEW.V04");
    ASSERT_TRUE(plu.open(QIODevice::WriteOnly));
    plu.write("edited plu");
    plu.close();
    QFile vup(store.containers().workingFolder() + "NEW.VUP");
    ASSERT_TRUE(vup.open(QIODevice::WriteOnly));
    vup.write("254\r\n");
    vup.close();

    openAnswer = home.file("NEW.vcc");
    saveAnswer = home.file("COPY.vcc");
    // Answers Yes to the "Clear PLU File ?" question the copy asks.
    prompter.script({ Prompter::Answer::Yes });
    ASSERT_TRUE(testShell().commands().run("M_copy_3"));
    EXPECT_EQ(prompter.shown().first().text, QStringLiteral("Clear PLU File ?"));
    EXPECT_EQ(prompter.shown().first().caption, QStringLiteral("Copy"));
    ASSERT_TRUE(testStore().isOpen());
    EXPECT_EQ(testShell().state().containerName, home.file("COPY.vcc"));
    // The copy's PLU file holds the hook's text again, not the edited one, and no update file was
    // carried over.
    EXPECT_EQ(readAll(store.containers().workingFolder() + "COPY.V04"), QByteArray("default plu"));
    EXPECT_FALSE(QFile::exists(store.containers().workingFolder() + "COPY.VUP"));

    // With no update file in the copy, the updates command reports it empty.
    ASSERT_TRUE(testShell().commands().run("M_updates_24"));
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Update File is Empty !"));

    openAnswer = home.file("COPY.vcc");
    // Given the open COPY.vcc, this command closes it and removes its file while NEW.vcc stays.
    ASSERT_TRUE(testShell().commands().run("M_application_23"));
    EXPECT_FALSE(testStore().isOpen());
    EXPECT_FALSE(QFile::exists(home.file("COPY.vcc")));
    EXPECT_TRUE(QFile::exists(home.file("NEW.vcc")));
}

TEST_F(StoreCommandsTest, AnalyzeBackupShowsTheErrorTheAnalysisReturns)
{
    // An existing file whose content is not a backup it accepts, as opposed to the missing file of
    // the second case.
    writeAll(home.file("bad.vbu"), "VBU 2.00");
    const struct {
        const char* file;
        QString caption;
        QString text;
    } cases[] = {
        { "bad.vbu", QStringLiteral("Invalid Backup File"), QStringLiteral("Invalid Backup File") },
        { "missing.vbu", QStringLiteral("File Read Error"), home.file("missing.vbu") },
    };
    for (const auto& c : cases) {
        // Cleared for each case so shown() holds only that case's prompt.
        prompter.clear();
        openAnswer = home.file(c.file);
        ASSERT_TRUE(testShell().commands().run("M_AnalyzeBackup"));
        ASSERT_EQ(prompter.shown().size(), 1) << c.file;
        EXPECT_EQ(prompter.lastCaption(), c.caption) << c.file;
        EXPECT_EQ(prompter.lastText(), c.text) << c.file;
        EXPECT_EQ(prompter.shown().last().icon, Prompter::Icon::Error) << c.file;
    }
}

TEST_F(StoreCommandsTest, ConfigShowsTheFileErrorOfTheFileCheck)
{
    auto clickOk = [] {
        QTimer::singleShot(0, [] {
            auto* form = qobject_cast<ApplicationConfigDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            QTest::mouseClick(form->findChild<QPushButton*>("B_ok_52"), Qt::LeftButton);
        });
    };
    saveAnswer = home.file("NEW");
    // Both the new and the config command open the configuration dialog, so each needs its own
    // click.
    clickOk();
    ASSERT_TRUE(testShell().commands().run("M_new_2"));
    ASSERT_TRUE(testStore().isOpen());

    // The check stops at the first file that fails; the command shows its error.
    const QString failing = home.file("NEW.V07");
    setFileChecker(
        [failing](const QString&, const ApplicationConfig&, int file, ApplicationStore::CheckMode) {
            // Every file passes except file 7, which fails with a write error naming the failing
            // path.
            return file == 7 ? tillwise::Status(fileError(tillwise::ErrorKind::FileWrite, failing))
                             : tillwise::Status::success();
        });
    prompter.clear();
    clickOk();
    ASSERT_TRUE(testShell().commands().run("M_config_9"));
    ASSERT_EQ(prompter.shown().size(), 1);
    // The caption comes from the error kind and the text is the path.
    EXPECT_EQ(prompter.lastCaption(), QStringLiteral("File Write Error"));
    EXPECT_EQ(prompter.lastText(), failing);
    EXPECT_EQ(prompter.shown().last().icon, Prompter::Icon::Error);
}

TEST_F(StoreCommandsTest, RestoreBackupAsksFirstAndShowsWhatFails)
{
    newApplication();
    if (HasFatalFailure())
        return;
    const QString container = home.file("NEW.vcc");
    // Changed only in the open configuration; NEW.vcc on disk keeps its created value, which the
    // last restore brings back as 0.
    store.config().setDealerId(42);

    // No backup yet: the answer Yes meets the missing file, which is shown.
    prompter.script({ Prompter::Answer::Yes });
    ASSERT_TRUE(testShell().commands().run("M_restoreBackup_1316"));
    ASSERT_EQ(prompter.shown().size(), 2);
    EXPECT_EQ(prompter.shown().first().caption, QStringLiteral("Restore Backup"));
    EXPECT_TRUE(prompter.shown().first().text.startsWith("Restore the configuration?"));
    EXPECT_EQ(prompter.lastCaption(), QStringLiteral("File Read Error"));
    // The backup looked for is NEW.backup next to the container.
    EXPECT_EQ(prompter.lastText(), home.file("NEW.backup"));
    EXPECT_EQ(store.config().dealerId(), 42u);

    // With a backup, No leaves the open application as it is; Yes brings the backup back.
    ASSERT_TRUE(QFile::copy(container, home.file("NEW.backup")));
    prompter.clear();
    prompter.script({ Prompter::Answer::No });
    ASSERT_TRUE(testShell().commands().run("M_restoreBackup_1316"));
    // Only the question was shown, and the configuration kept its change.
    EXPECT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(store.config().dealerId(), 42u);
    prompter.clear();
    prompter.script({ Prompter::Answer::Yes });
    ASSERT_TRUE(testShell().commands().run("M_restoreBackup_1316"));
    EXPECT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(store.config().dealerId(), 0u);
    EXPECT_TRUE(testStore().isOpen());
}
