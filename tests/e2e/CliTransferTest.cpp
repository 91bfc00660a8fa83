// tillwise-cli against regsim processes: whole applications sent and received back over
// UDP, a pseudo-terminal and a shared serial line, several registers on the LAN, faults
// on the line, the refusals of the checks, memory backup and restore, register
// information.
#include "CliProcess.h"
#include "E2eHelpers.h"

#include "ShowCommand.h"
#include "files/PluCodeIndex.h"
#include "files/RecordEncoding.h"
#include "regsim/RegisterState.h"
#include "regsim/Simulator.h"
#include "store/ApplicationConfig.h"
#include "store/ContainerArchive.h"
#include "store/HeaderFile.h"
#include "store/RegisterFileId.h"
#include "store/UpdateFile.h"

#include "TestFiles.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

using namespace tillwise;
using namespace tillwise::store;

namespace {

// Register file types that travel between PC and register.
const QList<int> kTransferredTypes = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17,
    18, 20, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 35, 41, 58 };

// Drives the tillwise-cli binary through CliProcess against simulator processes started by
// startSim, then judges each run three ways: exit status and out/err text, the containers the CLI
// wrote (opened with ContainerArchive and compared file by file), and the RegisterState each
// simulator saved in its state folder. The CliTransfer fixture gives every test its own TestHome,
// so file() paths and the CLI's home never collide between tests. Most tests keep one order:
// newApplication builds a container, a simulator starts and its endpoint is checked non-empty,
// install puts the application on the register, then receive, backup or other commands run against
// it. Saved state and request logs are read only after terminate(), because the simulator writes
// them when it is stopped.
QString extension(int type)
{
    return QStringLiteral(".V%1").arg(type, 2, 10, QLatin1Char('0'));
}

// The files of a container that the transfer carries, by extension: .VAP, .V00 and every
// transferred register file present.
QMap<QString, QByteArray> transferredFiles(const QString& container)
{
    QMap<QString, QByteArray> files;
    ContainerArchive vcc;
    // On failure the test is marked failed but goes on with an empty map, so the caller's key
    // comparison then fails as well.
    if (const tillwise::Status opened = vcc.open(container); !opened) {
        ADD_FAILURE() << "cannot open " << qPrintable(container) << ": "
                      << qPrintable(opened.error().text);
        return files;
    }
    // Drops the last four characters (the working application's extension), so every extension
    // below can be appended to one base path.
    const QString base = vcc.workingApplicationPath().chopped(4);
    QStringList extensions = { QStringLiteral(".VAP"), QStringLiteral(".V00") };
    // Two-digit, zero-padded names: extension(7) gives ".V07", extension(58) gives ".V58".
    for (const int type : kTransferredTypes)
        extensions << extension(type);
    for (const QString& ext : extensions) {
        QFile file(base + ext);
        // A file that cannot be opened is left out, so the map's keys record which files the
        // container holds.
        if (file.open(QIODevice::ReadOnly))
            files.insert(ext, file.readAll());
    }
    // The container was only read, so it is discarded rather than saved.
    vcc.discard();
    return files;
}

// Endorsement messages travel as their configured text lines only: the rest of each
// 4061-byte record stays on the PC.
QByteArray endorsementLines(const QByteArray& file, int lines)
{
    constexpr int recordSize = 4061;
    QByteArray carried;
    // A trailing piece shorter than a whole record is ignored, as is a file under 4061 bytes.
    for (qsizetype at = 0; at + recordSize <= file.size(); at += recordSize)
        carried += file.mid(at, lines * 41 + 2);
    return carried;
}

void expectSameApplication(const QString& sent, const QString& received)
{
    // Taken by value so the endorsement entries can be trimmed without touching anything else.
    auto a = transferredFiles(sent);
    auto b = transferredFiles(received);
    // Key lists are compared first so a missing or extra file shows up even when every shared file
    // matches.
    EXPECT_EQ(a.keys(), b.keys());
    const QString endorsements = QStringLiteral(".V22");
    // The guard keeps the read at offset 9 + 3528 inside the .VAP data; without it at() would run
    // past the end.
    if (a.contains(endorsements) && a.value(QStringLiteral(".VAP")).size() > 9 + 3528) {
        // Read as unsigned so a count above 127 does not turn negative.
        const int lines = quint8(a.value(QStringLiteral(".VAP")).at(9 + 3528));
        // Both sides are cut with the sent application's line count, so only the bytes that
        // actually travel are compared.
        a[endorsements] = endorsementLines(a.value(endorsements), lines);
        b[endorsements] = endorsementLines(b.value(endorsements), lines);
    }
    for (auto it = a.begin(); it != a.end(); ++it)
        EXPECT_TRUE(b.value(it.key()) == it.value()) << "differs: " << qPrintable(it.key());
}

