// Many registers served at once by tillwise-cli: one regsim process plays a fleet of LAN
// registers with a WAN-like latency; registers that never answer, Ctrl-C in the middle,
// and a fleet file that mixes LAN, WAN-port and serial registers.
#include "CliProcess.h"
#include "E2eHelpers.h"

#include "regsim/RegisterState.h"
#include "regsim/Simulator.h"
#include "store/ContainerArchive.h"
#include "store/UpdateFile.h"

#include "TestHome.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <gtest/gtest.h>

using namespace tillwise;
using namespace tillwise::store;

namespace {

// The file number under which PLU records are listed in the update file and kept in each
// register's saved state.
constexpr int kPluFileNumber = 10000;

// `count` registers from `first` on, 127.0.N.(9 + number) at the LAN port, in one regsim
// process keeping its state in `state`; `network` is the first 127.0.N.x network tried.
struct LanFleet {
    Sim sim;
    QString base; ///< the address of register 1

    // Tries up to 20 networks from `network` on until regsim reports an endpoint, passing one
    // --udp address:2030@number per register, so register k listens at 127.0.n.(9 + k), e.g.
    // register 1 at 127.0.20.10. `base` is set on each try, so after the loop it names register 1
    // on the network that served, or on the last one tried if none did.
    LanFleet(int first, int count, const QString& state, const QStringList& extra, int network = 20)
    {
        for (int n = network; n < network + 20 && sim.endpoint.isEmpty(); ++n) {
            QStringList arguments = { QStringLiteral("--state"), state,
                QStringLiteral("--request-log"), state + QStringLiteral(".log") };
            for (int number = first; number < first + count; ++number)
                arguments
                    << QStringLiteral("--udp")
                    << QStringLiteral("127.0.%1.%2:2030@%3").arg(n).arg(9 + number).arg(number);
            // Assigning a new Sim destroys the previous attempt's process object before the next
            // try.
            sim = startSim(arguments + extra);
            base = QStringLiteral("127.0.%1.10").arg(n);
        }
    }
    // Takes the third dotted field of base, e.g. 20 from 127.0.20.10.
    int network() const { return base.section(QLatin1Char('.'), 2, 2).toInt(); }
};

// Builds the --registers value, e.g. 3 gives "1,2,3".
QString registerList(int count)
{
    QStringList numbers;
    for (int number = 1; number <= count; ++number)
        numbers << QString::number(number);
    return numbers.join(QLatin1Char(','));
}

// The JSON objects a run printed: one per register, the summary last.
QList<QJsonObject> jsonLines(const QString& out)
{
    QList<QJsonObject> objects;
    // Empty lines are skipped; a line that is not a JSON object fails the test but still adds an
    // empty object, so the count keeps matching the printed lines.
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8());
        EXPECT_TRUE(document.isObject()) << qPrintable(line);
        objects << document.object();
    }
    return objects;
}

