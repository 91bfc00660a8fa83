/*
 * Tests the main window against a fake application store. FakeStore replaces the session's load
 * and save-and-close hooks: opening a path only records it and copies the configuration the test
 * chose into the shell state. MainFormTest creates empty application files and registers their
 * configurations with that store. Each test starts the window with startUp, then opens, drops or
 * closes applications and reads menu items by object name, status panels, the overview, the recent
 * list and stored preference files. Modal dialogs are answered from single-shot timers, and
 * message boxes come from the scripted prompter.
 */
#include "shell/ui/MainWindow.h"
#include "base/ApplicationPath.h"
#include "base/LanguageFiles.h"
#include "base/ProgramPreferences.h"
#include "base/SettingsRecord.h"
#include "base/UiTextTable.h"
#include "base/VersionInfo.h"
#include "base/WindowPositions.h"
#include "base/ui/PasswordDialog.h"
#include "shell/ApplicationSession.h"
#include "shell/CommandLine.h"
#include "shell/MainCommands.h"
#include "shell/ShellState.h"
#include "shell/ui/AboutDialog.h"
#include "store/UpdateFile.h"

#include "ScriptedPrompter.h"
#include "TestContext.h"
#include "TestHome.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>

using namespace tillwise::base;
using namespace tillwise::store;
using namespace tillwise::shell;

namespace {
// An application store for the window: every existing path "loads" with the
// configuration the test chose for it.
struct FakeStore {
    // Configuration per path; a path missing here fails to load even if its file exists on disk.
    std::map<QString, ApplicationConfig> configs;
    // Every path passed to the load hook, in call order, failed loads included.
    QStringList loaded;
    // Number of save-and-close calls.
    int closed = 0;

    void install()
    {
        // The hooks capture this, so the FakeStore must outlive every call through them; as a
        // fixture member it lives for the whole test.
        testShell().session().hooks().load = [this](const QString& path) {
            loaded.append(path);
            const auto it = configs.find(path);
            if (it == configs.end())
                return tillwise::Status(tillwise::Error {});
            // The configuration is copied into the shell state before the path is set, so the
            // store only reports open once the configuration is in place.
            testShell().state().configuration() = it->second;
            testStore().setPath(path);
            return tillwise::Status::success();
        };
        testShell().session().hooks().saveAndClose = [this] {
            ++closed;
            // Clearing the path is what makes testStore().isOpen() false after a close.
            testStore().clearPath();
        };
    }
};

class MainFormTest : public ::testing::Test {
protected:
    // The hooks are installed before each test, so no window can reach the real loading code.
    void SetUp() override { store.install(); }