// Changes the configuration record of a container.
void editConfig(const QString& container, const std::function<void(ApplicationConfig&)>& edit)
{
    // Only the .VAP entry is handed to the lambda; the other entries stay as they are.
    editContainer(container,
        [&edit](const QString&, QByteArray& bytes) {
            // The configuration record starts right after the header magic and is
            // ApplicationConfig::Size bytes long.
            auto read = ApplicationConfig::fromBytes(
                bytes.mid(HeaderFile::MagicSize, ApplicationConfig::Size));
            // In a void lambda a failed ASSERT only returns from the lambda, leaving the bytes
            // unedited.
            ASSERT_TRUE(read.ok());
            ApplicationConfig config = *read;
            edit(config);
            // Overwrites exactly the configuration range, so the bytes before and after it keep
            // their place.
            bytes.replace(HeaderFile::MagicSize, ApplicationConfig::Size, config.toBytes());
        },
        { QStringLiteral(".VAP") });
}

ApplicationConfig configOf(const QString& container)
{
    auto config = ShowCommand::readHeaderFile(container);
    EXPECT_TRUE(config.ok());
    // A default configuration keeps the calling test running after the recorded failure.
    return config.ok() ? *config : ApplicationConfig();
}

class CliTransfer : public ::testing::Test {
protected:
    // The default timeout is 120000 ms, two minutes, and every run uses the test's own home.
    CliProcess::Run cli(const QStringList& arguments, int timeoutMs = 120000)
    {
        return CliProcess::run(arguments, m_home.path(), timeoutMs);
    }
    QString file(const QString& name) const { return m_home.file(name); }

    // A new korva application: with `everyFile` every register file has records, and
    // departments and currencies carry a byte pattern of their own.
    QString newApplication(const QString& name, bool everyFile, const QStringList& extra = {})
    {
        const QString path = file(name);
        // A keyboard without touch keys: a new application has no key data to send.
        QStringList arguments = { QStringLiteral("new"), path, QStringLiteral("--model"),
            QStringLiteral("korva"), QStringLiteral("--keyboard"), QStringLiteral("3") };
        if (everyFile) {
            // Every transferred type except 1 and 58 gets three records, e.g. type 4 adds
            // "--records 4=3".
            for (const int type : kTransferredTypes) {
                if (type != 1 && type != 58)
                    arguments << QStringLiteral("--records") << QStringLiteral("%1=3").arg(type);
            }
        }
        // Extra arguments come after the generated ones, e.g. "--records 4=5" from the LAN test.
        arguments << extra;
        const auto run = cli(arguments);
        EXPECT_EQ(run.status, 0) << qPrintable(run.err);
        if (everyFile) {
            // Runs only after the CLI has written the container, overwriting the whole .V03 and
            // .V13 entries.
            editContainer(path,
                [](const QString& ext, QByteArray& bytes) {
                    for (qsizetype i = 0; i < bytes.size(); ++i)
                        bytes[i] = char((i * 7 + ext.at(3).unicode()) & 0x7F);
                },
                { QStringLiteral(".V03"), QStringLiteral(".V13") });
        }
        return path;
    }

    void expectFinished(
        const CliProcess::Run& run, const QStringList& registers = { QStringLiteral("1") })
    {
        EXPECT_EQ(run.status, 0) << qPrintable(run.err);
        // Each register named must report its own "Finished !!" line on standard output; registers
        // not named are not checked.
        for (const QString& number : registers)
            EXPECT_TRUE(run.out.contains(QStringLiteral("Register# %1: Finished !!").arg(number)))
                << qPrintable(run.out);
    }

    void expectRefused(const CliProcess::Run& run, const QString& message)
    {
        // A refusal needs a non-zero status, the message on standard error and the message after
        // ": " on a register's output line.
        EXPECT_NE(run.status, 0);
        EXPECT_TRUE(run.err.contains(message)) << qPrintable(run.err);
        EXPECT_TRUE(run.out.contains(QStringLiteral(": ") + message)) << qPrintable(run.out);
    }

    // One temporary home per test; file() resolves names inside it.
    TestHome m_home;
};

TEST_F(CliTransfer, EveryRegisterFileTravelsOverUdpAndComesBackByteEqual)
{
    const QString sent = newApplication(QStringLiteral("SHOP.vcc"), true);
    // Port 0 lets the simulator choose a free port, which it reports as the endpoint; an empty
    // endpoint means it did not start.
    Sim sim = startSim({ QStringLiteral("--udp"), QStringLiteral("127.0.0.1:0") });
    ASSERT_FALSE(sim.endpoint.isEmpty());

    // Install comes first so that the later send finds this application on the register.
    expectFinished(cli({ QStringLiteral("install"), sent, QStringLiteral("--lan"), sim.endpoint }));
    // Complete Program passes the application check of the register it installed.
    expectFinished(cli({ QStringLiteral("send"), sent, QStringLiteral("--lan"), sim.endpoint }));
    const QString received = file(QStringLiteral("BACK.vcc"));
    const auto back
        = cli({ QStringLiteral("receive"), received, QStringLiteral("--lan"), sim.endpoint });
    expectFinished(back);
    // Progress lines go to standard error, not standard output.
    EXPECT_TRUE(back.err.contains(QStringLiteral("Records")))
        << "no progress lines: " << qPrintable(back.err);
    expectSameApplication(sent, received);

    // The receive target is not overwritten without --yes.
    const auto again
        = cli({ QStringLiteral("receive"), received, QStringLiteral("--lan"), sim.endpoint });
    // The second receive to an existing target, without --yes, fails rather than overwriting it.
    EXPECT_NE(again.status, 0);
    EXPECT_TRUE(again.err.contains(QStringLiteral("File Exists Overwrite?")))
        << qPrintable(again.err);
    // With --yes it is, after a backup of the old one.
    expectFinished(cli({ QStringLiteral("receive"), received, QStringLiteral("--yes"),
        QStringLiteral("--lan"), sim.endpoint }));
    // The old container is kept as BACK.backup beside the new one.
    EXPECT_TRUE(QFileInfo::exists(file(QStringLiteral("BACK.backup"))));
    expectSameApplication(sent, received);
}

