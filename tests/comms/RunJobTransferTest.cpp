// A whole application through the job engine's entry point: installed on the simulated
// register and loaded back.
#include "JobFixture.h"
#include "TransferRig.h"

#include "comms/JobRunner.h"
#include "store/ApplicationConfig.h"
#include "store/ApplicationStore.h"

#include <gtest/gtest.h>

using namespace tillwise::store;
using namespace tillwise::comms;

using namespace TransferFixtures;

TEST(RunJobTransfer, InstalledApplicationLoadsBackEqual)
{
    JobFixture f;
    const QString vap = f.home.file(QStringLiteral("SHOP.VAP"));
    TestApplication app = fullApplication(vap, 'A');
    app.config.setDealerId(0);
    f.config() = app.config;
    f.textRecord() = app.text;
    ApplicationStore::setCurrentPath(vap);
    Simulator& sim = f.startUdp();

    ASSERT_EQ(f.run(JobKind::Install), 1);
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

    ASSERT_EQ(f.run(JobKind::Receive), 1);
    EXPECT_EQ(f.config(), app.config);
    EXPECT_EQ(f.textRecord(), app.text);
    const auto received = registerFiles(vap);
    EXPECT_EQ(received.keys(), sent.keys());
    for (auto it = sent.cbegin(); it != sent.cend(); ++it)
        EXPECT_TRUE(received.value(it.key()) == it.value()) << it.key().toStdString();
}

TEST(JobRunner, ReceivedApplicationTakesItsKeyboardTypeFromTheRegisterOnFamilyTwo)
{
    struct Case {
        int kind;
        char family;
        int expected;
    };
    const Case cases[] = {
        {17, '2', 17}, {5, '2', 11}, {-1, '2', 4}, {10, '2', 4}, {17, 'A', 4}, {5, '1', 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JobRunner::receivedKeyboardType(c.kind, c.family, 4), c.expected) << c.kind << ' ' << c.family;
}
