/*
 * Checks the fleet file parser, the options taken out for fleet runs and the per-register result
 * record. FleetFile::parse turns lines of name;link[;password[;application]] into registers, each
 * carrying the link options the command line takes, while FleetFile::read adds limits on the file
 * itself. FleetOptions::take strips the fleet options from an argument list before the rest is
 * parsed. RegisterResult round-trips through one compact JSON line and is counted into a summary
 * line or a JSON summary.
 */
#include "FleetFile.h"
#include "FleetRun.h"
#include "RegisterResult.h"

#include "EndlessFiles.h"
#include "TestHome.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace tillwise;

TEST(FleetFile, EachLinkBecomesTheLinkOptionsOfItsRegister)
{
    // Blank lines and comment lines, indented ones too, are skipped. CRLF endings and a space
    // after a separator are accepted, and the password field may be left empty, as the kiosk line
    // shows with its empty third field.
    const QString text = QStringLiteral("# shops of the north\n"
                                        "\n"
                                        "north-1; lan:192.168.1.20\r\n"
                                        "north-2;wan:shop2.example:4001;1234\n"
                                        "  # an indented comment\n"
                                        "kiosk;serial:/dev/ttyUSB0@115200#3;;apps/kiosk.vcc\n"
                                        "till;serial:/dev/ttyUSB0#4\n");
    // A relative application path is taken from the folder given here, so apps/kiosk.vcc becomes
    // /srv/fleet/apps/kiosk.vcc.
    auto fleet = FleetFile::parse(text, QStringLiteral("/srv/fleet"));
    ASSERT_TRUE(fleet.ok()) << qPrintable(fleet.error().text);
    ASSERT_EQ(fleet->size(), 4);

    const FleetRegister& lan = fleet->at(0);
    EXPECT_EQ(lan.line, 3);
    EXPECT_EQ(lan.name, QStringLiteral("north-1"));
    EXPECT_EQ(lan.linkArguments, QStringList({ "--lan", "192.168.1.20" }));
    EXPECT_TRUE(lan.wire.isEmpty());
    EXPECT_TRUE(lan.password.isEmpty());

    const FleetRegister& wan = fleet->at(1);
    EXPECT_EQ(wan.linkArguments, QStringList({ "--wan", "shop2.example:4001" }));
    EXPECT_EQ(wan.password, QStringLiteral("1234"));

    const FleetRegister& kiosk = fleet->at(2);
    // A serial link splits into its device, the optional @baud and the #register number, and each
    // becomes its own option.
    EXPECT_EQ(kiosk.linkArguments,
        QStringList({ "--serial", "/dev/ttyUSB0", "--baud", "115200", "--register", "3" }));
    EXPECT_EQ(kiosk.application, QStringLiteral("/srv/fleet/apps/kiosk.vcc"));
    // Two registers on one device share the wire and are served one after another.
    EXPECT_EQ(kiosk.wire, QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(fleet->at(3).wire, kiosk.wire);
    // Without @baud, no --baud option is given.
    EXPECT_EQ(
        fleet->at(3).linkArguments, QStringList({ "--serial", "/dev/ttyUSB0", "--register", "4" }));
}

TEST(FleetFile, ABadLineIsRefusedWithItsNumber)
{
    struct Case {
        const char* text;
        const char* message;
    };
    // Each message is matched by its start. The cases are an unknown link scheme, an address part
    // of 300, a baud of 1000, a register number of 99, too few or too many fields, a name that
    // walks up or starts with a dot, and a name repeated in another case. They also cover a
    // password with letters or of eleven digits, and a file with no register line.
    const Case cases[] = {
        { "a;lan:10.0.0.1\nb;ftp:10.0.0.2\n", "line 2: link \"ftp:10.0.0.2\"" },
        { "a;lan:10.0.0.300\n", "line 1: link \"lan:10.0.0.300\"" },
        { "a;lan:10.0.0.1\n\n# c\nb;serial:/dev/ttyS0@1000\n", "line 4: link" },
        { "a;serial:/dev/ttyS0#99\n", "line 1: link" },
        { "a\n", "line 1: expected name;link" },
        { "a;lan:10.0.0.1;1;x.vcc;extra\n", "line 1: expected name;link" },
        { "../etc;lan:10.0.0.1\n", "line 1: name \"../etc\"" },
        { ".hidden;lan:10.0.0.1\n", "line 1: name \".hidden\"" },
        { "a;lan:10.0.0.1\nA;lan:10.0.0.2\n", "line 2: name \"A\" is already used" },
        { "a;lan:10.0.0.1;12ab\n", "line 1: the password is the dealer number" },
        { "a;lan:10.0.0.1;99999999999\n", "line 1: the password is the dealer number" },
        { "# nothing but a comment\n", "no register in the fleet file" },
    };
    for (const Case& c : cases) {
        auto fleet = FleetFile::parse(QString::fromLatin1(c.text), QStringLiteral("/tmp"));
        ASSERT_FALSE(fleet.ok()) << c.text;
        EXPECT_TRUE(fleet.error().text.startsWith(QString::fromLatin1(c.message)))
            << c.text << " -> " << qPrintable(fleet.error().text);
    }
}

TEST(FleetFile, EndlessOrHugeFilesAreRefusedUnread)
{
    // Every endless or oversized case must be refused with a FileRead error, named either by its
    // kind or by the 1 MB limit.
    const EndlessFiles endless(QStringLiteral(".csv"));
    for (const EndlessFiles::Case& c : endless.cases()) {
        SCOPED_TRACE(c.name);
        endless.runBounded([&] {
            auto fleet = FleetFile::read(c.path);
            ASSERT_FALSE(fleet.ok());
            EXPECT_EQ(fleet.error().kind, ErrorKind::FileRead);
            EXPECT_TRUE(fleet.error().text.contains(QStringLiteral("as a fleet file must be"))
                || fleet.error().text.endsWith(
                    QStringLiteral("larger than 1 MB, the most a fleet file may have")))
                << qPrintable(fleet.error().text);
        });
    }
    TestHome home;
    const QString missing = home.file(QStringLiteral("none.csv"));
    auto fleet = FleetFile::read(missing);
    ASSERT_FALSE(fleet.ok());
    // A missing file gives exactly this message, with the path appended.
    EXPECT_EQ(fleet.error().text, QStringLiteral("cannot read the fleet file ") + missing);
}

TEST(FleetOptions, ParallelFleetAndJsonAreTakenOutOfTheArguments)
{
    QStringList arguments
        = { "app.vcc", "--parallel", "8", "--json", "--lan", "10.0.0.1", "--fleet", "shops.csv" };
    // take removes --parallel 8, --json and --fleet shops.csv with their values and leaves the
    // other arguments in their order.
    auto options = FleetOptions::take(arguments);
    ASSERT_TRUE(options.ok());
    EXPECT_EQ(options->parallel, 8);
    EXPECT_TRUE(options->json);
    EXPECT_EQ(options->fleetFile, QStringLiteral("shops.csv"));
    EXPECT_EQ(arguments, QStringList({ "app.vcc", "--lan", "10.0.0.1" }));

    // The parallel count must be a number, and both 0 and 257 are refused.
    for (const char* bad : { "0", "x", "257" }) {
        QStringList wrong = { "--parallel", QString::fromLatin1(bad) };
        EXPECT_FALSE(FleetOptions::take(wrong).ok()) << bad;
    }
}

TEST(RegisterResult, TravelsAsJsonAndCountsInTheSummary)
{
    RegisterResult sent;
    sent.name = QStringLiteral("north-1");
    sent.link = QStringLiteral("lan:10.0.0.1");
    sent.job = QStringLiteral("changes");
    sent.ok = true;
    sent.result = QStringLiteral("Finished !!");
    sent.recordsSent = 300;
    sent.seconds = 1.23456;
    sent.retries = 2;
    sent.details.insert(QStringLiteral("serial_number"), QStringLiteral("SN1"));
    // The result is serialized to one compact JSON line and parsed back, as a line of output would
    // be.
    const QByteArray line = QJsonDocument(sent.toJson()).toJson(QJsonDocument::Compact);
    const RegisterResult back = RegisterResult::fromJson(QJsonDocument::fromJson(line).object());
    EXPECT_EQ(back.name, sent.name);
    EXPECT_EQ(back.recordsSent, 300);
    EXPECT_EQ(back.retries, 2);
    // Seconds come back rounded to three decimals, so 1.23456 becomes 1.235.
    EXPECT_DOUBLE_EQ(back.seconds, 1.235);
    EXPECT_EQ(
        back.details.value(QStringLiteral("serial_number")).toString(), QStringLiteral("SN1"));

    RegisterResult failed;
    failed.result = QStringLiteral("Time Out !!");
    failed.error = 2;
    // The result with an error and ok never set counts as failed, so the list sent, failed, sent
    // gives 2 ok and 1 failed.
    EXPECT_EQ(
        RegisterResult::summaryLine({ sent, failed, sent }), QStringLiteral("2 ok, 1 failed"));
    // The JSON summary carries the same counts plus a summary flag set to true.
    const QJsonObject summary = RegisterResult::summaryJson({ sent, failed }, 2.5);
    EXPECT_EQ(summary.value(QStringLiteral("ok")).toInt(), 1);
    EXPECT_EQ(summary.value(QStringLiteral("failed")).toInt(), 1);
    EXPECT_TRUE(summary.value(QStringLiteral("summary")).toBool());
}
