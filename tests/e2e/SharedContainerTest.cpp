// tillwise-cli commands that write a container, killed at random moments and run against
// each other: a killed command's lock and leftovers never stop the next run, and of two
// commands on one container each change is either saved or refused, never lost silently.
#include "CliProcess.h"
#include "E2eHelpers.h"

#include "store/ContainerArchive.h"

#include "TestFiles.h"
#include "TestHome.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <random>

using namespace tillwise;
using namespace tillwise::store;

namespace {

constexpr int kPlus = 3000;

// Each test gets a fresh home holding a new container, CSV exports under in/ each with one changed
// name, and a simulator running on UDP.
class SharedContainer : public ::testing::Test {
protected:
    TestHome home;
    // Initialised from home, so home must stay declared before it.
    QString shop = home.file(QStringLiteral("SHOP.vcc"));
    Sim sim;

    void SetUp() override
    {
        QStringList arguments = { "new", shop, "--model", "korva", "--keyboard", "3", "--records",
            QStringLiteral("4=%1").arg(kPlus), "--records", "3=20" };
        const CliProcess::Run made = cli(arguments);
        ASSERT_EQ(made.status, 0) << qPrintable(made.err);
        QDir().mkpath(home.file("in"));
        // pending.csv is copied from plu.csv before either is edited, so it differs from the
        // export only in PLU3's name and plu.csv only in PLU2's.
        ASSERT_EQ(cli({ "export", shop, "--file", "4", input("plu.csv") }).status, 0);
        ASSERT_EQ(cli({ "export", shop, "--file", "3", input("dep.csv") }).status, 0);
        ASSERT_EQ(
            cli({ "texts", shop, "--mode", "header", "--export", input("header.csv") }).status, 0);
        QFile::copy(input("plu.csv"), input("pending.csv"));
        replace(input("pending.csv"), "\"PLU3\"", "\"PENDING\"");
        replace(input("plu.csv"), "\"PLU2\"", "\"PLU CHANGED\"");
        replace(input("dep.csv"), "\"Departmen2\"", "\"DEP CHG\"");
        sim = startSim({ "--udp", "127.0.0.1:0" });
        ASSERT_FALSE(sim.endpoint.isEmpty());
    }
    void TearDown() override { sim.terminate(); }

    QString input(const char* name) const { return home.file(QStringLiteral("in/") + name); }
    CliProcess::Run cli(const QStringList& arguments) const
    {
        return CliProcess::run(arguments, home.path(), 300000);
    }

    // Requires exactly one match, so a changed export format fails here instead of editing no row
    // or several. An ASSERT in this void helper returns only from the helper.
    static void replace(const QString& csv, const QByteArray& from, const QByteArray& to)
    {
        QByteArray text = readAll(csv);
        ASSERT_EQ(text.count(from), 1);
        writeAll(csv, text.replace(from, to));
    }

    // Reads one application entry straight from the container file; a missing entry gives an empty
    // array, which the present() checks count as not present.
    QByteArray entry(const QString& container, const char* suffix) const
    {
        const auto bytes
            = ContainerArchive::readApplicationEntry(container, QString::fromLatin1(suffix));
        return bytes ? *bytes : QByteArray();
    }
    // Finds the listed line that begins "N - "; true only when it ends in "(X)", and an option not
    // listed counts as not set.
    bool optionSet(const QString& container, int number) const
    {
        // The parameters come first, then the options.
        const CliProcess::Run listed = cli({ "options", container, "--wait-lock", "60" });
        // section(..., 1) keeps only the text after the first "\nOptions\n", so a parameter line
        // with the same number is never matched.
        const QString options = listed.out.section(QStringLiteral("\nOptions\n"), 1);
        for (const QString& line : options.split(QLatin1Char('\n'))) {
            if (line.trimmed().startsWith(QStringLiteral("%1 - ").arg(number)))
                return line.trimmed().endsWith(QStringLiteral("(X)"));
        }
        return false;
    }
};

/// What may stay beside a container in its folder after a command: the container, the
/// files the command writes on purpose, and work set aside from a killed run.
QStringList leftovers(const QString& folder, const QStringList& expected)
{
    QStringList extra;
    const QStringList names
        = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        // Folders set aside by unlock and the in/ input folder are always allowed.
        if (!expected.contains(name) && !name.startsWith(QStringLiteral("SHOP.vcc.recovered-"))
            && name != QStringLiteral("in"))
            extra << name;
    }
    return extra;
}

struct WritingCommand {
    const char* name;
    QStringList arguments; ///< SHOP.vcc as "@", the register as "%"
    QStringList expected; ///< names beside the container afterwards
};

