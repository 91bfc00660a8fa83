/*
 * Tests the command line's link options and two result helpers. CliLinkOptions::take removes its
 * own options from the argument list and returns either the parsed options or an error whose text
 * starts with the option name. applyTo then writes the options into a SettingsRecord, the WAN port
 * setting and the COM port table. TransferCommand::resultLines builds one status line per
 * register. StderrProgress prints job progress lines to a stream, printing new items at once and
 * holding back some count changes until flush.
 */
#include "CliLinkOptions.h"
#include "StderrProgress.h"
#include "TransferCommand.h"

#include "base/ProgramPreferences.h"
#include "base/SettingsRecord.h"

#include <QTemporaryFile>

#include <gtest/gtest.h>

using namespace tillwise;
using namespace tillwise::base;
using namespace tillwise::comms;

namespace {

using Octets = std::array<std::uint8_t, 4>;

struct Applied {
    SettingsRecord settings;
    WorkingWanPort wanPort;
    ComPortTable ports;
};

// Parses the arguments and applies them to a copy of start. A parse failure fails the calling test
// with the error text and leaves the copy as it was.
Applied apply(QStringList arguments, const SettingsRecord& start = SettingsRecord())
{
    Applied applied { start, WorkingWanPort {}, ComPortTable() };
    auto options = CliLinkOptions::take(arguments);
    EXPECT_TRUE(options.ok()) << qPrintable(options ? QString() : options.error().text);
    if (options)
        options->applyTo(applied.settings, applied.wanPort, applied.ports);
    return applied;
}

// Masks the link-choice bits so other flags in the record do not disturb the comparisons.
constexpr std::uint16_t kLinkBits
    = SettingsRecord::Lan | SettingsRecord::Wan | SettingsRecord::WanByHostName;

TEST(CliLinkOptions, NetworkOptionsChooseTheLinkAndItsPort)
{
    struct Case {
        QStringList arguments;
        std::uint16_t linkBits;
        Octets ipBase;
        Octets wanAddress;
        QByteArray hostName;
        bool ownPort;
        int port;
    };
    // A LAN address with port 2030, written or not, stays a LAN link stored in ipBase. Any other
    // port turns it into a WAN link with its own port. A host name is accepted on --wan, where it
    // also sets WanByHostName.
    const Case cases[] = {
        { { "--lan", "127.0.0.10" }, SettingsRecord::Lan, { 127, 0, 0, 10 }, {}, {}, false, 2030 },
        { { "--lan", "10.1.2.3:2030" }, SettingsRecord::Lan, { 10, 1, 2, 3 }, {}, {}, false, 2030 },
        // Only the WAN way reaches another port.
        { { "--lan", "127.0.0.1:40123" }, SettingsRecord::Wan, {}, { 127, 0, 0, 1 }, {}, true,
            40123 },
        { { "--wan", "192.0.2.7" }, SettingsRecord::Wan, {}, { 192, 0, 2, 7 }, {}, false, 2030 },
        { { "--wan", "shop.example:4000" }, SettingsRecord::Wan | SettingsRecord::WanByHostName, {},
            {}, "shop.example", true, 4000 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.arguments.join(' ')));
        const Applied a = apply(c.arguments);
        EXPECT_EQ(a.settings.linkFlags() & kLinkBits, c.linkBits);
        // The field that holds the address follows the link chosen: ipBase for LAN, wanAddress for
        // a WAN address and wanHostName for a host name.
        if (c.linkBits == SettingsRecord::Lan) {
            EXPECT_EQ(a.settings.ipBase(), c.ipBase);
        } else if (c.hostName.isEmpty()) {
            EXPECT_EQ(a.settings.wanAddress(), c.wanAddress);
        } else {
            EXPECT_EQ(a.settings.wanHostName(), c.hostName);
        }
        EXPECT_EQ(a.wanPort.individual, c.ownPort);
        EXPECT_EQ(a.wanPort.effectivePort(), c.port);
    }
}