    // Creates an (empty) application file and tells the fake store its configuration.
    QString application(const QString& name, const ApplicationConfig& config = ApplicationConfig())
    {
        const QString path = home.file(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The file itself stays empty: existence on disk is all the window sees, and the
        // configuration comes from configs.
        store.configs[path] = config;
        return path;
    }

    static bool shown(const MainWindow& form, const char* name)
    {
        QAction* action = form.menuItem(QLatin1String(name));
        // A wrong item name is reported as a failure here, rather than passing quietly as a hidden
        // item; enabled() below has no such check and reads a missing item as disabled.
        EXPECT_NE(action, nullptr) << name;
        return action && action->isVisible();
    }
    static bool enabled(const MainWindow& form, const char* name)
    {
        QAction* action = form.menuItem(QLatin1String(name));
        return action && action->isEnabled();
    }

    TestHome home;
    TestContext context; // after the home: the preferences start from its defaults
    ScriptedPrompter prompter;
    FakeStore store;
};

TEST_F(MainFormTest, StartsWithNoProgramLoadedAndTheVersion)
{
    MainWindow form(testShell());
    ASSERT_TRUE(form.startUp({}));
    EXPECT_EQ(form.windowTitle(), "Varenta Programming Utility");
    EXPECT_EQ(form.statusPanel(1)->text(), "No Program Loaded");
    EXPECT_EQ(form.statusPanel(2)->text(), "Version " + VersionInfo::fileVersion());
    // The file version is the build's version string followed by at least one more dotted part.
    EXPECT_TRUE(VersionInfo::fileVersion().startsWith(QStringLiteral(TILLWISE_VERSION ".")));
    EXPECT_TRUE(form.statusPanel(0)->text().isEmpty());
    EXPECT_GE(form.minimumWidth(), 650);
    EXPECT_GE(form.minimumHeight(), 460);
    // Items that need an open application start disabled.
    for (const char* name :
        { "M_sendreg_7", "M_config_9", "M_files_10", "M_system_13", "M_close_18", "M_updates_24" })
        EXPECT_FALSE(enabled(form, name)) << name;
    EXPECT_TRUE(enabled(form, "M_loaddisk_5"));
    EXPECT_TRUE(enabled(form, "M_about_17"));
    // Items whose commands nobody has wired yet keep their caption but stay disabled.
    EXPECT_TRUE(shown(form, "M_new_2"));
    EXPECT_FALSE(enabled(form, "M_new_2"));
    // M_AnalyzeBackup and M_CreateFilez only show in service mode (see CommandLineCodes).
    EXPECT_FALSE(shown(form, "M_Protocol1"));
    EXPECT_FALSE(shown(form, "M_AnalyzeBackup"));
    EXPECT_FALSE(shown(form, "M_CreateFilez"));
    EXPECT_FALSE(shown(form, "UpdateCR_1618"));
}

TEST_F(MainFormTest, EmptyTextsHideItemsAndRegisteredCommandsEnableThem)
{
    UiTextTable& texts = UiTextTable::instance();
    // Text numbers match the item name suffixes: emptying 5 hides M_loaddisk_5, emptying 19 hides
    // the whole M_comms_19 submenu, and text 2 renames M_new_2.
    texts.setText(5, "");
    texts.setText(19, "");
    texts.setText(2, "&Brand New");
    MainWindow form(testShell());
    ASSERT_TRUE(form.startUp({}));
    EXPECT_FALSE(shown(form, "M_loaddisk_5"));
    EXPECT_FALSE(form.subMenu("M_comms_19")->menuAction()->isVisible());
    EXPECT_EQ(form.menuItem("M_new_2")->text(), "&Brand New");

    int runs = 0;
    // Registering a command under the item's name, then refreshing, is what enables the item;
    // removing it and refreshing disables it again.
    testShell().commands().set("M_new_2", [&] { ++runs; });
    form.mainMenuRefresh();
    ASSERT_TRUE(enabled(form, "M_new_2"));
    form.menuItem("M_new_2")->trigger();
    EXPECT_EQ(runs, 1);
    testShell().commands().remove("M_new_2");
    form.mainMenuRefresh();
    EXPECT_FALSE(enabled(form, "M_new_2"));

    // A language change that empties a text hides the item on the next apply.
    texts.setText(2, "");
    // The emptied text only takes effect when the texts are applied again.
    form.applyMenuTexts();
    EXPECT_FALSE(shown(form, "M_new_2"));
}

TEST_F(MainFormTest, ConfigurationDecidesTheFilesAndSystemItems)
{
    ApplicationConfig config;
    config.setModelFamily('A');
    config.setRecords(2, 10); // groups
    // Five menu records are not enough: M_menu_124 stays hidden because flag bit 0 is clear.
    config.setRecords(25, 5); // menus, but flag bit 0 clear
    config.setRecords(16, 20); // tables without any table setting
    // Two records in file 35 switch the keyboard item from M_keyboard_11 to M_keyboard2_11.
    config.setRecords(35, 2); // extra keyboard levels
    config.setGraphicLogo(3);
    config.setMemoryUsed(1);
    const QString path = application("shop.VAP", config);

    MainWindow form(testShell());
    ASSERT_TRUE(form.startUp({}));
    form.openApplication(path);
    ASSERT_EQ(testStore().path(), path);
    EXPECT_TRUE(enabled(form, "M_files_10"));
    EXPECT_TRUE(enabled(form, "M_system_13"));
    EXPECT_TRUE(shown(form, "M_total_100"));
    EXPECT_TRUE(shown(form, "M_group_101"));
    EXPECT_FALSE(shown(form, "M_dept_102"));
    EXPECT_FALSE(shown(form, "M_menu_124"));
    EXPECT_FALSE(shown(form, "M_tables_115"));
    EXPECT_TRUE(shown(form, "M_logo_365"));
    EXPECT_FALSE(shown(form, "M_logo_419"));
    EXPECT_FALSE(shown(form, "M_keyboard_11"));
    EXPECT_TRUE(shown(form, "M_keyboard2_11"));
    EXPECT_EQ(form.statusPanel(1)->text(), path);
    // 131073 bytes is 128 × 1024 plus one, shown as 129K, so the kilobyte figure rounds up.
    EXPECT_EQ(form.statusPanel(0)->text(), "Program Size: 131073 (129K)");

    // The Files item of an existing file still hides when its text is empty.
    UiTextTable::instance().setText(101, "");
    // A refresh re-reads the texts even for an item whose file has records.
    form.mainMenuRefresh();
    EXPECT_FALSE(shown(form, "M_group_101"));

    // Close runs the saveAndClose hook once, and the window falls back to the no-program state.
    form.menuItem("M_close_18")->trigger();
    EXPECT_EQ(store.closed, 1);
    EXPECT_FALSE(testStore().isOpen());
    EXPECT_FALSE(enabled(form, "M_files_10"));
    EXPECT_EQ(form.statusPanel(1)->text(), "No Program Loaded");
}

TEST_F(MainFormTest, StandardKeysRunTheirItems)
{
    const struct {
        const char* item;
        QKeySequence::StandardKey key;
        // Used when QKeySequence::keyBindings reports no binding for the platform.
        const char* common; // where the platform has no key of its own
    } cases[] = {
        { "M_new_2", QKeySequence::New, "Ctrl+N" },
        { "M_loaddisk_5", QKeySequence::Open, "Ctrl+O" },
        { "M_exit_8", QKeySequence::Quit, "Ctrl+Q" },
        { "M_contents_15", QKeySequence::HelpContents, "F1" },
    };
    MainWindow form(testShell());
    QStringList ran;
    for (const auto& c : cases) {
        const QString name = QLatin1String(c.item);
        testShell().commands().set(
            name, [&ran, name] { ran << name; }, &form);
    }
    ASSERT_TRUE(form.startUp({}));
    // Shortcuts only reach an active window, so the form is shown, activated and waited for before
    // any key is sent.
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        // The platform's key, or the common one where the platform has none.
        const QKeySequence key = form.menuItem(QLatin1String(c.item))->shortcut();
        ASSERT_FALSE(key.isEmpty());
        // Example: where the platform has no HelpContents binding, the expected shortcut is F1.
        EXPECT_EQ(key,
            QKeySequence::keyBindings(c.key).isEmpty()
                ? QKeySequence::fromString(QLatin1String(c.common))
                : QKeySequence(c.key));
        QTest::keySequence(&form, key);
        // value() returns an empty string when nothing ran, so a dead key fails this check and
        // does not index out of range.
        EXPECT_EQ(ran.value(ran.size() - 1), QLatin1String(c.item));
    }
    // Exactly one command per key: no key ran more than one item.
    EXPECT_EQ(ran.size(), int(std::size(cases)));
}

TEST_F(MainFormTest, OverviewShowsTheOpenApplication)
{
    ApplicationConfig config;
    config.setRecords(2, 10); // groups
    config.setRecords(4, 250); // PLU
    const QString path = application("shop.VAP", config);
    // Two queued update entries for the path; the overview's last line must count them as 2.
    UpdateFile::addEntry(path, 254);
    UpdateFile::addEntry(path, 2);

    MainWindow form(testShell());
    ASSERT_TRUE(form.startUp({}));
    form.show();
    // The overview stays hidden while no application is open.
    EXPECT_FALSE(form.overview()->isVisible());

    form.openApplication(path);
    form.mainMenuRefresh();
    ASSERT_TRUE(form.overview()->isVisible());
    const QString text = form.overview()->text();
    const QStringList lines = text.split(QLatin1Char('\n'));
    EXPECT_EQ(lines.value(0), "shop.VAP");
    EXPECT_TRUE(lines.value(1).startsWith("Model:")) << text.toStdString();
    EXPECT_TRUE(lines.value(2).startsWith("Country ID:")) << text.toStdString();
    EXPECT_TRUE(lines.value(3).startsWith("Memory Required: ")) << text.toStdString();
    EXPECT_TRUE(text.contains("Groups: 10")) << text.toStdString();
    EXPECT_TRUE(text.contains("PLU: 250")) << text.toStdString();
    EXPECT_EQ(lines.last(), "Changes to send: 2");

    form.menuItem("M_close_18")->trigger();
    EXPECT_FALSE(form.overview()->isVisible());
}

TEST_F(MainFormTest, NoTwoItemsOfTheProgramMenuShareAMnemonic)
{
    MainWindow form(testShell());
    ASSERT_TRUE(form.startUp({}));
    QMap<QChar, QString> taken;
    for (QAction* action : form.subMenu("M_prog_1")->actions()) {
        const QString text = action->text();
        // The mnemonic is the character after the first & that is followed by a character other
        // than &; letters are compared in lower case.
        const qsizetype marker = text.indexOf(QRegularExpression("&[^&]"));
        // Hidden items, separators and items without a marker take part in no clash.
        if (!action->isVisible() || action->isSeparator() || marker < 0)
            continue;
        const QChar letter = text.at(marker + 1).toLower();
        EXPECT_FALSE(taken.contains(letter))
            << text.toStdString() << " and " << taken.value(letter).toStdString();
        taken.insert(letter, text);
    }
    // These two checks show the scan reached real entries, so an empty menu cannot pass.
    EXPECT_TRUE(taken.contains('d')); // "&Delete"
    EXPECT_TRUE(taken.contains('i')); // "Load from D&isk"
}

TEST_F(MainFormTest, RecentListKeepsFourAndIsWrittenWhenTheWindowGoes)
{
    QStringList paths;
    for (const char* name : { "a.VAP", "b.VAP", "c.VAP", "d.VAP", "e.VAP" })
        paths.append(application(QLatin1String(name)));
    const QString hst = home.file("tillwise.HST");
    {
        MainWindow form(testShell());
        ASSERT_TRUE(form.startUp({}));
        for (const QString& path : paths)
            form.openApplication(path);
        // Only four entries, newest first: after opening a to e in order, a has been pushed out.
        EXPECT_EQ(form.recentApplications().entries(),
            QStringList({ paths[4], paths[3], paths[2], paths[1] }));
        EXPECT_EQ(form.menuItem("hist01")->text(), "&1 " + paths[4]);
        EXPECT_TRUE(shown(form, "hist04"));
        EXPECT_FALSE(shown(form, "hist05"));

        // Opening a recent entry that no longer loads removes it.
        store.configs.erase(paths[2]);
        // hist03 holds paths[2] (c); the failed load removes it and leaves no application open.
        form.menuItem("hist03")->trigger();
        EXPECT_FALSE(testStore().isOpen());
        EXPECT_EQ(
            form.recentApplications().entries(), QStringList({ paths[4], paths[3], paths[1] }));
        // After the removal hist02 holds paths[3] (d); opening it moves it to the front.
        form.menuItem("hist02")->trigger();
        EXPECT_EQ(testStore().path(), paths[3]);
        EXPECT_EQ(form.recentApplications().entry(0), paths[3]);
        // The recent list is written to tillwise.HST when the window closes; the file is read
        // after the window is gone.
        form.close();
    }
    QFile file(hst);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // One path per line, newest first, each line ending in a newline.
    EXPECT_EQ(QString::fromLocal8Bit(file.readAll()),
        paths[3] + "\n" + paths[4] + "\n" + paths[1] + "\n");
}

TEST_F(MainFormTest, FifthRecentEntryShowsUntilAnApplicationOpens)
{
    QFile file(home.file("tillwise.HST"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Five entries read from the history file all show at start-up.
    file.write("/1.VAP\n/2.VAP\n/3.VAP\n/4.VAP\n/5.VAP\n");
    file.close();
    const QString path = application("six.VAP");
    MainWindow form(testShell());
    ASSERT_TRUE(form.startUp({}));
    EXPECT_TRUE(shown(form, "hist05"));
    // Opening six.VAP puts it first and cuts the list to four, so the fifth item hides.
    form.openApplication(path);
    EXPECT_FALSE(shown(form, "hist05"));
    EXPECT_EQ(form.recentApplications().size(), 4);
}

TEST_F(MainFormTest, CommandLineOpensAnUnquotedPathWithBlanks)
{
    QDir(home.path()).mkpath("My Shop");
    const QString path = application("My Shop/Main Till.VAP");
    MainWindow form(testShell());
    // The path is split at its blanks, as an unquoted command line would pass it; startUp must
    // still reach the whole path.
    ASSERT_TRUE(form.startUp(path.split(' ')));
    EXPECT_EQ(testStore().path(), path);
    EXPECT_EQ(form.statusPanel(1)->text(), path);

    MainWindow other(testShell());
    // The path is cleared so that a failed open shows as no application open.
    testStore().clearPath();
    ASSERT_TRUE(other.startUp({ home.file("missing.VAP") }));
    EXPECT_FALSE(testStore().isOpen());
    // The load hook saw only the first window's path: the missing file never reached it.
    EXPECT_EQ(store.loaded, QStringList({ path })); // a missing file is not even tried
}

TEST_F(MainFormTest, CommandLineCodes)
{
    struct Case {
        QString parameter;
        int fiscalVersion;
        QString message;
        bool serviceMode;
    };
    const Case cases[] = {
        { "IPYRVQPJI07", 7, "FM Version Changed to: 07", false },
        { "IPYRVQPJIx", 0, "FM Version Changed to: x", false },
        { "VSETXK58FM12", 12, "FM Version Changed to: 12", true },
        { CommandLine::serviceCode(), 3, QString(), true },
        { CommandLine::translationCode(), 3, QString(), false },
    };
    for (const Case& c : cases) {
        // The state and the prompter are reset for each case, so service mode and messages from
        // one case cannot carry into the next.
        testShell().state().reset();
        prompter.clear();
        SettingsRecord stored; // the program's settings file the window loads
        // Version 3 is stored first, so cases that change nothing must read back 3.
        stored.setFiscalModuleVersion(3);
        ASSERT_TRUE(stored.save(QString()));
        MainWindow form(testShell());
        ASSERT_TRUE(form.startUp({ c.parameter }));
        EXPECT_EQ(testApp().settings().fiscalModuleVersion(), c.fiscalVersion)
            << c.parameter.toStdString();
        EXPECT_EQ(prompter.lastText(), c.message);
        EXPECT_EQ(testShell().state().serviceMode, c.serviceMode);
        EXPECT_EQ(shown(form, "M_CreateFilez"), c.serviceMode);
        EXPECT_EQ(shown(form, "M_AnalyzeBackup"), c.serviceMode);
        // Only cases that report a change are expected to write the new version to the stored
        // settings.
        if (!c.message.isEmpty()) {
            SettingsRecord saved;
            ASSERT_TRUE(saved.load(QString())); // written to the program's settings file
            EXPECT_EQ(saved.fiscalModuleVersion(), c.fiscalVersion);
        }
    }
}

TEST_F(MainFormTest, TitleMarkerSelectsTheProtocolVariant)
{
    // The $COV marker is removed from the title and turns on the protocol variant, which also sets
    // the protocol label.
    UiTextTable::instance().setText(0, "Dealer Tool $COV");
    MainWindow form(testShell());
    ASSERT_TRUE(form.startUp({}));
    EXPECT_EQ(form.windowTitle(), "Dealer Tool");
    EXPECT_TRUE(testShell().state().protocolVariant);
    EXPECT_EQ(form.protocolLabel()->text(), "Orvane - Protocol");
}

TEST_F(MainFormTest, DropOpensOnlyTheFirstApplicationFile)
{
    const QString first = application("first.vap");
    const QString second = application("second.VAP");
    MainWindow form(testShell());
    ASSERT_TRUE(form.startUp({}));
    // A file that is not an application is ignored and never reaches the load hook.
    form.dropFiles({ home.file("notes.txt") });
    EXPECT_TRUE(store.loaded.isEmpty());
    // Only the first of several dropped files is loaded; first.vap shows that a lower-case
    // extension is accepted.
    form.dropFiles({ first, second });
    EXPECT_EQ(store.loaded, QStringList({ first }));
    EXPECT_EQ(testStore().path(), first);
}

TEST_F(MainFormTest, LoginNumberIsAskedWithTheEntryDialog)
{
    ApplicationConfig config;
    // A dealer id on the application makes opening ask for that number.
    config.setDealerId(4711);
    const QString path = application("locked.VAP", config);
    MainWindow form(testShell());
    ASSERT_TRUE(form.startUp({}));

    struct Case {
        QString typed;
        bool ok; // OK rather than Cancel
        bool opens;
    };
    // The right number opens; a wrong one with OK shows one Wrong Password message; Cancel opens
    // nothing and shows no message.
    for (const Case& c : { Case { "4711", true, true }, Case { "4712", true, false },
             Case { "4711", false, false } }) {
        prompter.clear();
        QString caption;
        // The timer fires inside the password dialog's modal loop, while the loop variable c is
        // still alive, so capturing it by reference is valid.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<PasswordDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            caption = dialog->windowTitle();
            auto* edit = dialog->findChild<QLineEdit*>("E_entry");
            EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
            EXPECT_EQ(dialog->findChild<QLabel*>("L_password_575")->text(), "Password:");
            QTest::keyClicks(edit, c.typed);
            QTest::mouseClick(
                dialog->findChild<QPushButton*>(c.ok ? "B_ok_52" : "B_cancel_53"), Qt::LeftButton);
        });
        form.openApplication(path);
        // The dialog's caption is the path of the application being opened.
        EXPECT_EQ(caption, path);
        EXPECT_EQ(testStore().isOpen(), c.opens) << c.typed.toStdString();
        EXPECT_EQ(prompter.shown().size(), c.ok && !c.opens ? 1 : 0);
        if (c.ok && !c.opens) {
            EXPECT_EQ(prompter.lastCaption(), "Wrong Password");
        }
    }
}

TEST_F(MainFormTest, ClosingWritesPreferencesPositionAndRecentList)
{
    const QString path = application("shop.VAP");
    const QString attachment = home.file("support.zip");
    // An empty attachment file, which closing the window is expected to delete.
    QFile(attachment).open(QIODevice::WriteOnly);
    {
        MainWindow form(testShell());
        ASSERT_TRUE(form.startUp({}));
        form.show();
        form.openApplication(path);
        form.setSupportAttachment(attachment);
        // A preference changed in memory only; closing must write it, so ProgramPreferences::read
        // returns it.
        testApp().preferences().fontName = "Courier";
        ASSERT_TRUE(form.close());
        EXPECT_EQ(store.closed, 1); // the application was saved and closed
        EXPECT_FALSE(QFile::exists(attachment));
    }
    const ProgramPreferences read = ProgramPreferences::read();
    EXPECT_EQ(read.fontName, "Courier");
    EXPECT_TRUE(QFile::exists(home.file("tillwise.pos")));
    EXPECT_TRUE(QFile::exists(home.file("tillwise.HST")));
}

TEST_F(MainFormTest, LanAndWanExcludeEachOtherAndDisableDialling)
{
    MainWindow form(testShell());
    ASSERT_TRUE(form.startUp({}));
    // Turning LAN on disables dialling. WAN then turns LAN off, and a second WAN trigger turns WAN
    // off again. Each change reaches the stored settings, so both flags read back clear.
    form.menuItem("M_LAN")->trigger();
    EXPECT_TRUE(testApp().settings().hasFlag(SettingsRecord::Lan));
    EXPECT_TRUE(form.menuItem("M_LAN")->isChecked());
    EXPECT_FALSE(enabled(form, "M_dial_576"));
    form.menuItem("M_WAN")->trigger();
    EXPECT_FALSE(testApp().settings().hasFlag(SettingsRecord::Lan));
    EXPECT_TRUE(testApp().settings().hasFlag(SettingsRecord::Wan));
    form.menuItem("M_WAN")->trigger();
    EXPECT_FALSE(testApp().settings().hasFlag(SettingsRecord::Wan));
    SettingsRecord saved;
    ASSERT_TRUE(saved.load(QString()));
    EXPECT_EQ(saved.linkFlags() & (SettingsRecord::Lan | SettingsRecord::Wan), 0);
}
} // namespace

