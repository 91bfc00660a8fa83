/*
 * Sets up a test rig that runs whole register jobs against the simulator. The constructor fills
 * the store with a default configuration and a zeroed text record, sends the protocol log to a
 * file in the test home, and picks a loopback range from the process id. A start method launches
 * the simulator and writes the matching link settings. run or runWith then builds a JobRunner over
 * a connection kept from job to job, with a host wrapper that publishes the running JobContext.
 * After a job, sent parses the log back into requests with their targets; it must be read before
 * the next run clears the log.
 */
#include "JobFixture.h"
#include "TestContext.h"

#include "base/ProgramPreferences.h"
#include "base/SettingsRecord.h"
#include "comms/JobContext.h"
#include "comms/JobHost.h"
#include "comms/JobRunner.h"
#include "store/ApplicationConfig.h"
#include "store/ApplicationStore.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace tillwise;
using namespace tillwise::base;
using namespace tillwise::store;
using namespace tillwise::comms;

namespace {

constexpr int kTextRecordSize = 10388;

} // namespace

JobFixture::JobFixture()
{
    testStore().config() = ApplicationConfig::defaultRecord();
    testStore().textRecord() = QByteArray(kTextRecordSize, '\0');
    m_log = home.file(QStringLiteral("link.log"));
    // The link writes its protocol log to the file this variable names, and sent reads that file
    // back, so the variable must be set before any job opens a link.
    qputenv("TILLWISE_PROTOCOL_LOG", QFile::encodeName(m_log));
    // A loopback range of its own, so that parallel test programs do not meet on port 2030.
    const int pid = int(::getpid());
    // Each octet falls in 1..250. For pid 12345, 12345 / 250 % 250 + 1 = 50 and 12345 % 250 + 1 =
    // 96, which gives "127.50.96.".
    m_lanBase = QStringLiteral("127.%1.%2.").arg(pid / 250 % 250 + 1).arg(pid % 250 + 1);
}

JobFixture::~JobFixture()
{
    // The connection is dropped before the simulator stops, so the link closes while its peer
    // still exists.
    m_connection.reset();
    if (m_sim)
        m_sim->stop();
    qunsetenv("TILLWISE_PROTOCOL_LOG");
}

ApplicationConfig& JobFixture::config()
{
    return testStore().config();
}

ApplicationConfig& JobFixture::jobConfig()
{
    // m_running is non-null only inside NotingHost::run. Outside a job the expectation fails and
    // the store's configuration is returned, so the caller still gets a reference.
    JobContext* job = m_running.load();
    EXPECT_NE(job, nullptr) << "no job is running";
    return job ? job->config() : config();
}

QByteArray& JobFixture::textRecord()
{
    return testStore().textRecord();
}

SettingsRecord& JobFixture::settings()
{
    return testApp().settings();
}

Simulator& JobFixture::start(SimOptions options)
{
    m_sim = std::make_unique<Simulator>(std::move(options));
    const Status started = m_sim->start();
    // A failed start is recorded as a test failure, but the simulator is still returned and the
    // caller goes on.
    EXPECT_TRUE(started.ok()) << (started.ok() ? QString() : started.error().text).toStdString();
    return *m_sim;
}

Simulator& JobFixture::startUdp(SimOptions options)
{
    // Port 0 is asked for, and the port in use is read back with udpPort(0) below. The third value
    // is the register number, as in startLan.
    options.udp = { { QHostAddress(QHostAddress::LocalHost), 0, 1 } };
    Simulator& sim = start(std::move(options));
    pointAtUdpPort(sim.udpPort(0));
    return sim;
}

void JobFixture::pointAtUdpPort(quint16 port)
{
    SettingsRecord& s = settings();
    s.setLinkFlags(SettingsRecord::Wan);
    s.setWanAddress({ 127, 0, 0, 1 });
    s.setBaudIndex(7);
    testApp().wanPort().individual = true;
    testApp().wanPort().port = port;
    m_udpTarget = QStringLiteral("127.0.0.1:") + QString::number(port);
}

Simulator& JobFixture::startLan(int registers, SimOptions options)
{
    options.registers = registers;
    options.udp.clear();
    // Register n listens on base + (9 + n): register 1 at ".10", register 2 at ".11", all on port
    // 2030.
    for (int n = 1; n <= registers; ++n)
        options.udp.append({ QHostAddress(m_lanBase + QString::number(9 + n)), 2030, n });
    Simulator& sim = start(std::move(options));
    SettingsRecord& s = settings();
    s.setLinkFlags(SettingsRecord::Lan | SettingsRecord::SeveralRegisters);
    // m_lanBase ends in a dot, so splitting "127.50.96." gives "127", "50", "96" and an empty last
    // part. The IP base's last octet, 10, is register 1's address.
    const QStringList octets = m_lanBase.split(QLatin1Char('.'));
    s.setIpBase({ 127, std::uint8_t(octets[1].toInt()), std::uint8_t(octets[2].toInt()), 10 });
    s.setBaudIndex(7);
    return sim;
}