TEST(CliLinkOptions, SerialDeviceIsMappedToAComPortAndClearsTheNetwork)
{
    SettingsRecord lan;
    // Starts from a LAN link with dial prompting to show that --serial clears both.
    lan.setLinkFlags(SettingsRecord::Lan | SettingsRecord::DialPrompting);
    const Applied pty = apply({ "--serial", "/dev/pts/7", "--baud", "115200" }, lan);
    EXPECT_EQ(pty.settings.linkFlags() & (kLinkBits | SettingsRecord::DialPrompting), 0);
    // 115200 baud maps to baud index 7.
    EXPECT_EQ(pty.settings.baudIndex(), 7);
    // The pseudo terminal is entered into the port table, which is looked up here at comPortIndex
    // + 1.
    EXPECT_EQ(pty.ports.devicePath(pty.settings.comPortIndex() + 1), QStringLiteral("/dev/pts/7"));

    // A built-in device keeps its own COM number.
    const Applied ttyS = apply({ "--serial", "/dev/ttyS2" });
    // /dev/ttyS2 gives index 2 directly and adds no mapping.
    EXPECT_EQ(ttyS.settings.comPortIndex(), 2);
    EXPECT_TRUE(ttyS.ports.mappings().isEmpty());
}

TEST(CliLinkOptions, RegistersTickTheSelectionAndSwitchSeveralRegistersOn)
{
    // Duplicates are harmless: 7,2,5,2 ticks 2, 5 and 7. The register number becomes 2, the
    // lowest, not 7, the first named.
    const Applied several = apply({ "--registers", "7,2,5,2" });
    EXPECT_TRUE(several.settings.hasFlag(SettingsRecord::SeveralRegisters));
    for (int n = 1; n <= SettingsRecord::MaxRegisters; ++n)
        EXPECT_EQ(several.settings.registerSelected(n), n == 2 || n == 5 || n == 7) << n;
    EXPECT_EQ(several.settings.registerNumber(), 2);

    // One register is addressed the same way, ticked alone.
    SettingsRecord start;
    start.setRegisterSelected(1, true);
    // --register replaces the earlier selection, so register 1, ticked in start, is cleared.
    const Applied one = apply({ "--register", "4" }, start);
    EXPECT_TRUE(one.settings.hasFlag(SettingsRecord::SeveralRegisters));
    EXPECT_EQ(one.settings.registerNumber(), 4);
    for (int n = 1; n <= SettingsRecord::MaxRegisters; ++n)
        EXPECT_EQ(one.settings.registerSelected(n), n == 4) << n;

    // Nothing named: the settings stay as they were.
    start.setIpBase({ 1, 2, 3, 4 });
    // With no options the record equals start, IP base and selection included.
    EXPECT_EQ(apply({}, start).settings, start);
}

TEST(CliLinkOptions, TakesItsOwnOptionsAndLeavesTheRest)
{
    // Only --no and --lan with its value are taken. The file name and --app with its value stay in
    // their order.
    QStringList arguments = { "SHOP.vcc", "--no", "--lan", "127.0.0.1", "--app", "X.vcc" };
    auto options = CliLinkOptions::take(arguments);
    ASSERT_TRUE(options.ok());
    EXPECT_EQ(arguments, (QStringList { "SHOP.vcc", "--app", "X.vcc" }));
    EXPECT_EQ(options->answer(), CliLinkOptions::Answer::No);
    EXPECT_TRUE(options->choosesLink());
}