TEST_F(CliTransfer, PseudoTerminalAt115200AndAddressedRegistersOnASharedLine)
{
    const QString sent = newApplication(QStringLiteral("LINE.vcc"), true);
    const QString state = file(QStringLiteral("state"));
    // Three registers share one pseudo-terminal and save their state under `state` when stopped.
    Sim sim = startSim({ QStringLiteral("--pty"), QStringLiteral("--registers"),
        QStringLiteral("3"), QStringLiteral("--state"), state });
    ASSERT_FALSE(sim.endpoint.isEmpty());
    // --register 2 addresses only register 2 of the shared line, at 115200 baud.
    const QStringList line = { QStringLiteral("--serial"), sim.endpoint, QStringLiteral("--baud"),
        QStringLiteral("115200"), QStringLiteral("--register"), QStringLiteral("2") };

    expectFinished(
        cli(QStringList { QStringLiteral("install"), sent } + line), { QStringLiteral("2") });
    const QString received = file(QStringLiteral("LINEBACK.vcc"));
    expectFinished(
        cli(QStringList { QStringLiteral("receive"), received } + line), { QStringLiteral("2") });
    expectSameApplication(sent, received);

    // Only the addressed register of the line took the application.
    EXPECT_EQ(sim.terminate(), 0);
    const QByteArray config = configOf(sent).toBytes();
    for (int number = 1; number <= 3; ++number) {
        const auto saved = RegisterState::load(Simulator::registerFolder(state, number));
        ASSERT_TRUE(saved.ok()) << number;
        // Both sides of each check are booleans: register 2 must match the sent configuration and
        // hold files; registers 1 and 3 must do neither.
        EXPECT_EQ(saved->config == config, number == 2) << number;
        EXPECT_EQ(saved->files.isEmpty(), number != 2) << number;
    }
}

// Three registers on 127.0.0.10, .11, .12 at the LAN port, each keeping its state in
// `state`/n; another 127 network when that port is taken there. Empty when none is free.
struct Lan {
    // Holds the started simulators; fewer than three means no network had all three free.
    std::vector<Sim> sims;
    QString base;

