/*
 * Tests TransferPreamble by giving it step lambdas that write their names into a log and return
 * scripted answers. Each table case checks both the bool from run or refreshCrInfo and the whole
 * log, so the order of the steps and the point where a refusal stops the run are both checked. The
 * DialGateTest cases call the static dialGate with real settings flags. Message boxes go through a
 * ScriptedPrompter, and number entry goes through an AskNumber lambda that takes its answers from
 * a queue.
 */
#include "shell/ui/TransferPreamble.h"
#include "base/SettingsRecord.h"
#include "base/ui/PasswordDialog.h"
#include "comms/JobErrors.h"
#include "comms/RegisterInformation.h"
#include "shell/ShellState.h"

#include "ScriptedPrompter.h"
#include "TestContext.h"
#include "TestHome.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tillwise::base;
using namespace tillwise;
using namespace tillwise::comms;
using namespace tillwise::shell;

namespace {
using IR = TransferPreamble::InterfaceResult;

// Steps that log their names and answer as the case says.
struct Recorder {
    // Names go in the order the steps are called. The tests compare the whole list, so an extra,
    // missing or reordered step fails the case.
    QStringList log;
    // These are the answers the steps give. The defaults let every step pass, and each case's
    // setup changes only the answer it tests.
    IR interface = IR::Confirmed;
    bool ip = true, password = true, choice = true, dial = true, beforeDial = true,
         infoFirst = true;
    bool showAccepts = true;
    // A default-constructed Status makes the preamble go on to show, as the "all pass" case
    // expects. The TimeOut and InformationRejected errors send it elsewhere.
    Status infoResult;
    RegisterInformation info;

    // Each lambda captures this, so the Recorder must outlive the returned preamble. The tests
    // keep it alive by calling run or refreshCrInfo while r is still in scope.
    TransferPreamble preamble()
    {
        TransferPreamble::Steps s;
        s.hidePanel = [this] { log << QStringLiteral("hide"); };
        // The change flag is the second field of Command, which is set in the final run of the
        // first test.
        s.interfaceDialog = [this](bool change) {
            log << (change ? QStringLiteral("interface(change)") : QStringLiteral("interface"));
            return interface;
        };
        // The mode reaches the log as a number; the cases expect "ip3" and "password0".
        s.configureIp = [this](int mode) {
            log << QStringLiteral("ip%1").arg(mode);
            return ip;
        };
        s.passwordCheck = [this](int mode) {
            log << QStringLiteral("password%1").arg(mode);
            return password;
        };
        s.registerChoice = [this](int id) {
            log << QStringLiteral("choice%1").arg(id);
            return choice;
        };
        s.dialGate = [this](bool prompt) {
            log << (prompt ? QStringLiteral("dial(prompt)") : QStringLiteral("dial"));
            return dial;
        };
        s.readInfo = [this] {
            log << QStringLiteral("info");
            // The info pointer refers to a member, so it stays valid as long as the Recorder does.
            return TransferPreamble::InfoRead { infoResult, &info };
        };
        s.showInfo = [this](const RegisterInformation&) {
            log << QStringLiteral("show");
            return showAccepts;
        };
        s.showTooOld = [this] { log << QStringLiteral("tooOld"); };
        // This one is not logged. It only decides whether "info" and "show" (or "tooOld") appear
        // before "choice".
        s.informationBeforeTransfers = [this] { return infoFirst; };
        return TransferPreamble(std::move(s));
    }

    // The third field marks a memory job. Its file step logs "file" and returns beforeDial. In the
    // expected logs it runs after "password0" and before "dial", and returning false stops the run
    // there.
    TransferPreamble::Command memoryCommand(int id)
    {
        return { id, false, true, [this] {
                    log << QStringLiteral("file");
                    return beforeDial;
                } };
    }
};
} // namespace