TEST(CliLinkOptions, BadValuesAreRefusedNamingTheOption)
{
    // Each list is refused: an octet over 255, ports 0 and 70000, a host name on --lan, a missing
    // host, a baud rate not offered, registers 0 and 65, a non-numeric register, and an option
    // without its value.
    const QStringList bad[] = {
        { "--lan", "300.1.1.1" },
        { "--lan", "127.0.0.1:0" },
        { "--lan", "127.0.0.1:70000" },
        { "--lan", "shop" },
        { "--wan", ":2030" },
        { "--baud", "14400" },
        { "--register", "0" },
        { "--register", "65" },
        { "--registers", "1,x" },
        { "--serial" },
    };
    // The list is copied for each case because take removes items from it.
    for (QStringList arguments : bad) {
        const QString option = arguments.first();
        auto options = CliLinkOptions::take(arguments);
        ASSERT_FALSE(options.ok()) << qPrintable(option);
        EXPECT_TRUE(options.error().text.startsWith(option)) << qPrintable(options.error().text);
    }
}

TEST(TransferCommandResult, OneLinePerTickedRegister)
{
    // Three ticked, the job ended on register 2: 1 finished, 2 failed, 3 never reached.
    EXPECT_EQ(TransferCommand::resultLines({ 1, 2, 3 }, 1, { 1, 2 }, false, "User Break !!"),
        (QStringList { "Register# 1: Finished !!", "Register# 2: User Break !!",
            "Register# 3: not contacted" }));
    // When the job succeeded, every reached register gets the message.
    EXPECT_EQ(TransferCommand::resultLines({ 1, 3 }, 1, { 1, 3 }, true, "Finished !!"),
        (QStringList { "Register# 1: Finished !!", "Register# 3: Finished !!" }));
    // The job failed before any register was shown.
    EXPECT_EQ(TransferCommand::resultLines({ 2, 4 }, 2, {}, false, "Time Out !!"),
        (QStringList { "Register# 2: not contacted", "Register# 4: not contacted" }));
    // With no register ticked, the second argument names the one register, and that register gets
    // the message.
    EXPECT_EQ(TransferCommand::resultLines({}, 5, {}, false, "Wrong Password"),
        QStringList { "Register# 5: Wrong Password" });
}

TEST(StderrProgress, PrintsNewItemsAtOnceAndHoldsBackFastCounts)
{
    QTemporaryFile capture;
    ASSERT_TRUE(capture.open());
    // The progress writes through a separate C stream on the temporary file. The stream is closed
    // only after the progress object is destroyed, so all output is in the file before it is read.
    std::FILE* out = std::fopen(qPrintable(capture.fileName()), "w");
    ASSERT_NE(out, nullptr);
    {
        StderrProgress progress(JobKind::CompleteProgram, out, 60000);
        JobProgressLines lines;
        lines.heading = "File Type :";
        lines.name = "PLU";
        lines.total = 4;
        for (int count = 0; count <= 3; ++count) {
            lines.count = count;
            // Of counts 0 to 3, only 0 prints. The RETRY text, count 4 and the first Departments
            // line print at once, and flush prints the held-back count 2.
            progress.linesChanged(lines);
        }
        lines.countText = "RETRY 2";
        progress.linesChanged(lines);
        lines.countText.clear();
        lines.count = 4;
        progress.linesChanged(lines);
        lines.registerNumber = 3;
        lines.name = "Departments";
        lines.count = 1;
        progress.linesChanged(lines);
        lines.count = 2;
        progress.linesChanged(lines);
        progress.flush();
        // registersReached lists the register number seen in the lines.
        EXPECT_EQ(progress.registersReached(), QList<int> { 3 });
    }
    std::fclose(out);
    const QStringList printed
        = QString::fromUtf8(capture.readAll()).split('\n', Qt::SkipEmptyParts);
    // Percentages are count over total: RETRY 2 keeps count 3 of 4, giving 75%. The heading's
    // trailing " :" prints as ":". Once a register number is set, it leads the line.
    EXPECT_EQ(printed,
        (QStringList { "File Type: PLU  Records: 4  Sent: 0  0%",
            "File Type: PLU  Records: 4  Sent: RETRY 2  75%",
            "File Type: PLU  Records: 4  Sent: 4  100%",
            "Register# 3  File Type: Departments  Records: 4  Sent: 1  25%",
            "Register# 3  File Type: Departments  Records: 4  Sent: 2  50%" }));
}

} // namespace
