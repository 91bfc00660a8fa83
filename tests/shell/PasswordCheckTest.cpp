/*
 * Checks PasswordCheck::run in its two modes. AfterLoading asks for a number, using the
 * application path as the caption, and compares it with the configured dealer id. EnterNumber asks
 * only when no application is open, and stores the answer as the dealer id. The question goes
 * through an injected Ask callback, whose nullopt answer means Cancel. The last test drives
 * ApplicationSession open and load through hooks and confirms that a failed check leaves no
 * application open.
 */
#include "shell/PasswordCheck.h"
#include "base/ApplicationPath.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "shell/ApplicationSession.h"
#include "shell/ShellState.h"

#include "ScriptedPrompter.h"
#include "TestContext.h"

#include <gtest/gtest.h>

using namespace tillwise::base;
using namespace tillwise::shell;

namespace {
using Mode = PasswordCheck::Mode;

// An entry dialog that answers from a script and records its captions.
struct FakeEntry {
    std::optional<QString> answer;
    QStringList captions;
    // The returned callback captures this, so the FakeEntry must outlive every use of it.
    PasswordCheck::Ask ask()
    {
        return [this](const QString& caption) {
            captions.append(caption);
            return answer;
        };
    }
};

class PasswordCheckTest : public ::testing::Test {
protected:
    // Setting a store path makes an application count as open, and the dealer id becomes the
    // number that AfterLoading expects.
    void openWithLogin(quint32 login)
    {
        testStore().setPath("/apps/shop.VAP");
        testShell().state().configuration().setDealerId(login);
    }
    ScriptedPrompter prompter;
    FakeEntry entry;
};

TEST_F(PasswordCheckTest, AfterLoadingComparesTheTypedNumber)
{
    struct Case {
        quint32 login;
        std::optional<QString> typed;
        bool passes;
        bool asked;
        bool refused; // a wrong number, not a Cancel
    };
    // A login of 0 passes without asking. Spaces around the answer are ignored. "abc" reads as 0
    // and so misses 4711. Cancel fails but is not reported as Refused.
    const Case cases[] = {
        { 0, std::nullopt, true, false, false }, { 4711, QString("4711"), true, true, false },
        { 4711, QString(" 4711 "), true, true, false },
        { 4711, QString("4712"), false, true, true },
        { 4711, QString("abc"), false, true, true }, // not a number reads as 0
        { 4711, std::nullopt, false, true, false }, // Cancel
    };
    for (const Case& c : cases) {
        // The fixture members persist across the loop, so the prompter and the captions are
        // cleared for each case.
        prompter.clear();
        entry.captions.clear();
        openWithLogin(c.login);
        entry.answer = c.typed;
        const tillwise::Status checked
            = PasswordCheck::run(testShell().state(), Mode::AfterLoading, entry.ask());
        EXPECT_EQ(checked.ok(), c.passes);
        EXPECT_EQ(!entry.captions.isEmpty(), c.asked);
        if (c.asked) {
            EXPECT_EQ(entry.captions.first(), "/apps/shop.VAP");
        }
        EXPECT_TRUE(prompter.shown().isEmpty()); // the caller shows the refusal
        if (!c.passes) {
            // Only a wrong number is Refused, carrying WrongPassword and the application path as
            // its text.
            EXPECT_EQ(checked.error().kind == tillwise::ErrorKind::Refused, c.refused);
            if (c.refused) {
                EXPECT_EQ(checked.error().code, TextId::WrongPassword);
                EXPECT_EQ(checked.error().text, "/apps/shop.VAP");
            }
        }
    }
}

// With no application open, the check fails without asking at all.
TEST_F(PasswordCheckTest, AfterLoadingFailsWithoutApplication)
{
    entry.answer = QString("1");
    EXPECT_FALSE(PasswordCheck::run(testShell().state(), Mode::AfterLoading, entry.ask()));
    EXPECT_TRUE(entry.captions.isEmpty());
}

TEST_F(PasswordCheckTest, EnterNumberStoresTheLoginOnlyWithoutApplication)
{
    entry.answer = QString("1234");
    // With no application open, EnterNumber asks under the program title and stores 1234 as the
    // dealer id.
    ASSERT_TRUE(PasswordCheck::run(testShell().state(), Mode::EnterNumber, entry.ask()));
    EXPECT_EQ(entry.captions, QStringList({ uiCaption(TextId::ProgramTitle) }));
    EXPECT_EQ(testShell().state().configuration().dealerId(), 1234u);

    entry.answer.reset();
    EXPECT_FALSE(PasswordCheck::run(testShell().state(), Mode::EnterNumber, entry.ask()));

    // Once an application is open, EnterNumber passes without asking.
    openWithLogin(9);
    entry.captions.clear();
    EXPECT_TRUE(PasswordCheck::run(testShell().state(), Mode::EnterNumber, entry.ask()));
    EXPECT_TRUE(entry.captions.isEmpty());
}

TEST_F(PasswordCheckTest, FailedChecksLeaveNoApplicationOpen)
{
    int closed = 0;
    // The counter records how often the open application is saved and closed.
    testShell().session().hooks().saveAndClose = [&] { ++closed; };
    testShell().session().hooks().load = [this](const QString& path) {
        openWithLogin(55);
        testStore().setPath(path);
        return tillwise::Status::success();
    };
    entry.answer = QString("55");
    EXPECT_TRUE(testShell().session().open("/a.VAP", entry.ask()));
    EXPECT_EQ(testStore().path(), "/a.VAP");

    entry.answer = QString("54");
    // Opening /b first saves and closes /a. The new load then sets the login to 55, the answer 54
    // fails, and no application stays open.
    EXPECT_FALSE(testShell().session().open("/b.VAP", entry.ask()));
    EXPECT_EQ(closed, 1); // the first application was saved and closed
    EXPECT_FALSE(testShell().state().applicationOpen());

    testShell().session().hooks().load = [](const QString&) {
        testStore().setPath("locked");
        return tillwise::Status::success();
    };
    // This load succeeds but leaves the login at 55, so the answer 54 fails again.
    EXPECT_FALSE(testShell().session().load("/c.vcc", entry.ask()));
    EXPECT_FALSE(testShell().state().applicationOpen());

    testShell().session().hooks().load
        = [](const QString&) { return tillwise::Status(tillwise::Error {}); };
    EXPECT_FALSE(testShell().session().load("/d.VAP", entry.ask()));
    EXPECT_FALSE(testShell().state().applicationOpen());
}
} // namespace