Simulator& JobFixture::startPty(int registers, SimOptions options)
{
    options.registers = registers;
    options.pty = true;
    Simulator& sim = start(std::move(options));
    m_ports.setMapping(1, sim.ptyPath());
    SettingsRecord& s = settings();
    s.setLinkFlags(registers > 1 ? SettingsRecord::SeveralRegisters : 0);
    s.setComPortIndex(0);
    s.setBaudIndex(7);
    return sim;
}

void JobFixture::tick(std::initializer_list<int> registers)
{
    // Every register up to MaxRegisters is cleared first, so ticks from an earlier call do not
    // stay set.
    for (int n = 1; n <= SettingsRecord::MaxRegisters; ++n)
        settings().setRegisterSelected(n, false);
    for (int n : registers)
        settings().setRegisterSelected(n, true);
}

Status JobFixture::run(JobKind kind, RegisterInformation* info)
{
    return runWith([kind, info](JobRunner& runner) {
        const Status result = runner.runJob(kind);
        if (info)
            *info = runner.lastOutcome().information;
        return result;
    });
}

Status JobFixture::runWith(const std::function<Status(JobRunner&)>& work)
{
    // Removing the log makes sent() show only this job's requests.
    QFile::remove(m_log);
    registerLines.clear();
    // The connection is made on the first job and reused, so a link left open by one job is still
    // there for the next.
    if (!m_connection)
        m_connection = std::make_unique<LinkConnection>(m_ports);
    // Forwards to `host`, noting the job while it runs.
    class NotingHost final : public JobHost {
    public:
        explicit NotingHost(JobFixture& fixture)
            : m_fixture(fixture)
        {
        }
        // m_running is set before the real host runs the work and cleared after it, which is the
        // only window in which jobConfig sees the job's own configuration.
        void run(JobContext& context, const std::function<void()>& work) override
        {
            m_fixture.m_running = &context;
            m_fixture.host.run(context, work);
            m_fixture.m_running = nullptr;
        }

    private:
        JobFixture& m_fixture;
    } notingHost(*this);
    JobRunner runner(notingHost, *m_connection, testStore());
    if (!applicationPath.isEmpty())
        runner.setApplicationPath(applicationPath);
    runner.setStoreManagementChanged(storeManagementChanged);
    if (pluIndexKeeper)
        runner.setPluIndexKeeper(pluIndexKeeper);
    const Status result = work(runner);
    lastError = runner.lastError();
    return result;
}

void JobFixture::linesChanged(const JobProgressLines& lines)
{
    // Number 0 is ignored, and a number equal to the last one recorded is not added again: lines
    // for registers 1, 1, 2, 1 give [1, 2, 1].
    if (lines.registerNumber != 0
        && (registerLines.isEmpty() || registerLines.last() != lines.registerNumber))
        registerLines.append(lines.registerNumber);
    if (onProgress)
        onProgress(lines);
}

QList<SentRequest> JobFixture::sent() const
{
    QFile file(m_log);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A frame line has a four-digit field after ">" and then hex pairs separated by spaces up to
    // "|". Only the hex part is captured, and fromHex skips the spaces.
    static const QRegularExpression frame(QStringLiteral("^\\S+ \\S+ > \\d{4}  ([0-9A-F ]*)  \\|"));
    static const QRegularExpression target(QStringLiteral("^\\S+ \\S+ # target (\\S+)"));
    QList<SentRequest> requests;
    // With a mapped serial port, requests start under "serial". On a network link the target stays
    // empty until a "# target" line names one.
    QString current = m_ports.mappings().isEmpty() ? QString() : QStringLiteral("serial");
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QString text = QString::fromUtf8(line);
        if (const auto m = target.match(text); m.hasMatch())
            current = m.captured(1);
        else if (const auto f = frame.match(text); f.hasMatch())
            requests.append({ current, QByteArray::fromHex(f.captured(1).toLatin1()) });
    }
    return requests;
}

QList<QByteArray> JobFixture::requestsTo(const QString& target, int prefixLength) const
{
    QList<QByteArray> out;
    for (const SentRequest& r : sent()) {
        if (r.target == target)
            out.append(r.bytes.left(prefixLength));
    }
    return out;
}

QString JobFixture::lanTarget(int registerNumber) const
{
    return m_lanBase + QString::number(9 + registerNumber) + QStringLiteral(":2030");
}

QString JobFixture::udpTarget() const
{
    return m_udpTarget;
}