    explicit Lan(const QString& state, const QStringList& extra = {})
    {
        // Tries up to eight 127.0.x networks and stops at the first one where all three registers
        // started.
        for (int network = 0; network < 8 && sims.size() < 3; ++network) {
            // Simulators of a network that only partly started are dropped before the next network
            // is tried.
            sims.clear();
            for (int number = 1; number <= 3; ++number) {
                const QString address = QStringLiteral("127.0.%1.%2").arg(network).arg(9 + number);
                const QString folder = QStringLiteral("%1/%2").arg(state).arg(number);
                Sim sim = startSim(
                    QStringList { QStringLiteral("--udp"),
                        QStringLiteral("%1:2030@%2").arg(address).arg(number),
                        QStringLiteral("--state"), folder, QStringLiteral("--request-log"),
                        folder + QStringLiteral(".log") }
                    + extra);
                // One failed start abandons this network; the outer loop then tries the next.
                if (sim.endpoint.isEmpty())
                    break;
                sims.push_back(std::move(sim));
            }
            // Set for every network tried, so after a complete failure it names the last one;
            // callers check sims.size() first.
            base = QStringLiteral("127.0.%1.10").arg(network);
        }
    }
    // The state register `number` saved when it was stopped.
    static Result<RegisterState> saved(const QString& state, int number)
    {
        return RegisterState::load(
            Simulator::registerFolder(QStringLiteral("%1/%2").arg(state).arg(number), number));
    }
    // The requests register `number` answered, as regsim logged them when it was stopped.
    static QStringList requests(const QString& state, int number)
    {
        QFile log(QStringLiteral("%1/%2.log").arg(state).arg(number));
        // A missing log gives one "(no log)" line, so a comparison with an empty list fails rather
        // than passing.
        if (!log.open(QIODevice::ReadOnly))
            return { QStringLiteral("(no log)") };
        // One entry per logged request; blank lines are dropped.
        return QString::fromLatin1(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};

TEST_F(CliTransfer, TickedRegistersOnTheLanGetTheApplicationTheOthersNot)
{
    const QString sent = newApplication(
        QStringLiteral("LAN.vcc"), false, { QStringLiteral("--records"), QStringLiteral("4=5") });
    const QString state = file(QStringLiteral("lan"));
    Lan lan(state);
    // Without three registers on one network the ticked-register checks below would not mean
    // anything.
    ASSERT_EQ(lan.sims.size(), 3u) << "no free LAN port on 127.0.x.10..12";

    // Register 2 is not ticked. Install goes over the ticked ones, each checked by its own
    // identity, cleared and sent.
    const auto run = cli({ QStringLiteral("install"), sent, QStringLiteral("--lan"), lan.base,
        QStringLiteral("--registers"), QStringLiteral("1,3") });
    expectFinished(run, { QStringLiteral("1"), QStringLiteral("3") });
    // Register 2 is neither contacted nor reported on standard output.
    EXPECT_FALSE(run.out.contains(QStringLiteral("Register# 2"))) << qPrintable(run.out);
    EXPECT_TRUE(run.err.contains(QStringLiteral("Register# 3"))) << qPrintable(run.err);

    // Each register gets the configuration with its own number in parameter 53.
    ApplicationConfig config = configOf(sent);
    for (int number = 1; number <= 3; ++number) {
        // Each register is stopped before its saved state is read.
        EXPECT_EQ(lan.sims[std::size_t(number - 1)].terminate(), 0);
        const auto saved = Lan::saved(state, number);
        ASSERT_TRUE(saved.ok()) << number;
        // The one configuration is renumbered each round, so register n is compared with parameter
        // 53 set to n.
        config.setParameter(53, std::uint8_t(number));
        // Register 2 must not match, since it never received a configuration.
        EXPECT_EQ(saved->config == config.toBytes(), number != 2) << number;
        EXPECT_EQ(saved->files.isEmpty(), number == 2) << number;
    }
}

TEST_F(CliTransfer, CtrlCDuringTheSecondRegisterEndsTheJobBeforeTheThird)
{
    const QString sent = newApplication(QStringLiteral("ABORT.vcc"), false);
    const QString state = file(QStringLiteral("abort"));
    // Slow answers keep the job on each register long enough to interrupt it there.
    Lan lan(state, { QStringLiteral("--delay-ms"), QStringLiteral("20") });
    ASSERT_EQ(lan.sims.size(), 3u) << "no free LAN port on 127.0.x.10..12";

    // The third argument is the output text at which the run is interrupted, here when work on
    // register 2 starts.
    const auto run = CliProcess::runInterrupted(
        { QStringLiteral("install"), sent, QStringLiteral("--lan"), lan.base,
            QStringLiteral("--registers"), QStringLiteral("1,2,3") },
        m_home.path(), QStringLiteral("Register# 2"));
    // An interrupted job ends with status 1.
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("User Break !!"))) << qPrintable(run.err);
    EXPECT_TRUE(run.out.contains(QStringLiteral("Register# 1: Finished !!")))
        << qPrintable(run.out);
    EXPECT_TRUE(run.out.contains(QStringLiteral("Register# 2: User Break !!")))
        << qPrintable(run.out);
    EXPECT_TRUE(run.out.contains(QStringLiteral("Register# 3: not contacted")))
        << qPrintable(run.out);

    // All three are stopped so their logs and state are written before being read.
    for (int number = 1; number <= 3; ++number)
        EXPECT_EQ(lan.sims[std::size_t(number - 1)].terminate(), 0);
    // The job ended with an EOT to the register it was working on; the third heard nothing.
    const QStringList second = Lan::requests(state, 2);
    ASSERT_FALSE(second.isEmpty());
    // The log writes bytes escaped, so the EOT appears as the text backslash, x, 0, 4.
    EXPECT_EQ(second.last(), QStringLiteral("2 \\x04"));
    // Register 3's log exists but holds no requests; a missing log would give "(no log)" and fail.
    EXPECT_EQ(Lan::requests(state, 3), QStringList());
    const auto third = Lan::saved(state, 3);
    ASSERT_TRUE(third.ok());
    EXPECT_TRUE(third->files.isEmpty());
    // Every byte of register 3's configuration is still zero, which also holds for an empty
    // record.
    EXPECT_TRUE(third->config.count('\0') == third->config.size());
}