namespace {
TEST_F(MainFormTest, LanguageSelectorFollowsTheLanguageFolder)
{
    // Two languages in "lang": the selector lists them and a choice re-applies the menus.
    UiTextTable& texts = UiTextTable::instance();
    QDir(home.path()).mkpath("lang");
    // Text 5 is changed before the German file is saved and reset before the English one, so the
    // two files differ in the Load from Disk caption.
    texts.setText(5, "Von Platte laden");
    ASSERT_TRUE(testApp().languages().save(home.file("lang/deutsch.WVP")));
    texts.resetToEnglish();
    ASSERT_TRUE(testApp().languages().save(home.file("lang/english.WVP")));

    MainWindow form(testShell());
    ASSERT_TRUE(form.startUp({}));
    EXPECT_FALSE(form.languagePanel()->isHidden());
    EXPECT_TRUE(form.protocolLabel()->isHidden()); // not translation mode
    QStringList items;
    for (int i = 0; i < form.languageSelector()->count(); ++i)
        items.append(form.languageSelector()->itemText(i));
    items.sort();
    EXPECT_EQ(items, QStringList({ "deutsch", "english" }));
    EXPECT_EQ(form.languageSelector()->currentText(), "english");
    EXPECT_EQ(form.menuItem("M_loaddisk_5")->text(), "Load from D&isk");

    form.languageSelector()->setCurrentText("deutsch");
    // setCurrentText does not emit textActivated, which only user interaction sends, so the signal
    // is emitted by hand to run the window's handler.
    Q_EMIT form.languageSelector()->textActivated("deutsch");
    EXPECT_EQ(form.menuItem("M_loaddisk_5")->text(), "Von Platte laden");
    EXPECT_EQ(testApp().preferences().language, "deutsch");
}

TEST_F(MainFormTest, NoLoadableLanguageEndsStartUp)
{
    // The own language file exists but is damaged: "File Read Error" and no window.
    QFile file(home.file("tillwise.WVP"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The length is passed so that the embedded zero byte is written as well, making a 16-byte
    // file that cannot be read.
    file.write("WVP 2.00\0garbage", 16);
    file.close();
    MainWindow form(testShell());
    // startUp returns false, and a read error is shown instead of the window.
    EXPECT_FALSE(form.startUp({}));
    EXPECT_EQ(prompter.lastCaption(), "File Read Error");
}
} // namespace

namespace {
TEST_F(MainFormTest, SaveDialogAppendsTheExtensionAndAsksBeforeOverwriting)
{
    const QString shop = application("shop.VAP");
    MainWindow form(testShell());
    ASSERT_TRUE(form.startUp({}));
    form.openApplication(shop);
    QString seenFolder;
    QString seenTitle;
    QString typed;
    // The native file dialog is replaced by a chooser that records the title and folder, reports
    // filter index 2 and returns whatever typed holds.
    form.setSaveFileChooser(
        [&](const QString& title, const QString& folder, const QString&, int* index) {
            seenTitle = title;
            seenFolder = folder;
            *index = 2; // the user switched to the binary entry
            return typed;
        });
    const QString filter = "Text (*.csv)|*.csv|Binary (*.vrb)|*.vrb";

    typed = home.file("day");
    // With index 2 the second pair of the filter, the *.vrb pattern, is chosen, so the typed "day"
    // becomes "day.vrb".
    EXPECT_EQ(form.saveDialog("&Export Data", filter), home.file("day.vrb"));
    // The & of the caption is removed for the dialog title.
    EXPECT_EQ(seenTitle, "Export Data");
    EXPECT_EQ(seenFolder, home.path()); // folder of the most recent application
    EXPECT_TRUE(prompter.shown().isEmpty());

    // The chosen file now exists, so the next call asks before overwriting: No gives an empty
    // result, Yes gives the path.
    QFile(home.file("day.vrb")).open(QIODevice::WriteOnly);
    prompter.script({ Prompter::Answer::No });
    EXPECT_EQ(form.saveDialog("x", filter), QString());
    EXPECT_EQ(prompter.lastText(), "File Exists Overwrite?");
    EXPECT_EQ(prompter.lastCaption(), "File Error");
    prompter.script({ Prompter::Answer::Yes });
    EXPECT_EQ(form.saveDialog("x", filter), home.file("day.vrb"));

    // An empty return from the chooser counts as Cancel and yields an empty string.
    typed.clear(); // Cancel
    EXPECT_EQ(form.saveDialog("x", filter), QString());
}
} // namespace

namespace {
TEST_F(MainFormTest, AboutBoxShowsTheCompiledVersion)
{
    MainWindow form(testShell());
    ASSERT_TRUE(form.startUp({}));
    QString title;
    QString version;
    // The About box is modal and blocks the trigger call, so it is read and closed from this
    // timer.
    QTimer::singleShot(0, [&] {
        auto* about = qobject_cast<AboutDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(about, nullptr);
        title = about->windowTitle();
        version = about->findChild<QLabel*>("L_version")->text();
        // The notice is whole (the table cuts entries at 40 bytes) and a picture shows,
        // also without the program's .ICO file.
        EXPECT_TRUE(about->findChild<QLabel*>("L_copyr_58")->text().endsWith('.'));
        const QLabel* icon = about->findChild<QLabel*>("I_icon");
        EXPECT_TRUE(icon && !icon->pixmap().isNull());
        EXPECT_FALSE(about->windowIcon().isNull());
        QTest::mouseClick(about->findChild<QPushButton*>("B_ok_52"), Qt::LeftButton);
    });
    form.menuItem("M_about_17")->trigger();
    EXPECT_EQ(title, "About Tillwise");
    // The build number is the file version's last part, counted from the source tree's
    // history: never the product version's last "0".
    const QString build = VersionInfo::fileVersion().section('.', -1);
    // The build number must match the last dotted part of the file version and be a positive
    // number.
    EXPECT_EQ(VersionInfo::build(), build);
    EXPECT_GT(build.toInt(), 0);
    // The version label joins the build's version, the build number and a fixed second line.
    EXPECT_EQ(version,
        QStringLiteral("Version " TILLWISE_VERSION " Build: ") + build
            + "\n(Korva Version: 180209)");
}
} // namespace

TEST_F(MainFormTest, FileDialogsStartInTheFolderOfTheMostRecentApplication)
{
    MainWindow form(testShell());
    // With no recent applications, an empty proposal stays empty and a bare name is returned
    // unchanged.
    EXPECT_EQ(form.dialogStart(), QString());
    EXPECT_EQ(form.dialogStart("NEW"), QStringLiteral("NEW"));
    // Only the first recent entry counts: an empty proposal gives its folder, a bare name is
    // placed in that folder and an absolute path is kept as it is.
    form.recentApplications().setEntries({ "/shops/north/SHOP.vcc", "/shops/south/OLD.vcc" });
    const struct {
        QString proposed;
        QString start;
    } cases[] = {
        { "", "/shops/north" },
        { "NEW", "/shops/north/NEW" },
        { "/elsewhere/COPY.vcc", "/elsewhere/COPY.vcc" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(form.dialogStart(c.proposed), c.start) << qPrintable(c.proposed);
}