// Besides showing where a refusal stops, the cases show that memory jobs start without "hide" and
// add "password0" and "file". A skipped interface inserts "ip3" only for memory jobs.
TEST(TransferPreambleTest, StepsRunInOrderAndTheFirstRefusalAbandons)
{
    const struct {
        const char* name;
        std::function<void(Recorder&)> setup;
        bool memory;
        bool result;
        QStringList log;
    } cases[] = {
        { "all pass", [](Recorder&) {}, false, true,
            { "hide", "interface", "info", "show", "choice21", "dial" } },
        { "no info read", [](Recorder& r) { r.infoFirst = false; }, false, true,
            { "hide", "interface", "choice21", "dial" } },
        { "interface cancelled", [](Recorder& r) { r.interface = IR::Cancelled; }, false, false,
            { "hide", "interface" } },
        { "interface skipped", [](Recorder& r) { r.interface = IR::Skipped; }, false, true,
            { "hide", "interface", "info", "show", "choice21", "dial" } },
        { "info failed",
            [](Recorder& r) {
                // A TimeOut from readInfo ends the run with false after a second "hide", which
                // hides the panel again on the way out.
                r.infoResult = Status(Error { {}, JobErrors::TimeOut });
            },
            false, false, { "hide", "interface", "info", "hide" } },
        { "update declined", [](Recorder& r) { r.showAccepts = false; }, false, false,
            { "hide", "interface", "info", "show" } },
        { "too old still goes on",
            [](Recorder& r) {
                // InformationRejected shows "tooOld" instead of "show" and, unlike other errors,
                // lets the run continue to the choice and dial.
                r.infoResult = Status(Error { {}, JobErrors::InformationRejected });
            },
            false, true, { "hide", "interface", "info", "tooOld", "choice21", "dial" } },
        { "choice cancelled", [](Recorder& r) { r.choice = false; }, false, false,
            { "hide", "interface", "info", "show", "choice21" } },
        { "dial refused", [](Recorder& r) { r.dial = false; }, false, false,
            { "hide", "interface", "info", "show", "choice21", "dial" } },
        { "memory job", [](Recorder& r) { r.infoFirst = false; }, true, true,
            { "interface", "choice21", "password0", "file", "dial" } },
        { "memory job, skipped interface",
            [](Recorder& r) {
                r.infoFirst = false;
                r.interface = IR::Skipped;
            },
            true, true, { "interface", "ip3", "choice21", "password0", "file", "dial" } },
        { "memory job, IP step cancelled",
            [](Recorder& r) {
                // infoFirst stays true here, yet the log stops at "ip3". The IP step comes before
                // the information read, so its refusal ends the run first.
                r.interface = IR::Skipped;
                r.ip = false;
            },
            true, false, { "interface", "ip3" } },
        { "memory job, no file",
            [](Recorder& r) {
                r.infoFirst = false;
                r.beforeDial = false;
            },
            true, false, { "interface", "choice21", "password0", "file" } },
    };
    // Every case gets a fresh Recorder so logs and answers never carry over between cases.
    for (const auto& c : cases) {
        Recorder r;
        c.setup(r);
        // The ordinary command has id 21, no change flag, no memory job and an empty file step.
        const TransferPreamble::Command command
            = c.memory ? r.memoryCommand(21) : TransferPreamble::Command { 21, false, false, {} };
        EXPECT_EQ(r.preamble().run(command), c.result) << c.name;
        EXPECT_EQ(r.log, c.log) << c.name;
    }

    // This is a change command (second field true) with id 20. The log shows "interface(change)"
    // and "choice20".
    Recorder changes;
    changes.infoFirst = false;
    EXPECT_TRUE(changes.preamble().run({ 20, true, false, {} }));
    EXPECT_EQ(changes.log, (QStringList { "hide", "interface(change)", "choice20", "dial" }));
}

// With ask false, only the read and its result run. With ask true, interface, "password0" and dial
// come first. A skipped interface adds no "ip" step here, and any refusal ends with "hide".
TEST(TransferPreambleTest, RefreshCrInfoAsksFirstOnlyWhenTold)
{
    const struct {
        const char* name;
        bool ask;
        std::function<void(Recorder&)> setup;
        bool result;
        QStringList log;
    } cases[] = {
        { "automatic read", false, [](Recorder&) {}, true, { "info", "show" } },
        { "menu command", true, [](Recorder&) {}, true,
            { "interface", "password0", "dial", "info", "show" } },
        { "menu, interface cancelled", true, [](Recorder& r) { r.interface = IR::Cancelled; },
            false, { "interface", "hide" } },
        { "menu, skipped interface", true, [](Recorder& r) { r.interface = IR::Skipped; }, true,
            { "interface", "password0", "dial", "info", "show" } },
        { "menu, no password", true, [](Recorder& r) { r.password = false; }, false,
            { "interface", "password0", "hide" } },
        { "menu, dial refused", true, [](Recorder& r) { r.dial = false; }, false,
            { "interface", "password0", "dial", "hide" } },
        { "too old", false,
            [](Recorder& r) {
                r.infoResult = Status(Error { {}, JobErrors::InformationRejected });
            },
            true, { "info", "tooOld" } },
        { "time out", false,
            [](Recorder& r) {
                r.infoResult = Status(Error { {}, JobErrors::TimeOut });
            },
            false, { "info", "hide" } },
    };
    for (const auto& c : cases) {
        Recorder r;
        c.setup(r);
        EXPECT_EQ(r.preamble().refreshCrInfo(c.ask), c.result) << c.name;
        EXPECT_EQ(r.log, c.log) << c.name;
    }
}