// Replaces only arguments that are exactly "@" or "%"; e.g. {"install", "@", "--lan", "%"} becomes
// {"install", <shop path>, "--lan", <endpoint>}.
QStringList filled(QStringList arguments, const QString& shop, const QString& endpoint)
{
    for (QString& argument : arguments)
        argument = argument == QLatin1String("@") ? shop
            : argument == QLatin1String("%")      ? endpoint
                                                  : argument;
    return arguments;
}

} // namespace

// Each command runs once whole to take its duration, then three times is killed at a random point
// within it, and each time the following full run must succeed and leave nothing unexpected beside
// the container.
TEST_F(SharedContainer, AKilledCommandNeverStopsItsNextRun)
{
    const QString backup = home.file("SHOP.vbu");
    // Install and backup run first, so the register holds the application and SHOP.vbu exists for
    // restore.
    ASSERT_EQ(cli({ "install", shop, "--lan", sim.endpoint }).status, 0);
    ASSERT_EQ(cli({ "backup", backup, "--lan", sim.endpoint }).status, 0);
    const WritingCommand commands[] = {
        { "import", { "import", "@", "--file", "4", input("plu.csv") }, {} },
        { "options", { "options", "@", "--set", "7=1", "--param", "3=2" }, {} },
        { "texts", { "texts", "@", "--mode", "header", "--import", input("header.csv") }, {} },
        { "store-management", { "store-management", "@", "--lan", "%" }, {} },
        { "receive", { "receive", "@", "--lan", "%", "--yes" }, { "SHOP.backup" } },
        { "backup", { "backup", backup, "--lan", "%", "--yes" }, {} },
        { "restore", { "restore", backup, "--lan", "%", "--yes" }, {} },
        { "install", { "install", "@", "--lan", "%" }, {} },
    };
    // The fixed seed gives the same kill times on every run for the same durations.
    std::mt19937 random(30);
    for (const WritingCommand& command : commands) {
        SCOPED_TRACE(command.name);
        const QStringList arguments = filled(command.arguments, shop, sim.endpoint);
        // The receive's backup of the container it replaced stays for the later commands.
        const QStringList expected
            = command.expected + QStringList { "SHOP.vcc", "SHOP.vbu", "SHOP.backup" };
        QElapsedTimer clock;
        clock.start();
        const CliProcess::Run whole = cli(arguments);
        ASSERT_EQ(whole.status, 0) << qPrintable(whole.err);
        const int duration = int(clock.elapsed());
        for (int kill = 0; kill < 3; ++kill) {
            // Drawn from 0 to duration inclusive, so a kill may come at once or near the command's
            // own end.
            const int afterMs = std::uniform_int_distribution<int>(0, duration)(random);
            CliProcess::runKilled(arguments, home.path(), afterMs);
            const CliProcess::Run again = cli(arguments);
            ASSERT_EQ(again.status, 0)
                << "killed after " << afterMs << " ms: " << qPrintable(again.err);
            EXPECT_EQ(leftovers(home.path(), expected).join(' ').toStdString(), "")
                << "killed after " << afterMs << " ms";
        }
    }
}