TEST_F(CliTransfer, FaultyLinesStillGiveAByteEqualRoundTrip)
{
    const QString sent = newApplication(
        QStringLiteral("SMALL.vcc"), false, { QStringLiteral("--records"), QStringLiteral("4=3") });
    struct Case {
        const char* name;
        QStringList simArguments;
        bool serial;
    };
    // Each case pairs simulator fault options with the link the CLI uses to reach it.
    const Case cases[] = {
        { "udp, every 20th datagram lost", { "--udp", "127.0.0.1:0", "--drop-every", "20" },
            false },
        { "pty, lost frames, broken CRCs and SYN stalls",
            { "--pty", "--drop-every", "20", "--corrupt-every", "50", "--syn-ms", "30" }, true },
    };
    // Numbers the receive targets FAULT1.vcc, FAULT2.vcc so each case writes a fresh file.
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sim sim = startSim(c.simArguments);
        ASSERT_FALSE(sim.endpoint.isEmpty());
        // The serial case uses 115200 baud and no --register, so the default register 1 is
        // expected to finish.
        const QStringList link = c.serial
            ? QStringList { "--serial", sim.endpoint, "--baud", "115200" }
            : QStringList { "--lan", sim.endpoint };
        expectFinished(cli(QStringList { "install", sent } + link));
        const QString received = file(QStringLiteral("FAULT%1.vcc").arg(++round));
        expectFinished(cli(QStringList { "receive", received } + link));
        expectSameApplication(sent, received);
    }
}

TEST_F(CliTransfer, ChecksRefuseBeforeTheRegisterIsChanged)
{
    const QString sent = newApplication(QStringLiteral("CHECK.vcc"), false);
    const int memoryUsed = configOf(sent).memoryUsed();
    // With more than 16 bytes used, the one-byte-short memory still holds the 16-byte start
    // checked below.
    ASSERT_GT(memoryUsed, 16);

    // One byte short: install stops at the memory check, before the memory is cleared.
    {
        const QString state = file(QStringLiteral("short"));
        // The register gets memoryUsed - 1 bytes, exactly one too few.
        Sim sim = startSim({ "--udp", "127.0.0.1:0", "--memory", QString::number(memoryUsed - 1),
            "--state", state });
        ASSERT_FALSE(sim.endpoint.isEmpty());
        expectRefused(cli({ "install", sent, "--lan", sim.endpoint }),
            QStringLiteral("Not Enough Memory Installed"));
        EXPECT_EQ(sim.terminate(), 0);
        const auto saved = RegisterState::load(Simulator::registerFolder(state, 1));
        ASSERT_TRUE(saved.ok());
        // Memory still starts with the simulator's initial text, proving install refused before
        // clearing it.
        EXPECT_EQ(saved->memory.left(16), QByteArray("@00000000 REGSIM"));
    }
    // Exactly enough memory is accepted.
    {
        // With exactly memoryUsed bytes the memory check passes.
        Sim sim = startSim({ "--udp", "127.0.0.1:0", "--memory", QString::number(memoryUsed) });
        expectFinished(cli({ "install", sent, "--lan", sim.endpoint }));
    }
    // A register that holds another application refuses Complete Program.
    {
        // A fresh register holds no installed application, so send is refused and install is named
        // instead.
        Sim sim = startSim({ "--udp", "127.0.0.1:0" });
        expectRefused(cli({ "send", sent, "--lan", sim.endpoint }),
            QStringLiteral("Wrong Application, Use Install !"));
    }
    // A dealer log-in the register refuses.
    {
        // The dealer id is stored in the container itself, so it stays for the rest of this test.
        editConfig(sent, [](ApplicationConfig& config) { config.setDealerId(4711); });
        const QString log = file(QStringLiteral("password.log"));
        // --wrong-password makes the register refuse the log-in, and every request it gets is
        // logged.
        Sim sim = startSim({ "--udp", "127.0.0.1:0", "--wrong-password", "--request-log", log });
        expectRefused(
            cli({ "install", sent, "--lan", sim.endpoint }), QStringLiteral("Wrong Password"));
        // A refused log-in ends the job without an EOT.
        EXPECT_EQ(sim.terminate(), 0);
        QFile requests(log);
        ASSERT_TRUE(requests.open(QIODevice::ReadOnly));
        const QByteArray logged = requests.readAll();
        EXPECT_FALSE(logged.isEmpty());
        // The escaped EOT text must not appear anywhere in the log.
        EXPECT_FALSE(logged.contains("\\x04")) << logged.constData();
    }
}

