// Two registers served at once by one process: each job gets its application, link and
// register as values, runs on a thread of its own and shares nothing with the other.
#include "TestHome.h"
#include "TransferRig.h"

#include "base/ProgramPreferences.h"
#include "base/SettingsRecord.h"
#include "common/ComPortTable.h"
#include "comms/InPlaceJobHost.h"
#include "comms/JobRequest.h"
#include "comms/LinkConnection.h"
#include "regsim/Simulator.h"

#include <QDir>

#include <gtest/gtest.h>

#include <array>
#include <thread>

using namespace tillwise;
using namespace tillwise::base;
using namespace tillwise::comms;

using namespace TransferFixtures;

namespace {

/// One register of the pair: its simulated register, how the program reaches it and the
/// application it is given.
struct Register {
    // The simulated register this entry's link reaches; the factory starts it and the test stops
    // it once both rounds are checked.
    std::unique_ptr<Simulator> sim;
    LinkSettings link;
    // Left empty for the UDP register; only serialRegister maps an entry, and each job thread
    // builds its LinkConnection from this table.
    ComPortTable ports;
    // The application installed on this register, and also what the later receive must give back
    // unchanged.
    TestApplication sent;
};

// Starts a simulator listening on localhost and points a network link at the UDP port the
// simulator reports after start, so the link targets the port actually in use.
Register udpRegister(const QString& vap)
{
    Register r;
    SimOptions options;
    options.udp = { { QHostAddress(QHostAddress::LocalHost), 0, 1 } };
    r.sim = std::make_unique<Simulator>(options);
    // EXPECT rather than ASSERT because gtest's ASSERT macros need a void function; a failed start
    // is recorded and the register is still returned.
    EXPECT_TRUE(r.sim->start().ok());
    SettingsRecord settings;
    settings.setLinkFlags(SettingsRecord::Wan);
    settings.setWanAddress({ 127, 0, 0, 1 });
    settings.setBaudIndex(7);
    WorkingWanPort wan;
    wan.individual = true;
    wan.port = r.sim->udpPort(0);
    r.link = LinkSettings::fromRecord(settings, wan);
    // The fill character differs from the serial register's '1', so the two applications differ;
    // the test checks this at its end.
    r.sent = fullApplication(vap, 'A');
    return r;
}

// Reaches the simulator over a pseudo-terminal: table entry 1 is mapped to the simulator's pty
// path, and the settings carry no Wan flag and an empty WorkingWanPort.
Register serialRegister(const QString& vap)
{
    Register r;
    SimOptions options;
    options.pty = true;
    r.sim = std::make_unique<Simulator>(options);
    EXPECT_TRUE(r.sim->start().ok());
    r.ports.setMapping(1, r.sim->ptyPath());
    SettingsRecord settings;
    settings.setLinkFlags(0);
    settings.setComPortIndex(0);
    settings.setBaudIndex(7);
    r.link = LinkSettings::fromRecord(settings, WorkingWanPort());
    r.sent = fullApplication(vap, '1');
    // The replacement keeps the text record's size, so only its content sets it apart from the UDP
    // register's.
    r.sent.text = pattern(r.sent.text.size(), 77); // a text record of its own
    return r;
}

JobRequest request(JobKind kind, const Register& r, const TestApplication& application)
{
    JobRequest job;
    job.kind = kind;
    // The job gets its own const copy of config, text and vap in a shared pointer, so nothing in
    // it refers back to the TestApplication.
    job.application = std::make_shared<const JobApplication>(
        JobApplication { application.config, application.text, application.vap });
    job.link = r.link;
    // Both jobs use register number 1; they are told apart only by their separate simulators and
    // links.
    job.link.registerNumber = 1;
    job.silent = true;
    return job;
}

/// Runs one job per register, all at once, each on a thread with a link of its own;
/// `make(i)` gives register i's job.
std::vector<JobOutcome> runAtOnce(
    const std::vector<Register*>& registers, const std::function<JobRequest(std::size_t)>& make)
{
    // Sized before any thread starts, so thread i writes only slot i and the vector never
    // reallocates while threads run.
    std::vector<JobOutcome> outcomes(registers.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < registers.size(); ++i) {
        // make(i) runs here on the calling thread, so the jobs are built one after another; the
        // host and connection are made inside the thread, so no two jobs share them.
        threads.emplace_back([&outcomes, &r = *registers[i], i, job = make(i)] {
            InPlaceJobHost host;
            LinkConnection connection(r.ports);
            outcomes[i] = runJob(job, host, connection);
        });
    }
    // Every thread is joined before outcomes is read or returned; the captured references would
    // dangle otherwise, and destroying a joinable std::thread calls std::terminate.
    for (std::thread& t : threads)
        t.join();
    return outcomes;
}

} // namespace

TEST(ConcurrentJobs, TwoRegistersOnDifferentLinksInstallAndLoadBackEqualAtOnce)
{
    TestHome home;
    // All four folders hold a file called SHOP.VAP, so the sent and received applications of the
    // two registers must live apart.
    for (const char* folder : { "udp", "serial", "udp-back", "serial-back" })
        ASSERT_TRUE(QDir(home.path()).mkdir(QString::fromLatin1(folder)));
    Register udp = udpRegister(home.file("udp/SHOP.VAP"));
    Register serial = serialRegister(home.file("serial/SHOP.VAP"));
    const std::vector<Register*> both { &udp, &serial };

    const std::vector<JobOutcome> installed = runAtOnce(
        both, [&](std::size_t i) { return request(JobKind::Install, *both[i], both[i]->sent); });
    for (const JobOutcome& outcome : installed) {
        ASSERT_TRUE(outcome.ok()) << outcome.status.error().text.toStdString();
        // Each install must report a tally whose first entry counted at least one record.
        ASSERT_FALSE(outcome.tally.empty());
        EXPECT_GT(outcome.tally.begin()->second.records, 0);
    }

    // back[i] is the empty target for register i, pairing with both[i] in the lambda below.
    const std::array<TestApplication, 2> back { emptyApplication(home.file("udp-back/SHOP.VAP")),
        emptyApplication(home.file("serial-back/SHOP.VAP")) };
    const std::vector<JobOutcome> received = runAtOnce(
        both, [&](std::size_t i) { return request(JobKind::Receive, *both[i], back[i]); });
    for (std::size_t i = 0; i < both.size(); ++i) {
        const TestApplication& sent = both[i]->sent;
        const JobOutcome& outcome = received[i];
        ASSERT_TRUE(outcome.ok()) << outcome.status.error().text.toStdString();
        EXPECT_EQ(outcome.config, sent.config) << i;
        EXPECT_EQ(outcome.text, sent.text) << i;
        // Beyond config and text, the files on disk must match: the same set of names, and equal
        // content for each.
        const auto sentFiles = registerFiles(sent.vap);
        const auto receivedFiles = registerFiles(back[i].vap);
        EXPECT_EQ(receivedFiles.keys(), sentFiles.keys()) << i;
        for (auto it = sentFiles.cbegin(); it != sentFiles.cend(); ++it)
            EXPECT_TRUE(receivedFiles.value(it.key()) == it.value())
                << i << " " << it.key().toStdString();
    }
    // The two applications differ, so neither register got the other's.
    EXPECT_NE(udp.sent.config, serial.sent.config);
    // With the sent texts made different, unequal received texts show each register answered its
    // own job.
    EXPECT_NE(received[0].text, received[1].text);
    for (Register* r : both)
        r->sim->stop();
}