// The requests each register answered, as regsim logged them when it was stopped.
QMap<int, QStringList> requestsByRegister(const QString& log)
{
    QMap<int, QStringList> requests;
    QFile file(log);
    // A log that cannot be opened gives an empty map, the same as a register that heard nothing.
    if (!file.open(QIODevice::ReadOnly))
        return requests;
    for (const QString& line :
        QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        requests[line.section(QLatin1Char(' '), 0, 0).toInt()] << line.section(QLatin1Char(' '), 1);
    return requests;
}

class Fleet : public ::testing::Test {
protected:
    CliProcess::Run cli(const QStringList& arguments, int timeoutMs = 300000)
    {
        // Every CLI run works in this test's home directory, with a default timeout of 300000 ms.
        return CliProcess::run(arguments, m_home.path(), timeoutMs);
    }
    QString file(const QString& name) const { return m_home.file(name); }

    QString newApplication(const QString& name, int plus)
    {
        const QString path = file(name);
        // --records 4=plus sets the record count, e.g. plus = 300 gives "4=300"; a non-zero exit
        // fails the test but still returns the path.
        const auto run = cli({ "new", path, "--model", "korva", "--keyboard", "3", "--records",
            QStringLiteral("4=%1").arg(plus) });
        EXPECT_EQ(run.status, 0) << qPrintable(run.err);
        return path;
    }
    // Gives every PLU record new bytes and lists every one in the update file.
    static void changeEveryPlu(const QString& container, int plus)
    {
        editContainer(container,
            [plus](const QString& ext, QByteArray& bytes) {
                // .V04 keeps its length and gets a pattern masked to 0x7F; .VUP is replaced by one
                // recordEntry line per record 1..plus, each ended by CRLF.
                if (ext == QStringLiteral(".V04")) {
                    for (qsizetype i = 0; i < bytes.size(); ++i)
                        bytes[i] = char((i * 13 + 5) & 0x7F);
                    return;
                }
                bytes.clear();
                for (int record = 1; record <= plus; ++record)
                    bytes += UpdateFile::recordEntry(kPluFileNumber, record).toLatin1() + "\r\n";
            },
            { QStringLiteral(".V04"), QStringLiteral(".VUP") });
    }
    static QByteArray pluFile(const QString& container)
    {
        auto bytes = ContainerArchive::readApplicationEntry(container, QStringLiteral(".V04"));
        EXPECT_TRUE(bytes.ok());
        // An unreadable entry is flagged and returns an empty array, so the caller's comparison
        // fails rather than dereferencing an error.
        return bytes.ok() ? *bytes : QByteArray();
    }
    // The PLU records register `number` keeps, as it saved them when it was stopped.
    static RegisterState::Records registerPlu(const QString& state, int number)
    {
        const auto saved = RegisterState::load(Simulator::registerFolder(state, number));
        EXPECT_TRUE(saved.ok()) << number;
        // A register whose saved state lacks the PLU file number gives empty records.
        return saved.ok() ? saved->files.value(kPluFileNumber) : RegisterState::Records();
    }
    // Receives register `number`'s application and compares its PLU file with `app`'s.
    void expectSamePlus(const QString& app, const QString& base, int number)
    {
        // Each register is received into its own BACKn.vcc, so receives from different registers
        // never share a file.
        const QString back = file(QStringLiteral("BACK%1.vcc").arg(number));
        const auto received = cli(
            { "receive", back, "--lan", base, "--register", QString::number(number), "--yes" });
        ASSERT_EQ(received.status, 0) << qPrintable(received.err);
        EXPECT_TRUE(pluFile(back) == pluFile(app)) << number;
    }

    // Each test gets its own home; containers, state folders and logs live under it.
    TestHome m_home;
};

TEST_F(Fleet, AnUpdateReachesThirtyTwoRegistersAtOnce)
{
    constexpr int registers = 32;
    constexpr int plus = 300;
    const QString app = newApplication(QStringLiteral("FLEET.vcc"), plus);
    const QString state = file(QStringLiteral("fleet"));
    // --latency-ms 5 delays each reply from the simulated registers.
    LanFleet lan(1, registers, state, { QStringLiteral("--latency-ms"), QStringLiteral("5") });
    ASSERT_FALSE(lan.sim.endpoint.isEmpty()) << "no free LAN port on 127.0.20..39";
    const QStringList link = { "--lan", lan.base, "--registers", registerList(registers),
        "--parallel", QString::number(registers) };

    const auto installed = cli(QStringList { "install", app, "--no" } + link);
    EXPECT_EQ(installed.status, 0) << qPrintable(installed.err);
    EXPECT_TRUE(installed.out.contains(QStringLiteral("32 ok, 0 failed")))
        << qPrintable(installed.out);

    changeEveryPlu(app, plus);
    // --no keeps the update file: the same changes can go again.
    const auto kept = cli(QStringList { "changes", app, "--no" } + link);
    EXPECT_EQ(kept.status, 0) << qPrintable(kept.err);
    EXPECT_TRUE(ContainerArchive::readApplicationEntry(app, QStringLiteral(".VUP")).ok());
    const auto changed = cli(QStringList { "changes", app, "--yes", "--json" } + link);
    EXPECT_EQ(changed.status, 0) << qPrintable(changed.err);
    const QList<QJsonObject> objects = jsonLines(changed.out);
    // --json prints one object per register and a summary last, so 32 registers give 33 objects.
    ASSERT_EQ(objects.size(), registers + 1) << qPrintable(changed.out);
    QStringList names;
    for (qsizetype i = 0; i < registers; ++i) {
        const QJsonObject& r = objects.at(i);
        names << r.value(QStringLiteral("name")).toString();
        EXPECT_TRUE(r.value(QStringLiteral("ok")).toBool()) << qPrintable(changed.out);
        EXPECT_EQ(r.value(QStringLiteral("job")).toString(), QStringLiteral("changes"));
        EXPECT_EQ(r.value(QStringLiteral("records_sent")).toInt(), plus);
        EXPECT_GT(r.value(QStringLiteral("seconds")).toDouble(), 0.0);
    }
    names.sort();
    // After sorting, removeDuplicates returning 0 proves each register reported under its own
    // name.
    EXPECT_EQ(names.removeDuplicates(), 0);
    EXPECT_TRUE(names.contains(QStringLiteral("register-32")));
    const QJsonObject& summary = objects.last();
    EXPECT_TRUE(summary.value(QStringLiteral("summary")).toBool());
    EXPECT_EQ(summary.value(QStringLiteral("ok")).toInt(), registers);
    EXPECT_EQ(summary.value(QStringLiteral("failed")).toInt(), 0);

    // Every register has the application's PLU file; the update file went with --yes.
    EXPECT_FALSE(ContainerArchive::readApplicationEntry(app, QStringLiteral(".VUP")).ok());
    expectSamePlus(app, lan.base, registers);
    // The simulator is stopped before reading state, since registers save their records when
    // regsim stops.
    EXPECT_EQ(lan.sim.terminate(), 0);
    const RegisterState::Records last = registerPlu(state, registers);
    EXPECT_EQ(last.size(), plus);
    // Registers 1..31 are compared with register 32's records, so every register holds the same
    // 300 PLU records.
    for (int number = 1; number < registers; ++number)
        EXPECT_TRUE(registerPlu(state, number) == last) << number;
}

TEST_F(Fleet, RegistersThatNeverAnswerFailAloneAndCtrlCEndsEveryJobWithItsEot)
{
    const QString app = newApplication(QStringLiteral("FAULT.vcc"), 20);
    {
        const QString state = file(QStringLiteral("good"));
        LanFleet good(1, 6, state, { QStringLiteral("--latency-ms"), QStringLiteral("5") });
        ASSERT_FALSE(good.sim.endpoint.isEmpty());
        // Registers 7 and 8 sit on the same network but drop every answer.
        LanFleet deaf(7, 2, file(QStringLiteral("deaf")),
            { QStringLiteral("--drop-replies"), QStringLiteral("1") }, good.network());
        // deaf.base equals good.base only when deaf served on its first try, that is, on good's
        // network.
        ASSERT_EQ(deaf.base, good.base) << "the network of the answering registers is taken";

        const auto run = cli({ "install", app, "--lan", good.base, "--registers", registerList(8),
            "--parallel", "8" });
        // Exit status 1 means at least one register failed while the others still finished.
        EXPECT_EQ(run.status, 1);
        for (int number = 1; number <= 8; ++number) {
            // Each register gets a line "register-N (lan:127.0.net.(9+N)): result", e.g. register
            // 7 at 127.0.net.16 timing out.
            const QString expected
                = number <= 6 ? QStringLiteral("Finished !!") : QStringLiteral("Time Out !!");
            EXPECT_TRUE(run.out.contains(QStringLiteral("register-%1 (lan:127.0.%2.%3): %4")
                                             .arg(number)
                                             .arg(good.network())
                                             .arg(9 + number)
                                             .arg(expected)))
                << number << qPrintable(run.out);
        }
        EXPECT_TRUE(run.out.contains(QStringLiteral("6 ok, 2 failed"))) << qPrintable(run.out);
        EXPECT_EQ(deaf.sim.terminate(), 0);
        // The answering registers got the application byte for byte.
        expectSamePlus(app, good.base, 6);
        EXPECT_EQ(good.sim.terminate(), 0);
        const RegisterState::Records sixth = registerPlu(state, 6);
        // The 20 records passed to newApplication must all arrive at register 6.
        EXPECT_EQ(sixth.size(), 20);
        for (int number = 1; number < 6; ++number)
            EXPECT_TRUE(registerPlu(state, number) == sixth) << number;
    }

    // Ctrl-C while the first jobs run: each running job ends with its EOT, the others
    // never start.
    const QString state = file(QStringLiteral("interrupted"));
    LanFleet lan(1, 6, state, { QStringLiteral("--latency-ms"), QStringLiteral("5") });
    ASSERT_FALSE(lan.sim.endpoint.isEmpty());
    const auto interrupted = CliProcess::runInterrupted(
        { "install", app, "--lan", lan.base, "--registers", registerList(6), "--parallel", "3" },
        m_home.path(), QStringLiteral("register-2: "));
    EXPECT_EQ(interrupted.status, 1);
    EXPECT_TRUE(interrupted.out.contains(QStringLiteral("User Break !!")))
        << qPrintable(interrupted.out);
    EXPECT_TRUE(interrupted.out.contains(QStringLiteral("register-6 (lan:")))
        << qPrintable(interrupted.out);
    EXPECT_TRUE(interrupted.out.contains(QStringLiteral(": not contacted")))
        << qPrintable(interrupted.out);
    // Interrupted and never-contacted jobs all count as failed.
    EXPECT_TRUE(interrupted.out.contains(QStringLiteral("0 ok, 6 failed")))
        << qPrintable(interrupted.out);
    EXPECT_EQ(lan.sim.terminate(), 0);
    const QMap<int, QStringList> requests = requestsByRegister(state + QStringLiteral(".log"));
    EXPECT_FALSE(requests.isEmpty());
    // Every register that logged a request must have EOT, logged as "\x04", as its last one, so no
    // interrupted job was left open.
    for (auto it = requests.begin(); it != requests.end(); ++it)
        EXPECT_EQ(it.value().last(), QStringLiteral("\\x04")) << "register " << it.key();
}

// Register 1 on the LAN, register 2 behind a WAN port of its own, register 3 on a serial
// line whose log-in needs dealer number 4711.
struct MixedFleet {
    Sim udp;
    Sim line;
    QString lanAddress;
    QString wanEndpoint;

    explicit MixedFleet(const QString& state)
    {
        // Register 1 listens on port 2030 and register 2 is given port 0; networks 40..59 are
        // tried until regsim serves.
        for (int n = 40; n < 60 && udp.endpoint.isEmpty(); ++n) {
            lanAddress = QStringLiteral("127.0.%1.10").arg(n);
            udp = startSim({ "--udp", lanAddress + QStringLiteral(":2030@1"), "--udp",
                QStringLiteral("127.0.%1.11:0@2").arg(n), "--state", state, "--request-log",
                state + QStringLiteral(".log") });
        }
        if (!udp.endpoint.isEmpty())
            wanEndpoint = udp.process->line().section(QLatin1Char(' '), 1, 1);
        // The serial register logs in only with dealer number 4711.
        line = startSim({ "--pty", "--password", "4711" });
    }
    // A non-empty WAN endpoint implies the UDP process served, so this also covers the LAN
    // register.
    bool serving() const { return !wanEndpoint.isEmpty() && !line.endpoint.isEmpty(); }
    QByteArray fleetFile(const QString& kioskBaud) const
    {
        return QStringLiteral("# three shops\n"
                              "north;lan:%1\n"
                              "south;wan:%2\n"
                              "kiosk;serial:%3@%4#1;4711\n")
            .arg(lanAddress, wanEndpoint, line.endpoint, kioskBaud)
            .toUtf8();
    }
};

TEST_F(Fleet, AFleetFileMixesLanWanAndSerialRegisters)
{
    const QString fleet = file(QStringLiteral("shops.csv"));
    const auto writeFleet = [&fleet](const QByteArray& text) {
        QFile out(fleet);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text);
    };

    // A malformed line stops the command before any register hears anything.
    {
        const QString state = file(QStringLiteral("refused"));
        MixedFleet shops(state);
        ASSERT_TRUE(shops.serving());
        writeFleet(shops.fleetFile(QStringLiteral("1234")));
        const auto refused = cli({ "clock", "--fleet", fleet, "--parallel", "3" });
        // Status 2 marks a refused fleet file; the request log exists but stays empty, so no
        // register heard anything.
        EXPECT_EQ(refused.status, 2);
        EXPECT_TRUE(refused.err.contains(QStringLiteral("line 4: link")))
            << qPrintable(refused.err);
        EXPECT_EQ(shops.udp.terminate(), 0);
        EXPECT_EQ(shops.line.terminate(), 0);
        EXPECT_TRUE(QFile::exists(state + QStringLiteral(".log")));
        EXPECT_TRUE(requestsByRegister(state + QStringLiteral(".log")).isEmpty());
    }

    MixedFleet shops(file(QStringLiteral("mixed")));
    ASSERT_TRUE(shops.serving());
    writeFleet(shops.fleetFile(QStringLiteral("115200")));
    const auto run = cli({ "clock", "--fleet", fleet, "--parallel", "3", "--json" });
    EXPECT_EQ(run.status, 0) << qPrintable(run.err);
    const QList<QJsonObject> objects = jsonLines(run.out);
    // Three register objects and the summary last.
    ASSERT_EQ(objects.size(), 4) << qPrintable(run.out);
    QMap<QString, QString> links;
    for (qsizetype i = 0; i < 3; ++i) {
        EXPECT_TRUE(objects.at(i).value(QStringLiteral("ok")).toBool()) << qPrintable(run.out);
        links.insert(objects.at(i).value(QStringLiteral("name")).toString(),
            objects.at(i).value(QStringLiteral("link")).toString());
    }
    EXPECT_EQ(links.value(QStringLiteral("south")), QStringLiteral("wan:") + shops.wanEndpoint);
    EXPECT_EQ(links.value(QStringLiteral("north")), QStringLiteral("lan:") + shops.lanAddress);
    EXPECT_EQ(objects.last().value(QStringLiteral("ok")).toInt(), 3);
    // The dealer number travels on stdin, never on a command line or in the output.
    EXPECT_FALSE(run.err.contains(QStringLiteral("4711"))) << qPrintable(run.err);
    EXPECT_FALSE(run.out.contains(QStringLiteral("4711"))) << qPrintable(run.out);
    EXPECT_EQ(shops.udp.terminate(), 0);
    EXPECT_EQ(shops.line.terminate(), 0);
}

} // namespace

