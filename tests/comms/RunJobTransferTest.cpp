// A whole application through the job engine's entry point: installed on the simulated
// register and loaded back.
#include "JobFixture.h"
#include "TestContext.h"
#include "TransferRig.h"

#include "base/SettingsRecord.h"
#include "comms/JobHost.h"
#include "comms/JobRunner.h"
#include "comms/LinkConnection.h"
#include "store/ApplicationConfig.h"
#include "store/ApplicationStore.h"

#include <gtest/gtest.h>

#include <thread>

using namespace tillwise::base;
using namespace tillwise::store;
using namespace tillwise::comms;

using namespace TransferFixtures;

namespace {
// A full application without a login number, open in the fixture at `vap`.
TestApplication openApplication(JobFixture& f, const QString& vap)
{
    TestApplication app = fullApplication(vap, 'A');
    app.config.setDealerId(0);
    f.config() = app.config;
    f.textRecord() = app.text;
    testStore().setPath(vap);
    return app;
}
} // namespace

TEST(RunJobTransfer, InstalledApplicationLoadsBackEqual)
{
    JobFixture f;
    const QString vap = f.home.file(QStringLiteral("SHOP.VAP"));
    const TestApplication app = openApplication(f, vap);
    Simulator& sim = f.startUdp();

    ASSERT_TRUE(f.run(JobKind::Install));
    EXPECT_EQ(f.prompter.lastText(), QStringLiteral("Finished !!"));
    sim.withRegister(1, [](SimRegister& r) {
        EXPECT_EQ(r.state().lastInitialise, QByteArray("CI0"));
        EXPECT_EQ(r.state().files.value(10000).size(), 12);
    });
    const auto sent = registerFiles(vap);
    for (auto it = sent.cbegin(); it != sent.cend(); ++it)
        QFile::remove(vap.left(vap.size() - 4) + it.key());
    f.config() = ApplicationConfig();
    f.textRecord() = QByteArray();

    ASSERT_TRUE(f.run(JobKind::Receive));
    EXPECT_EQ(f.config(), app.config);
    EXPECT_EQ(f.textRecord(), app.text);
    const auto received = registerFiles(vap);
    EXPECT_EQ(received.keys(), sent.keys());
    for (auto it = sent.cbegin(); it != sent.cend(); ++it)
        EXPECT_TRUE(received.value(it.key()) == it.value()) << it.key().toStdString();
}

namespace {
/// Runs the work on a thread of its own and, once it has ended but before the runner
/// gets control back, lets the test look at the live objects.
class ObservingHost final : public JobHost {
public:
    std::function<void()> afterWork;
    void run(JobContext&, const std::function<void()>& work) override
    {
        std::thread worker(work);
        worker.join();
        afterWork();
    }
};
} // namespace

TEST(RunJobTransfer, TheJobWorksOnCopiesAndItsResultsAreTakenOverWhenItEnds)
{
    // A receive over a WAN link addressed by host name: the job writes the received records
    // and the address the name resolved to. The worker must leave the live configuration,
    // text record and settings alone (the GUI thread may read them meanwhile); the runner
    // takes the results over after the work, and saves the settings.
    JobFixture f;
    const QString vap = f.home.file(QStringLiteral("SHOP.VAP"));
    const TestApplication app = openApplication(f, vap);
    f.startUdp();
    ASSERT_TRUE(f.run(JobKind::Install));

    const ApplicationConfig before = ApplicationConfig::defaultRecord();
    f.config() = before;
    f.textRecord() = QByteArray(100, 'x');
    SettingsRecord& live = f.settings();
    live.setFlag(SettingsRecord::WanByHostName, true);
    live.setWanHostName("till.example");
    live.setWanAddress({ 10, 0, 0, 1 }); // out of date: the name now resolves to 127.0.0.1
    const SettingsRecord settingsBefore = live;
    ASSERT_TRUE(live.save(vap));

    LinkConnection connection;
    connection.setResolver([](const QByteArray& name) {
        return name == "till.example" ? QHostAddress(QHostAddress::LocalHost) : QHostAddress();
    });
    ObservingHost host;
    bool observed = false;
    host.afterWork = [&] {
        observed = true;
        EXPECT_EQ(f.config(), before);
        EXPECT_EQ(f.textRecord(), QByteArray(100, 'x'));
        EXPECT_EQ(f.settings(), settingsBefore);
        SettingsRecord onDisk;
        ASSERT_TRUE(onDisk.load(vap));
        EXPECT_EQ(onDisk.wanAddress(), (std::array<std::uint8_t, 4> { 10, 0, 0, 1 }));
    };
    JobRunner runner(host, connection, testStore());
    ASSERT_TRUE(runner.runJob(JobKind::Receive));
    ASSERT_TRUE(observed);

    EXPECT_EQ(f.config(), app.config);
    EXPECT_EQ(f.textRecord(), app.text);
    EXPECT_EQ(live.wanAddress(), (std::array<std::uint8_t, 4> { 127, 0, 0, 1 }));
    SettingsRecord onDisk;
    ASSERT_TRUE(onDisk.load(vap));
    EXPECT_EQ(onDisk.wanAddress(), (std::array<std::uint8_t, 4> { 127, 0, 0, 1 }));
}

TEST(JobRunner, ReceivedApplicationTakesItsKeyboardTypeFromTheRegisterOnFamilyTwo)
{
    struct Case {
        int kind;
        char family;
        int expected;
    };
    const Case cases[] = {
        { 17, '2', 17 },
        { 5, '2', 11 },
        { -1, '2', 4 },
        { 10, '2', 4 },
        { 17, 'A', 4 },
        { 5, '1', 4 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(JobRunner::receivedKeyboardType(c.kind, c.family, 4), c.expected)
            << c.kind << ' ' << c.family;
}
