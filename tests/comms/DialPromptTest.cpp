/*
 * Tests DialPrompt::run against scripted hooks: when the phone number is asked for, depending on
 * menu use, link flags and a connected modem; that over-long entries are refused and Cancel stops;
 * and that the menu offers to hang up a connected modem first. Entry supplies the hooks, answering
 * the number entry from a list and counting hang-ups and saves, while the stored number and the
 * messages shown are read back from the settings and the scripted prompter.
 */
#include "comms/DialPrompt.h"
#include "base/SettingsRecord.h"

#include "ScriptedPrompter.h"
#include "TestApp.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace tillwise::base;
using namespace tillwise::comms;

namespace {

// Answers the number entry from a list; an empty optional is Cancel.
struct Entry {
    // Taken from the front, one per question; once the list is empty, askNumber answers Cancel.
    QList<std::optional<QString>> answers;
    // Each number the entry was opened with, in order.
    QStringList shownNumbers;
    int hangUps = 0;
    int saves = 0;

    DialPrompt::Hooks hooks()
    {
        DialPrompt::Hooks h;
        h.askNumber
            = [this](const QString& caption, const QString& number) -> std::optional<QString> {
            // Every number entry must be captioned Dial.
            EXPECT_EQ(caption, QStringLiteral("Dial"));
            shownNumbers.append(number);
            return answers.isEmpty() ? std::nullopt : answers.takeFirst();
        };
        h.hangUp = [this] { ++hangUps; };
        // Counts the save and always reports success.
        h.saveSettings = [this] { return ++saves > 0; };
        return h;
    }
};

} // namespace

TEST(DialPrompt, WhenTheNumberIsAsked)
{
    struct Case {
        const char* name;
        std::uint16_t flags;
        bool menu;
        bool connected;
        bool asked;
    };
    // A LAN link is never asked, even from the menu with prompting set; a job asks only with
    // DialPrompting and no connected modem; the menu asks whatever the flags.
    const Case cases[] = {
        { "network link", SettingsRecord::Lan | SettingsRecord::DialPrompting, true, false, false },
        { "job without dial prompting", 0, false, false, false },
        { "job with dial prompting", SettingsRecord::DialPrompting, false, false, true },
        { "job with a connected modem", SettingsRecord::DialPrompting, false, true, false },
        { "menu Dial always asks", 0, true, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompter prompter;
        SettingsRecord settings;
        settings.setLinkFlags(c.flags);
        settings.setPhoneNumber("0301234");
        Entry entry;
        entry.answers = { QStringLiteral("0309999") };
        // run returns true in every case, whether it asked or not.
        EXPECT_TRUE(
            DialPrompt::run(c.menu, settings, c.connected, testApp().prompter(), entry.hooks()));
        EXPECT_EQ(entry.shownNumbers.size(), c.asked ? 1 : 0);
        if (c.asked) {
            // The stored number is offered, the answer replaces it, and the settings are saved
            // once.
            EXPECT_EQ(entry.shownNumbers.first(), QStringLiteral("0301234"));
            EXPECT_EQ(settings.phoneNumber(), QByteArray("0309999"));
            EXPECT_EQ(entry.saves, 1);
        }
    }
}

TEST(DialPrompt, TwentyCharactersAreRefusedAndCancelStops)
{
    ScriptedPrompter prompter;
    SettingsRecord settings;
    Entry entry;
    // A 20-character answer is refused, the empty string is not Cancel and does not end the entry,
    // and the 19-character answer is the one stored.
    entry.answers = { QString(20, QLatin1Char('1')), QString(), QString(19, QLatin1Char('2')) };
    EXPECT_TRUE(DialPrompt::run(true, settings, false, testApp().prompter(), entry.hooks()));
    // Two messages come up before the accepted answer, the last of them Entry Error.
    ASSERT_EQ(prompter.shown().size(), 2);
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Entry Error"));
    EXPECT_EQ(settings.phoneNumber(), QByteArray(19, '2'));

    Entry cancelled;
    // With no answers the first question is cancelled: run returns false and nothing is saved.
    EXPECT_FALSE(DialPrompt::run(true, settings, false, testApp().prompter(), cancelled.hooks()));
    EXPECT_EQ(cancelled.saves, 0);
}

TEST(DialPrompt, MenuDialOffersToHangUpFirst)
{
    // One settings record serves both blocks, so 555 is stored over whatever the first block left.
    SettingsRecord settings;
    {
        ScriptedPrompter prompter;
        // Refusing the hang-up ends run with false before any hang-up or number entry.
        prompter.script({ Prompter::Answer::No });
        Entry entry;
        EXPECT_FALSE(DialPrompt::run(true, settings, true, testApp().prompter(), entry.hooks()));
        EXPECT_EQ(prompter.lastCaption(), QStringLiteral("Command"));
        EXPECT_EQ(prompter.lastText(), QStringLiteral("Hang Up"));
        EXPECT_EQ(entry.hangUps, 0);
        EXPECT_TRUE(entry.shownNumbers.isEmpty());
    }
    {
        ScriptedPrompter prompter;
        // Accepting hangs up once and then goes on to the number entry.
        prompter.script({ Prompter::Answer::Yes });
        Entry entry;
        entry.answers = { QStringLiteral("555") };
        EXPECT_TRUE(DialPrompt::run(true, settings, true, testApp().prompter(), entry.hooks()));
        EXPECT_EQ(entry.hangUps, 1);
        EXPECT_EQ(settings.phoneNumber(), QByteArray("555"));
    }
}