TEST_F(CliTransfer, BackupRestoredIntoAnotherRegisterGivesTheSameMemory)
{
    const QString sent = newApplication(QStringLiteral("MEM.vcc"), false);
    const int memoryUsed = configOf(sent).memoryUsed();
    Sim first = startSim({ "--udp", "127.0.0.1:0" });
    ASSERT_FALSE(first.endpoint.isEmpty());
    expectFinished(cli({ "install", sent, "--lan", first.endpoint }));

    const QString backup = file(QStringLiteral("first.vbu"));
    expectFinished(cli({ "backup", backup, "--lan", first.endpoint }));
    QFile firstFile(backup);
    ASSERT_TRUE(firstFile.open(QIODevice::ReadOnly));
    const QByteArray image = firstFile.readAll();
    // The backup is 9 header bytes, the configuration record, 10388 more bytes and the
    // application's used memory.
    EXPECT_EQ(image.size(), 9 + ApplicationConfig::Size + 10388 + memoryUsed);
    // The explicit length of 9 keeps the terminating NUL in the expected prefix.
    EXPECT_TRUE(image.startsWith(QByteArray("VBU 1.00\0", 9)));

    // The second register starts from other memory, so an equal backup afterwards shows the
    // restore rewrote it.
    Sim second = startSim({ "--udp", "127.0.0.1:0", "--memory-seed", "77" });
    ASSERT_FALSE(second.endpoint.isEmpty());
    const QString before = file(QStringLiteral("before.vbu"));
    expectFinished(cli({ "backup", before, "--lan", second.endpoint }));
    expectFinished(cli({ "restore", backup, "--lan", second.endpoint }));
    const QString after = file(QStringLiteral("after.vbu"));
    expectFinished(cli({ "backup", after, "--lan", second.endpoint }));
    QFile afterFile(after);
    ASSERT_TRUE(afterFile.open(QIODevice::ReadOnly));
    // Byte-for-byte equality with the first register's backup is the whole check of the restore.
    EXPECT_TRUE(afterFile.readAll() == image);

    // A file that is not a backup is refused before the register is asked.
    const auto invalid = cli({ "restore", sent, "--lan", second.endpoint });
    EXPECT_NE(invalid.status, 0);
    EXPECT_TRUE(invalid.err.contains(QStringLiteral("Invalid Backup File")))
        << qPrintable(invalid.err);
}

TEST_F(CliTransfer, ADamagedBackupIsRefusedBeforeTheRegisterHearsAnything)
{
    const QString sent = newApplication(QStringLiteral("CUT.vcc"), false);
    Sim first = startSim({ "--udp", "127.0.0.1:0" });
    ASSERT_FALSE(first.endpoint.isEmpty());
    expectFinished(cli({ "install", sent, "--lan", first.endpoint }));
    const QString backup = file(QStringLiteral("whole.vbu"));
    expectFinished(cli({ "backup", backup, "--lan", first.endpoint }));
    QFile wholeFile(backup);
    ASSERT_TRUE(wholeFile.open(QIODevice::ReadOnly));
    const QByteArray whole = wholeFile.readAll();

    const QString log = file(QStringLiteral("refused.log"));
    Sim second = startSim({ "--udp", "127.0.0.1:0", "--request-log", log });
    ASSERT_FALSE(second.endpoint.isEmpty());
    // Two damaged copies: 512 bytes short, and 4 bytes too long.
    for (const QByteArray& damaged : { whole.chopped(512), whole + "tail" }) {
        SCOPED_TRACE(damaged.size());
        const QString path = file(QStringLiteral("damaged.vbu"));
        QFile out(path);
        // Truncate rewrites the same path each round, so no bytes of the previous damaged copy
        // remain.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(damaged);
        out.close();
        const auto refused = cli({ "restore", path, "--lan", second.endpoint });
        // Both damaged copies must end with status 1, reporting the actual size and the expected
        // one in the message.
        EXPECT_EQ(refused.status, 1);
        EXPECT_TRUE(refused.err.contains(QStringLiteral("Invalid Backup File: ")))
            << qPrintable(refused.err);
        EXPECT_TRUE(refused.err.contains(QStringLiteral("The file has %1 bytes; a backup of %2")
                                             .arg(damaged.size())
                                             .arg(whole.size() - 15508)))
            << qPrintable(refused.err);
    }
    EXPECT_EQ(second.terminate(), 0);
    QFile requests(log);
    ASSERT_TRUE(requests.open(QIODevice::ReadOnly));
    // An empty log means the register got no request for either damaged file.
    EXPECT_TRUE(requests.readAll().isEmpty());

    // The whole file restores.
    expectFinished(cli({ "restore", backup, "--lan", first.endpoint }));
}