TEST_F(SharedContainer, TwoWritersNeverLoseAChangeSilently)
{
    // The untouched copy resets the container before every pair and offset.
    const QString pristine = home.file("pristine.vcc");
    ASSERT_TRUE(QFile::copy(shop, pristine));
    struct Writer {
        QStringList arguments;
        std::function<bool(const QString&)> present;
    };
    const auto options = [this](int number) {
        return Writer { { "options", "@", "--set", QStringLiteral("%1=1").arg(number) },
            [this, number](const QString& vcc) { return optionSet(vcc, number); } };
    };
    const Writer pluImport { { "import", "@", "--file", "4", input("plu.csv") },
        [this](const QString& vcc) { return entry(vcc, ".V04").contains("PLU CHANGED"); } };
    const Writer depImport { { "import", "@", "--file", "3", input("dep.csv") },
        [this](const QString& vcc) { return entry(vcc, ".V03").contains("DEP CHG"); } };
    // An install sends the pending PLU changes (lines "1nnnn") and takes them off the
    // change list; a change saved meanwhile stays on it.
    const Writer install { { "install", "@", "--lan", "%" }, [this](const QString& vcc) {
                              const QByteArray changes = entry(vcc, ".VUP");
                              return !changes.startsWith('1') && !changes.contains("\n1");
                          } };
    const struct {
        const char* name;
        Writer first;
        Writer second;
    } pairs[] = {
        { "options and options", options(7), options(9) },
        { "import and import", pluImport, depImport },
        { "import and options", pluImport, options(9) },
        { "install and options", install, options(9) },
    };
    for (const auto& pair : pairs) {
        for (const int offsetMs : { 0, 150, 400 }) {
            SCOPED_TRACE(std::string(pair.name) + " " + std::to_string(offsetMs) + " ms");
            // QFile::copy does not overwrite an existing file, so the old container is removed
            // first.
            QFile::remove(shop);
            ASSERT_TRUE(QFile::copy(pristine, shop));
            // A pending change for the install to send.
            ASSERT_EQ(cli({ "import", shop, "--file", "4", input("pending.csv") }).status, 0);
            // Neither change may be present yet, or present() could not tell whether a run saved
            // it.
            ASSERT_FALSE(pair.first.present(shop));
            ASSERT_FALSE(pair.second.present(shop));

            // Started directly, without waiting, so it runs while the second writer goes through
            // cli() after the chosen delay.
            QProcess first;
            first.setProgram(CliProcess::program());
            first.setArguments(filled(pair.first.arguments, shop, sim.endpoint));
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert("TILLWISE_HOME", home.path());
            first.setProcessEnvironment(environment);
            first.start();
            ASSERT_TRUE(first.waitForStarted());
            QThread::msleep(offsetMs);
            const CliProcess::Run second = cli(filled(pair.second.arguments, shop, sim.endpoint));
            ASSERT_TRUE(first.waitForFinished(300000));
            const int firstStatus = first.exitCode();
            // Only 0 or 1 is accepted; the locked-container test shows status 1 for a refused
            // change.
            ASSERT_TRUE(firstStatus == 0 || firstStatus == 1)
                << qPrintable(first.readAllStandardError());
            ASSERT_TRUE(second.status == 0 || second.status == 1) << qPrintable(second.err);
            // A change must be in the container exactly when its command reported success, so a
            // change is never lost silently.
            EXPECT_EQ(pair.first.present(shop), firstStatus == 0);
            EXPECT_EQ(pair.second.present(shop), second.status == 0) << qPrintable(second.err);
            EXPECT_EQ(
                leftovers(home.path(), { "SHOP.vcc", "pristine.vcc" }).join(' ').toStdString(), "");
        }
    }
}

TEST_F(SharedContainer, AContainerOpenElsewhereIsRefusedAndUnlockAsksFirst)
{
    // This test program holds the container open, as a running program would.
    ContainerArchive holder;
    // Opening the container through ContainerArchive takes its lock; the time stamp later names
    // the folder set aside.
    ASSERT_TRUE(holder.open(shop));
    const QString stamp = holder.timeStamp();
    // Appending to a file in the working folder leaves an unsaved change for unlock to keep aside.
    QFile changed(holder.workingFolder() + "SHOP.V03");
    ASSERT_TRUE(changed.open(QIODevice::Append));
    changed.write("unsaved");
    changed.close();

    // With the lock held, waiting 1 for it ends in status 1 and the locked message.
    const CliProcess::Run refused = cli({ "options", shop, "--set", "7=1", "--wait-lock", "1" });
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.contains("Container is locked. It is open in another program"))
        << qPrintable(refused.err);
    // A wait that is not a number gives status 2.
    EXPECT_EQ(cli({ "options", shop, "--wait-lock", "x" }).status, 2);

    // Without --yes, unlock refuses while the holder is open and the lock file stays.
    const CliProcess::Run kept = cli({ "unlock", shop });
    EXPECT_EQ(kept.status, 1);
    EXPECT_TRUE(kept.err.contains("a running program on this computer has it open"))
        << qPrintable(kept.err);
    EXPECT_TRUE(QFileInfo::exists(ContainerArchive::lockPath(shop)));

    // With --yes the working folder is kept as SHOP.vcc.recovered-<stamp> and the container can be
    // written again.
    const CliProcess::Run unlocked = cli({ "unlock", shop, "--yes" });
    ASSERT_EQ(unlocked.status, 0) << qPrintable(unlocked.err);
    const QString aside = shop + ".recovered-" + stamp;
    EXPECT_TRUE(unlocked.out.contains("Kept aside: " + aside)) << qPrintable(unlocked.out);
    EXPECT_TRUE(readAll(aside + "/SHOP.V03").endsWith("unsaved"));
    EXPECT_EQ(cli({ "options", shop, "--set", "7=1" }).status, 0);
    EXPECT_TRUE(optionSet(shop, 7));
    // Unlocking a container with no lock only prints "Not locked".
    EXPECT_EQ(cli({ "unlock", shop }).out, QStringLiteral("Not locked: %1\n").arg(shop));
}
