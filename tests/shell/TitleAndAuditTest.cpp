/*
 * Checks TitleText::fromText, which cuts a "$COV" marker from a title and picks the protocol label
 * by it. Also checks AuditLog, which formats tab-separated, timestamped lines and appends them to
 * a file in the home directory only when its flag allows. enabled() follows UI text 46. A last
 * test checks that MainCommands removes only the handlers still tagged with a given owner.
 */
#include "base/AuditLog.h"
#include "base/UiTextTable.h"
#include "shell/TitleText.h"

#include "TestContext.h"
#include "TestHome.h"

#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace tillwise::base;
using namespace tillwise::shell;

namespace {
struct TitleCase {
    QString text;
    QString title;
    bool variant;
};

TEST(TitleText, ProtocolMarkerIsCutAndSelectsTheVariant)
{
    // The text is trimmed, and only the first "$" is examined. What follows it must be exactly
    // "COV" in upper case; anything else leaves the text whole and selects the other label.
    const TitleCase cases[] = {
        { "Varenta Programming Utility", "Varenta Programming Utility", false },
        { "Varenta Programming Utility $COV", "Varenta Programming Utility", true },
        { "  Tool$COV  ", "Tool", true },
        { "Tool $CO", "Tool $CO", false }, // fewer than three characters after "$"
        { "Price $5 $COV", "Price $5 $COV", false }, // only the first "$" is looked at
        { "Tool $cov", "Tool $cov", false },
        { "", "", false },
    };
    for (const TitleCase& c : cases) {
        const TitleText t = TitleText::fromText(c.text);
        EXPECT_EQ(t.title, c.title) << c.text.toStdString();
        EXPECT_EQ(t.protocolVariant, c.variant) << c.text.toStdString();
        EXPECT_EQ(t.protocolLabel, c.variant ? "Orvane - Protocol" : "Korva - Protocol");
    }
}

TEST(AuditLog, LinesAreWrittenOnlyWithTheMarker)
{
    TestHome home;
    // A fixed UTC time makes the line exact: date with slashes, time, a tab, the text and a
    // newline.
    const QDateTime at(QDate(2024, 3, 7), QTime(9, 5, 1), Qt::UTC);
    EXPECT_EQ(AuditLog::line("Install application!", at),
        QByteArray("2024/03/07 09:05:01\tInstall application!\n"));

    // With the flag false, nothing is written and the file is not even created.
    AuditLog::appendAt("not written", at, false);
    EXPECT_FALSE(QFile::exists(AuditLog::path()));

    AuditLog::appendAt("Backup configuration file", at, true);
    // The second call appends rather than overwrites, one hour later.
    AuditLog::appendAt("Resore backup file", at.addSecs(3600), true);
    QFile file(AuditLog::path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(),
        QByteArray("2024/03/07 09:05:01\tBackup configuration file\n"
                   "2024/03/07 10:05:01\tResore backup file\n"));
    EXPECT_EQ(QFileInfo(AuditLog::path()).path(), home.path());
}

// The log is enabled only when text 46 equals "mirte" exactly; a trailing space is enough to
// disable it.
TEST(AuditLog, MarkerIsTextFortySixExactly)
{
    UiTextTable& table = UiTextTable::instance();
    const QByteArray before = table.text(46);
    table.setText(46, "mirte");
    EXPECT_TRUE(AuditLog::enabled());
    table.setText(46, "mirte ");
    EXPECT_FALSE(AuditLog::enabled());
    // The original text is put back so that later tests see the table unchanged.
    table.setText(46, before);
    EXPECT_FALSE(AuditLog::enabled());
}
} // namespace

#include "shell/MainCommands.h"

namespace {
// A handler is removed by removeOwnedBy only while it still carries the owner's tag. Setting "T_b"
// again without an owner took it over, so it survives.
TEST(MainCommands, OwnersTakeBackOnlyTheHandlersStillTheirs)
{
    MainCommands& commands = testShell().commands();
    int mine = 0;
    int theirs = 0;
    // Only the address of this variable is used, as an identity tag.
    const int owner = 0;
    commands.set(
        "T_a", [&] { ++mine; }, &owner);
    commands.set(
        "T_b", [&] { ++mine; }, &owner);
    commands.set("T_b", [&] { ++theirs; }); // another module wires its own command
    commands.removeOwnedBy(&owner);
    EXPECT_FALSE(commands.has("T_a"));
    ASSERT_TRUE(commands.run("T_b"));
    EXPECT_EQ(theirs, 1);
    EXPECT_EQ(mine, 0);
    EXPECT_FALSE(commands.run("T_a"));
    // The commands belong to the shared shell, so the surviving handler is removed by hand.
    commands.remove("T_b");
}
} // namespace
