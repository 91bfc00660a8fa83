// `options`: listing, finding and changing parameters and options of an application
// without the window, with the window's rules and change-list entry.
#include "OptionsCommand.h"
#include "CliRun.h"
#include "NewCommand.h"
#include "TestContext.h"

#include "store/ApplicationConfig.h"
#include "store/ApplicationStore.h"
#include "store/ContainerArchive.h"
#include "store/HeaderFile.h"

#include "TestFiles.h"
#include "TestHome.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace tillwise;
using namespace tillwise::store;

namespace {

// Reads one entry of the container by its extension. An entry that cannot be read comes back
// empty, just like an empty entry.
QByteArray containerEntry(const QString& path, const char* extension)
{
    const auto entry = ContainerArchive::readApplicationEntry(path, QString::fromLatin1(extension));
    return entry.ok() ? *entry : QByteArray();
}

// Skips the header magic of the .VAP entry and parses the config record that follows. The
// dereference expects the entry to parse.
ApplicationConfig containerConfig(const QString& path)
{
    return *ApplicationConfig::fromBytes(
        containerEntry(path, ".VAP").mid(HeaderFile::MagicSize, ApplicationConfig::Size));
}

// Each test gets a fresh home folder, where newContainer creates a container through NewCommand
// with any extra options.
class OptionsCli : public ::testing::Test {
protected:
    QString newContainer(const QString& name, const QStringList& extra = {})
    {
        const QString path = m_home.file(name);
        const CliRun created = run<NewCommand>(QStringList { path } + extra);
        EXPECT_EQ(created.status, 0) << created.err.toStdString();
        return path;
    }
    TestHome m_home;
};

TEST_F(OptionsCli, ListsEveryEntryOrThoseFound)
{
    const QString path = newContainer("SHOP.vcc");
    const ApplicationConfig config = containerConfig(path);
    const CliRun all = run<OptionsCommand>({ path });
    ASSERT_EQ(all.status, 0) << all.err.toStdString();
    const QStringList lines = all.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Two heading lines, one line per parameter 1 to 256 and one per option 1 to 1024. Parameter n
    // sits at index n, and the Options heading at 257.
    ASSERT_EQ(lines.size(), 2 + 256 + 1024);
    EXPECT_EQ(lines[0], QStringLiteral("Parameters"));
    EXPECT_EQ(lines[59].simplified(),
        QStringLiteral("59 - Decimals Base Currency %1").arg(config.parameter(59)));
    EXPECT_EQ(lines[224].simplified(), QStringLiteral("224 - %1").arg(config.parameter(224)));
    EXPECT_EQ(lines[257], QStringLiteral("Options"));
    // The last option has no name, so its line trims down to its number.
    EXPECT_EQ(lines.last().trimmed(), QStringLiteral("1024"));

    // --find matches case-insensitively and keeps both headings. The four hits before the Options
    // heading are all parameters.
    const CliRun found = run<OptionsCommand>({ path, "--find", "JOURNAL" });
    ASSERT_EQ(found.status, 0);
    const QStringList hits = found.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(hits[0], QStringLiteral("Parameters"));
    EXPECT_TRUE(hits[1].trimmed().startsWith(QStringLiteral("13 - Type Journal Printer")));
    EXPECT_EQ(hits[5], QStringLiteral("Options"));
    for (const QString& line : hits.mid(1)) {
        if (line != QStringLiteral("Options")) {
            EXPECT_TRUE(line.contains(QStringLiteral("journal"), Qt::CaseInsensitive))
                << line.toStdString();
        }
    }
    // Listing writes nothing.
    EXPECT_TRUE(containerEntry(path, ".VUP").isEmpty());
    // The command leaves the shared store closed after it.
    EXPECT_FALSE(testStore().isOpen());
}

TEST_F(OptionsCli, ChangesAreStoredAndEnteredInTheChangeList)
{
    const QString path = newContainer("SHOP.vcc");
    const ApplicationConfig before = containerConfig(path);
    ASSERT_FALSE(before.option(105));

    // A parameter is kept in one byte, so 300 is stored as 300 - 256 = 44. A value with no digits,
    // like abc, is accepted and stored as 0.
    const CliRun changed
        = run<OptionsCommand>({ path, "--set", "105=1", "--param", "59=300", "--param", "91=abc" });
    ASSERT_EQ(changed.status, 0) << changed.err.toStdString();
    EXPECT_TRUE(changed.out.contains(QStringLiteral("105 - Round Total Sales")));
    EXPECT_TRUE(changed.out.contains(
        QRegularExpression(QStringLiteral("59 - Decimals Base Currency +44\n"))))
        << changed.out.toStdString();
    ApplicationConfig after = containerConfig(path);
    EXPECT_TRUE(after.option(105));
    EXPECT_EQ(after.parameter(59), 44);
    EXPECT_EQ(after.parameter(91), 0);
    // Undoing the three changes must give back the original record byte for byte, which shows
    // nothing else was written.
    after.setOption(105, false);
    after.setParameter(59, before.parameter(59));
    after.setParameter(91, before.parameter(91));
    EXPECT_EQ(after.toBytes(), before.toBytes()); // nothing else changed
    // The change list gets one entry line.
    EXPECT_EQ(containerEntry(path, ".VUP"), QByteArray("254\r\n"));
    EXPECT_FALSE(testStore().isOpen());
    // The container rewritten by the command still passes inspection.
    EXPECT_TRUE(ContainerArchive::inspect(path).ok());

    // Setting what is already stored writes nothing.
    const QString same = newContainer("SAME.vcc");
    const ApplicationConfig stored = containerConfig(same);
    // Option 2 set to its own value, and parameter 59 set to its value + 256, both equal what is
    // stored once the parameter wraps to a byte. Neither counts as a change, so no change list is
    // written.
    const CliRun unchanged
        = run<OptionsCommand>({ same, "--set", QStringLiteral("2=%1").arg(int(stored.option(2))),
            "--param", QStringLiteral("59=%1").arg(stored.parameter(59) + 256) });
    ASSERT_EQ(unchanged.status, 0) << unchanged.err.toStdString();
    EXPECT_TRUE(containerEntry(same, ".VUP").isEmpty());
}

TEST_F(OptionsCli, RefusesBadArgumentsAndLockedEntries)
{
    const QString path = newContainer("SHOP.vcc");
    struct Case {
        QStringList arguments;
        int status;
        const char* message;
    };
    // An option value must be 0 or 1, an option number 1 to 1024, and a parameter number at most
    // 256. A --param needs an =, --find needs a word, and the path must name a container. Argument
    // errors give status 2, while a missing file gives 1 with any message.
    const Case cases[] = {
        { { path, "--set", "105=2" }, 2, "Bad --set value" },
        { { path, "--set", "0=1" }, 2, "Bad --set value" },
        { { path, "--set", "1025=1" }, 2, "Bad --set value" },
        { { path, "--param", "257=1" }, 2, "Bad --param value" },
        { { path, "--param", "59" }, 2, "Bad --param value" },
        { { path, "--find" }, 2, "Usage" },
        { { m_home.file("SHOP.txt") }, 2, "Usage" },
        { { m_home.file("MISSING.vcc") }, 1, "" },
    };
    for (const Case& c : cases) {
        const CliRun result = run<OptionsCommand>(c.arguments);
        EXPECT_EQ(result.status, c.status) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(result.err.contains(QString::fromLatin1(c.message)))
            << result.err.toStdString();
    }

    // Country 101 locks some entries. A call that touches a locked option is refused whole, so 106
    // is not written either, and the .VAP and change list stay as they were.
    const QString sweden = newContainer("SWEDEN.vcc", { "--country", "101" });
    const QByteArray vap = containerEntry(sweden, ".VAP");
    const CliRun locked = run<OptionsCommand>({ sweden, "--set", "106=1", "--set", "108=0" });
    EXPECT_EQ(locked.status, 1);
    EXPECT_TRUE(locked.err.contains(QStringLiteral("Option 108"))) << locked.err.toStdString();
    EXPECT_EQ(containerEntry(sweden, ".VAP"), vap);
    EXPECT_TRUE(containerEntry(sweden, ".VUP").isEmpty());
    // Listing hides the locked entries and keeps the free ones.
    const CliRun listed = run<OptionsCommand>({ sweden });
    EXPECT_TRUE(listed.out.contains(QStringLiteral("106 - Round Discount")));
    EXPECT_FALSE(listed.out.contains(QStringLiteral("108 - Store Complete X-Report")));
    EXPECT_FALSE(listed.out.contains(QStringLiteral("22 - System Reports not in")));
}

// A header file of nothing but 0xFF bytes is listed as it is and left as it is.
TEST_F(OptionsCli, RecordOfAllOnesIsListedAndLeftAlone)
{
    // A bare .VAP file, not a container, is accepted by its path.
    const QString path = m_home.file("ONES.VAP");
    const QByteArray content
        = HeaderFile::applicationMagic() + QByteArray(ApplicationConfig::Size, char(0xFF));
    writeAll(path, content);
    const CliRun listed = run<OptionsCommand>({ path, "--find", "round" });
    ASSERT_EQ(listed.status, 0) << listed.err.toStdString();
    // With every byte 0xFF, parameter 91 shows as 255 and option 105 as set, marked (X).
    EXPECT_TRUE(
        listed.out.contains(QRegularExpression(QStringLiteral("91 - Rounding Type +255\n"))));
    EXPECT_TRUE(listed.out.contains(
        QRegularExpression(QStringLiteral("105 - Round Total Sales +\\(X\\)\n"))));
    // Both values already hold, so the file stays byte for byte as written.
    const CliRun same = run<OptionsCommand>({ path, "--set", "105=1", "--param", "91=255" });
    EXPECT_EQ(same.status, 0) << same.err.toStdString();
    EXPECT_EQ(readAll(path), content);
}

} // namespace