// With PLU codes configured the PLUs travel by their code index, which the program builds
// from the PLU file when the application has none.
TEST_F(CliTransfer, PlusTravelByTheCodeIndexBuiltFromThePluFile)
{
    // Each PLU record is 194 bytes; the editor below checks the entry holds exactly six.
    constexpr int pluSize = 194;
    const QString sent = newApplication(
        QStringLiteral("PLU.vcc"), false, { QStringLiteral("--records"), QStringLiteral("4=6") });
    editConfig(sent, [](ApplicationConfig& config) {
        // Gives PLUs a code size, which makes them travel by code index.
        config.setSizing(RegisterFileId::Plu, SizingField::CodeSize, 4);
    });
    // Articles 300, 100 and 7 in records 1, 3 and 5; record 4 repeats 300; 2 and 6 have no code.
    const QMap<int, QByteArray> codes = { { 1, "300" }, { 3, "100" }, { 4, "300" }, { 5, "7" } };
    editContainer(sent,
        [&codes](const QString&, QByteArray& bytes) {
            // Six records were requested with "4=6", so the entry must be 6 * 194 bytes.
            ASSERT_EQ(bytes.size(), 6 * pluSize);
            // Eight bytes from offset 1 of each record take the BCD code; record 3's code starts
            // at 2 * 194 + 1 = 389.
            for (int record = 1; record <= 6; ++record)
                bytes.replace((record - 1) * pluSize + 1, 8,
                    *files::RecordEncoding::encodeBcd(codes.value(record), 8));
        },
        { QStringLiteral(".V04") });
    // Code index position -> PLU record number, in code order.
    const QMap<quint16, quint16> articles = { { 1, 5 }, { 2, 3 }, { 3, 1 } };

    const QString state = file(QStringLiteral("plu"));
    Sim sim = startSim({ "--udp", "127.0.0.1:0", "--state", state });
    ASSERT_FALSE(sim.endpoint.isEmpty());
    expectFinished(cli({ "install", sent, "--lan", sim.endpoint }));
    const QString received = file(QStringLiteral("PLUBACK.vcc"));
    expectFinished(cli({ "receive", received, "--lan", sim.endpoint }));
    EXPECT_EQ(sim.terminate(), 0);
    const auto installed = RegisterState::load(Simulator::registerFolder(state, 1));
    ASSERT_TRUE(installed.ok());
    // The register's index must hold exactly these three positions, with no entry for records 2, 4
    // or 6.
    EXPECT_EQ(installed->pluIndex, articles);

    // The received application has the index of the register's articles...
    ContainerArchive vcc;
    const tillwise::Status opened = vcc.open(received);
    ASSERT_TRUE(opened.ok()) << qPrintable(opened.error().text);
    const auto index = files::PluCodeIndex::load(
        vcc.workingApplicationPath().chopped(4) + QStringLiteral(".V62"));
    vcc.discard();
    ASSERT_TRUE(index.ok());
    // Three positions are in use out of six entries, one for each PLU record.
    EXPECT_EQ(index->usedCount(), 3u);
    ASSERT_EQ(index->entries().size(), 6u);
    for (quint16 position = 1; position <= 3; ++position)
        EXPECT_EQ(index->entries()[position - 1].recordIndex + 1, articles.value(position));

    // ...so that sending it gives another register every article.
    const QString otherState = file(QStringLiteral("other"));
    Sim other = startSim({ "--udp", "127.0.0.1:0", "--state", otherState });
    ASSERT_FALSE(other.endpoint.isEmpty());
    expectFinished(cli({ "install", received, "--lan", other.endpoint }));
    EXPECT_EQ(other.terminate(), 0);
    const auto resent = RegisterState::load(Simulator::registerFolder(otherState, 1));
    ASSERT_TRUE(resent.ok());
    EXPECT_EQ(resent->pluIndex, articles);
    // The register file under key 10000 must match the one the first register received.
    EXPECT_EQ(resent->files.value(10000), installed->files.value(10000));
}

TEST_F(CliTransfer, RegisterInformationByFirmware)
{
    struct Case {
        const char* identity;
        QStringList expected;
    };
    const Case cases[] = {
        { "G3151202 Register", { "Firmware version: G3151202", "Update required: yes" } },
        { "G4151202 Register", { "Firmware version: G4151202", "Update required: no" } },
        { "G3100820 Register", { "Serial number: not available" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identity);
        // Only the identity differs between cases; each expected line must appear in standard
        // output.
        Sim sim = startSim(
            { "--udp", "127.0.0.1:0", "--identity", c.identity, "--serial-number", "SN42" });
        ASSERT_FALSE(sim.endpoint.isEmpty());
        const auto run = cli({ "info", "--lan", sim.endpoint });
        expectFinished(run);
        for (const QString& line : c.expected)
            EXPECT_TRUE(run.out.contains(line)) << qPrintable(run.out);
    }
}

TEST_F(CliTransfer, ChangesGoThroughTheUpdateFileAndTheOtherSendingCommandsFinish)
{
    const QString sent = newApplication(QStringLiteral("CHANGE.vcc"), false);
    Sim sim = startSim({ "--udp", "127.0.0.1:0" });
    ASSERT_FALSE(sim.endpoint.isEmpty());
    const QStringList link = { "--lan", sim.endpoint };
    expectFinished(cli(QStringList { "install", sent } + link));

    // Without an update file there is nothing to send.
    const auto nothing = cli(QStringList { "changes", sent } + link);
    // With no update file, changes ends with status 1.
    EXPECT_EQ(nothing.status, 1);

    // Department 3 changes on the PC and is listed in the update file.
    editContainer(sent,
        [](const QString& ext, QByteArray& bytes) {
            if (ext == QStringLiteral(".V03"))
                bytes.replace(2 * 43, 5, "DEPT3");
            else
                bytes = UpdateFile::recordEntry(5000, 3).toLatin1() + "\r\n";
        },
        { QStringLiteral(".V03"), QStringLiteral(".VUP") });
    // --no keeps the update file after the changes went.
    expectFinished(cli(QStringList { "changes", sent, "--no" } + link));
    const QString received = file(QStringLiteral("CHANGEBACK.vcc"));
    expectFinished(cli(QStringList { "receive", received } + link));
    expectSameApplication(sent, received);
    // The update file is still in the container after the changes went.
    EXPECT_TRUE(ContainerArchive::readApplicationEntry(sent, QStringLiteral(".VUP")).ok());
    // The default answer deletes it.
    expectFinished(cli(QStringList { "file-changes", sent } + link));
    EXPECT_FALSE(ContainerArchive::readApplicationEntry(sent, QStringLiteral(".VUP")).ok());

    expectFinished(cli(QStringList { "only-files", sent } + link));
    expectFinished(cli(QStringList { "clock" } + link));
}

} // namespace