namespace {

TEST_F(Fleet, EachRegistersReportGoesIntoAFolderOfItsOwn)
{
    const QString app = newApplication(QStringLiteral("REPORT.vcc"), 5);
    // Starting at network 60 keeps this fleet clear of 20..39, tried by the default LanFleet, and
    // 40..59, tried by MixedFleet.
    LanFleet lan(1, 3, file(QStringLiteral("reports")), {}, 60);
    ASSERT_FALSE(lan.sim.endpoint.isEmpty());
    const QString out = file(QStringLiteral("out"));
    const auto run = cli({ "report", app, "--report", "1", "--format", "0", "--out", out, "--lan",
        lan.base, "--registers", "1,2,3", "--parallel", "3", "--json" });
    EXPECT_EQ(run.status, 0) << qPrintable(run.err);
    const QList<QJsonObject> objects = jsonLines(run.out);
    ASSERT_EQ(objects.size(), 4) << qPrintable(run.out);
    for (int number = 1; number <= 3; ++number) {
        // Each register's report lands in its own register-N folder under --out, so files with the
        // same name do not collide.
        const QString report = QStringLiteral("%1/register-%2/UX001.csv").arg(out).arg(number);
        EXPECT_TRUE(QFile::exists(report)) << qPrintable(report);
    }
    for (qsizetype i = 0; i < 3; ++i) {
        const QJsonObject& r = objects.at(i);
        EXPECT_TRUE(r.value(QStringLiteral("ok")).toBool()) << qPrintable(run.out);
        EXPECT_GT(r.value(QStringLiteral("records_received")).toInt(), 0) << qPrintable(run.out);
        // Each register reports exactly one written file.
        EXPECT_EQ(r.value(QStringLiteral("files")).toArray().size(), 1) << qPrintable(run.out);
    }
    EXPECT_EQ(lan.sim.terminate(), 0);
}

} // namespace