// asked records every number request as "caption|number". typed is a queue of entries, and an
// empty queue returns nullopt, which is how a cancelled entry looks to dialGate.
class DialGateTest : public ::testing::Test {
protected:
    TestHome home;
    ScriptedPrompter prompter;
    QStringList asked;
    QStringList typed;
    TransferPreamble::AskNumber ask()
    {
        return [this](const QString& caption, const QString& number) -> std::optional<QString> {
            asked << caption + QLatin1Char('|') + number;
            if (typed.isEmpty())
                return std::nullopt;
            return typed.takeFirst();
        };
    }
};

// With the Lan flag set, dialGate returns true for both prompt values without asking, even though
// DialPrompting is on.
TEST_F(DialGateTest, NetworkLinksNeverDial)
{
    testApp().settings().setFlag(SettingsRecord::Lan, true);
    testApp().settings().setFlag(SettingsRecord::DialPrompting, true);
    EXPECT_TRUE(TransferPreamble::dialGate(testShell(), false, nullptr, {}, ask()));
    EXPECT_TRUE(TransferPreamble::dialGate(testShell(), true, nullptr, {}, ask()));
    EXPECT_TRUE(asked.isEmpty());
}

// The first entry has 20 characters and is refused with an "Entry Error" message, so the number is
// asked again. The 19-character entry is accepted, stored in the settings and saved to the
// settings file.
TEST_F(DialGateTest, DialPromptingAsksForTheNumberAndRefusesTwentyCharacters)
{
    SettingsRecord& settings = testApp().settings();
    settings.setFlag(SettingsRecord::DialPrompting, true);
    settings.setPhoneNumber("0301234");
    typed = { QStringLiteral("12345678901234567890"), QStringLiteral("1234567890123456789") };
    EXPECT_TRUE(TransferPreamble::dialGate(testShell(), false, nullptr, {}, ask()));
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.first(), QStringLiteral("Dial|0301234"));
    EXPECT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Entry Error"));
    EXPECT_EQ(settings.phoneNumber(), QByteArray("1234567890123456789"));
    EXPECT_TRUE(QFileInfo::exists(SettingsRecord::savePath(QString())));

    // A connected modem needs no number before a job; Cancel of the entry fails.
    testShell().state().dialConnected = true;
    asked.clear();
    EXPECT_TRUE(TransferPreamble::dialGate(testShell(), false, nullptr, {}, ask()));
    EXPECT_TRUE(asked.isEmpty());
    testShell().state().dialConnected = false;
    EXPECT_FALSE(TransferPreamble::dialGate(testShell(), false, nullptr, {}, ask()));
}

// No AskNumber is passed, so dialGate opens the real PasswordDialog. The zero-delay timer fires
// inside the dialog's modal loop, reads the echo mode and text, types a new number and presses OK
// by its object name.
TEST_F(DialGateTest, TheEntryDialogShowsTheStoredNumberInClear)
{
    testApp().settings().setPhoneNumber("555");
    QLineEdit::EchoMode mode = QLineEdit::Password;
    QString shown;
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<PasswordDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(form);
        auto* edit = form->findChild<QLineEdit*>(QStringLiteral("E_entry"));
        mode = edit->echoMode();
        shown = edit->text();
        edit->setText(QStringLiteral("0049"));
        form->findChild<QPushButton*>(QStringLiteral("B_ok_52"))->click();
    });
    EXPECT_TRUE(TransferPreamble::dialGate(testShell(), true, nullptr, {}));
    EXPECT_EQ(mode, QLineEdit::Normal);
    EXPECT_EQ(shown, QStringLiteral("555"));
    EXPECT_EQ(testApp().settings().phoneNumber(), QByteArray("0049"));
}

// With prompt true and a modem connected, a "Command" question comes first. No returns false
// without hanging up. Yes calls the hang-up callback once and then asks for the number.
TEST_F(DialGateTest, DialCommandOffersToHangUpAConnectedModemFirst)
{
    testShell().state().dialConnected = true;
    int hangUps = 0;
    prompter.script({ Prompter::Answer::No });
    EXPECT_FALSE(TransferPreamble::dialGate(
        testShell(), true, nullptr, [&] { ++hangUps; }, ask()));
    EXPECT_EQ(hangUps, 0);
    EXPECT_EQ(prompter.lastCaption(), QStringLiteral("Command"));

    prompter.script({ Prompter::Answer::Yes });
    typed = { QStringLiteral("77") };
    EXPECT_TRUE(TransferPreamble::dialGate(
        testShell(), true, nullptr, [&] { ++hangUps; }, ask()));
    EXPECT_EQ(hangUps, 1);
    EXPECT_EQ(asked.size(), 1);
}