TEST_F(CliTransfer, AKilledReceiveOrBackupLeavesTheOldFileWhole)
{
    // 20000 records of type 4 make the transfers long enough for most kill times to land mid-run.
    const QString sent
        = newApplication(QStringLiteral("KILL.vcc"), false, { "--records", "4=20000" });
    Sim sim = startSim({ "--udp", "127.0.0.1:0" });
    ASSERT_FALSE(sim.endpoint.isEmpty());
    expectFinished(cli({ "install", sent, "--lan", sim.endpoint }));
    const QString target = file(QStringLiteral("BACK.vcc"));
    const QString backup = file(QStringLiteral("BACK.vbu"));
    expectFinished(cli({ "receive", target, "--lan", sim.endpoint }));
    expectFinished(cli({ "backup", backup, "--lan", sim.endpoint }));

    // Kill times spread from early in a run to near its end.
    for (const int afterMs : { 40, 80, 150, 400, 900 }) {
        SCOPED_TRACE(afterMs);
        for (const QString& path : { target, backup }) {
            const QByteArray old = readAll(path);
            const QString command = path == target ? "receive" : "backup";
            const auto run = CliProcess::runKilled(
                { command, path, "--yes", "--lan", sim.endpoint }, m_home.path(), afterMs);
            // A run that ended by itself has replaced the file whole; a killed one must not
            // have touched it.
            if (run.status != 0) {
                EXPECT_TRUE(readAll(path) == old) << qPrintable(command);
            }
            // Killed or not, the file is never left empty.
            EXPECT_FALSE(readAll(path).isEmpty()) << qPrintable(command);
        }
    }
    // What the killed receives left beside the target does not stop the next one.
    expectFinished(cli({ "receive", target, "--yes", "--lan", sim.endpoint }));
    expectSameApplication(sent, target);
    // Neither the temporary receive file nor the lock remains after the last receive.
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral(".BACK.vcc.receiving"))));
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral(".lock")));
}

TEST_F(CliTransfer, AContainerOpenElsewhereIsRefusedAndALeftLockIsCleared)
{
    const QString sent = newApplication(QStringLiteral("HELD.vcc"), false);
    {
        ContainerArchive holder;
        ASSERT_TRUE(holder.open(sent));
        // --wait-lock 0 stops at once; port 9 is never reached because the lock check comes first.
        const auto run = cli({ "send", sent, "--lan", "127.0.0.1:9", "--wait-lock", "0" });
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.err.contains(QStringLiteral("Container is locked. It is open in another")))
            << qPrintable(run.err);
    }
    // The holder ended without closing: its lock no longer stops a command.
    ASSERT_TRUE(QFileInfo::exists(sent + QStringLiteral(".lock")));
    Sim sim = startSim({ "--udp", "127.0.0.1:0" });
    // Install goes ahead despite the leftover lock and removes it.
    expectFinished(cli({ "install", sent, "--lan", sim.endpoint }));
    EXPECT_FALSE(QFileInfo::exists(sent + QStringLiteral(".lock")));
}

// An option and a parameter changed with the options command reach the register through
// All Changes and come back in the configuration record.
TEST_F(CliTransfer, ChangedOptionsTravelWithAllChanges)
{
    const QString sent = newApplication(QStringLiteral("OPTIONS.vcc"), false);
    Sim sim = startSim({ "--udp", "127.0.0.1:0" });
    ASSERT_FALSE(sim.endpoint.isEmpty());
    const QStringList link = { "--lan", sim.endpoint };
    expectFinished(cli(QStringList { "install", sent } + link));
    // Option 300 starts off, so seeing it on later proves the change travelled.
    ASSERT_FALSE(configOf(sent).option(300));

    // Sets option 300 on and parameter 91 to 258 in the container only.
    const auto changed = cli({ "options", sent, "--set", "300=1", "--param", "91=258" });
    ASSERT_EQ(changed.status, 0) << qPrintable(changed.err);
    EXPECT_EQ(ContainerArchive::readApplicationEntry(sent, QStringLiteral(".VUP")).value(),
        QByteArray("254\r\n"));
    // Sends what the update file lists.
    expectFinished(cli(QStringList { "changes", sent } + link));

    const QString received = file(QStringLiteral("OPTIONSBACK.vcc"));
    expectFinished(cli(QStringList { "receive", received } + link));
    const ApplicationConfig back = configOf(received);
    EXPECT_TRUE(back.option(300));
    // 258 does not fit in a byte: 258 - 256 = 2 is what comes back.
    EXPECT_EQ(back.parameter(91), 2);
    expectSameApplication(sent, received);
}
