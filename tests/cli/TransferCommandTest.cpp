/*
 * Runs the command-line tool in the same process by command name through run(). The tests check
 * that transfer commands refuse bad command lines before any link is opened, and that compare
 * gives its three exit codes. They also check the keyboard and link settings that new writes into
 * a container, and the time-out message when nothing answers on a UDP port or a pseudo terminal.
 * newContainer supplies the containers: it makes korva containers in the test's home with any
 * extra options.
 */
#include "CliRun.h"
#include "CommandRegistry.h"
#include "CompareCommand.h"

#include "base/SettingsRecord.h"
#include "store/ApplicationConfig.h"
#include "store/ContainerArchive.h"
#include "store/HeaderFile.h"

#include "TestHome.h"

#include <QFile>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

using namespace tillwise::base;
using namespace tillwise::store;

namespace {

// If creation fails, it records the failure and still returns the path, so the caller carries on
// with a missing file.
QString newContainer(const TestHome& home, const QString& name, const QStringList& extra = {})
{
    const QString path = home.file(name);
    const CliRun created = run(QStringList { "new", path, "--model", "korva" } + extra);
    EXPECT_EQ(created.status, 0) << qPrintable(created.err);
    return path;
}

TEST(TransferCommands, CommandLinesRefusedBeforeAnyLinkIsOpened)
{
    TestHome home;
    const QString app = newContainer(home, "A.vcc");
    QFile notBackup(home.file("X.vbu"));
    ASSERT_TRUE(notBackup.open(QIODevice::WriteOnly));
    notBackup.write("not a backup");
    notBackup.close();
    struct Case {
        QStringList arguments;
        int status;
        const char* message;
    };
    // Status 2 is for malformed command lines. Status 1 is for lines that parse but fail on files:
    // an existing target for receive and backup, and a restore file that is unreadable or not a
    // backup.
    const Case cases[] = {
        { { "send" }, 2, "Usage: tillwise-cli send" },
        { { "send", app, app }, 2, "Unexpected argument" },
        { { "receive", home.file("B.vcc"), "--registers", "1,2" }, 2, "--registers is for" },
        { { "install", app, "--baud", "300" }, 2, "--baud 300" },
        { { "info", "--app" }, 2, "Unexpected argument: --app" },
        { { "send", home.file("notes.txt") }, 2, "Not an application" },
        { { "receive", app }, 1, "File Exists Overwrite?" },
        { { "backup", app }, 1, "File Exists Overwrite?" },
        { { "restore", home.file("X.vbu") }, 1, "Invalid Backup File" },
        { { "restore", home.file("none.vbu") }, 1, "File Read Error" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.arguments.join(' ')));
        const CliRun result = run(c.arguments);
        EXPECT_EQ(result.status, c.status);
        EXPECT_TRUE(result.err.contains(QLatin1String(c.message))) << qPrintable(result.err);
    }
    // The refused receive left the existing container alone.
    EXPECT_TRUE(ContainerArchive::inspect(app).ok());
}

TEST(TransferCommands, CompareTellsEqualApplicationsFromDifferentOnes)
{
    TestHome home;
    const QString a = newContainer(home, "A.vcc");
    const QString b = newContainer(home, "B.vcc");
    const QString c = newContainer(home, "C.vcc", { "--records", "4=50" });

    // Two containers made with the same options compare equal: exit 0 and output beginning with
    // "equal:".
    const CliRun same = run({ "compare", a, b });
    EXPECT_EQ(same.status, 0);
    EXPECT_TRUE(same.out.startsWith("equal:")) << qPrintable(same.out);

    // A different record count changes the .VAP entry, so compare exits 1 and names the first
    // differing byte. A missing file exits 2.
    const CliRun different = run({ "compare", a, c });
    EXPECT_EQ(different.status, 1);
    EXPECT_TRUE(different.out.contains(".VAP: differs at byte")) << qPrintable(different.out);

    const CliRun missing = run({ "compare", a, home.file("none.vcc") });
    EXPECT_EQ(missing.status, 2);
}

TEST(TransferCommands, NewTakesTheKeyboardAndTheLinkIntoTheContainer)
{
    TestHome home;
    const QString path = newContainer(
        home, "LINKED.vcc", { "--keyboard", "3", "--lan", "127.0.0.9", "--register", "2" });
    const auto vap = ContainerArchive::readApplicationEntry(path, ".VAP");
    ASSERT_TRUE(vap.ok());
    const auto config
        = ApplicationConfig::fromBytes(vap->mid(HeaderFile::MagicSize, ApplicationConfig::Size));
    ASSERT_TRUE(config.ok());
    EXPECT_EQ(config->keyboardType(), 3);
    // Loading takes the LAN address from the configuration's register address.
    EXPECT_EQ(vap->mid(HeaderFile::MagicSize + ApplicationConfig::NetworkAddressesOffset, 4),
        QByteArray("\x7f\0\0\x09", 4));

    // The .VST settings entry begins with SettingsRecord::FileHeader, which is skipped before
    // decoding. --lan sets the Lan flag and the IP base, and --register sets the several-registers
    // flag and the register number.
    const auto vst = ContainerArchive::readApplicationEntry(path, ".VST");
    ASSERT_TRUE(vst.ok());
    const SettingsRecord settings
        = SettingsRecord::fromBytes(vst->mid(SettingsRecord::FileHeader.size()));
    EXPECT_TRUE(settings.hasFlag(SettingsRecord::Lan));
    EXPECT_TRUE(settings.hasFlag(SettingsRecord::SeveralRegisters));
    EXPECT_EQ(settings.ipBase(), (std::array<std::uint8_t, 4> { 127, 0, 0, 9 }));
    EXPECT_EQ(settings.registerNumber(), 2);
}

TEST(TransferCommands, TimeOutTellsWhereTheRegisterWasSought)
{
    TestHome home;
    // A UDP port and a serial line on which nothing answers.
    QUdpSocket silent;
    ASSERT_TRUE(silent.bind(QHostAddress::LocalHost, 0));
    // A pseudo terminal master, granted and unlocked so that its slave device can be opened.
    // Nothing reads it, so requests sent on the slave get no answer.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ::grantpt(master);
    ::unlockpt(master);
    const QString device = QString::fromLocal8Bit(::ptsname(master));
    struct Case {
        QStringList link;
        QString line;
    };
    // Each time-out message names the link: the UDP address and port, or the device path with
    // "(COM255)" and the baud rate.
    const Case cases[] = {
        { { "--lan", QStringLiteral("127.0.0.1:%1").arg(silent.localPort()) },
            QStringLiteral("Time Out !! (UDP 127.0.0.1:%1)").arg(silent.localPort()) },
        { { "--serial", device, "--baud", "115200" },
            QStringLiteral("Time Out !! (%1 (COM255), 115200 baud)").arg(device) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.link.join(' ')));
        const CliRun result = run(QStringList { "info" } + c.link);
        EXPECT_EQ(result.status, 1);
        // The expected text must be one whole line of the error output, not just part of one.
        EXPECT_TRUE(result.err.split('\n').contains(c.line)) << qPrintable(result.err);
    }
    ::close(master);
}

} // namespace
