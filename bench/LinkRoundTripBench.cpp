// Request/reply round trips per second to the simulated register over UDP loopback, next
// to a bare UDP echo that moves datagrams of the same sizes, measured in the same run.
//
// The table gives each on its own; on a busy machine their rates drift apart with the
// load, so the run ends with both measured in alternating slices and the ratio of their
// medians, against an echo in a process of its own (as the simulator is) and on a thread.
#include "comms/LinkRequest.h"
#include "comms/RegisterLink.h"
#include "comms/UdpTransport.h"
#include "files/FileCatalogue.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QProcess>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <benchmark/benchmark.h>
#include <csignal>
#include <cstdio>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace tillwise::files;
using namespace tillwise::comms;

namespace {

// A UDP socket bound to a free port on 127.0.0.1; `address` receives where it is bound.
int loopbackSocket(sockaddr_in& address)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t n = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &n);
    return fd;
}

std::uint16_t freePort()
{
    sockaddr_in address {};
    const int fd = loopbackSocket(address);
    ::close(fd);
    return ntohs(address.sin_port);
}

// The simulated register as a child process on 127.0.0.1.
class Regsim {
public:
    Regsim()
    {
        QByteArray path = qgetenv("TILLWISE_REGSIM");
        if (path.isEmpty())
            path = TILLWISE_REGSIM_PATH;
        m_port = freePort();
        m_process.start(QString::fromLocal8Bit(path),
            { QStringLiteral("--udp"), QStringLiteral("127.0.0.1:%1").arg(m_port) });
        m_started = m_process.waitForStarted(5000);
    }
    ~Regsim()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }
    bool started() const { return m_started; }
    std::uint16_t port() const { return m_port; }

private:
    QProcess m_process;
    std::uint16_t m_port = 0;
    bool m_started = false;
};

Regsim* g_regsim = nullptr;

LinkRequest requestFor(int kind)
{
    // PLU record 1, block 0: a record the register keeps (194 bytes).
    return kind == 0 ? LinkRequest::identity()
                     : LinkRequest::readBlock(FileCatalogue::registerFile(4), 1, 0);
}

// The register link to the simulator, asking one kind of request.
class SimulatorPeer {
public:
    explicit SimulatorPeer(int kind)
        : m_link(m_udp)
        , m_request(requestFor(kind))
    {
        if (!g_regsim || !g_regsim->started())
            return;
        m_udp.open();
        m_udp.setTarget(QHostAddress::LocalHost, g_regsim->port());
        m_link.setBaudIndex(7);
        // The simulator may need a moment to bind.
        for (int i = 0; i < 20 && m_reply.isEmpty(); ++i) {
            m_link.clearError();
            m_reply = m_link.transact(m_request.bytes, 100);
        }
    }
    bool ready() const { return !m_reply.isEmpty(); }
    bool roundTrip()
    {
        m_reply = m_link.transact(m_request.bytes, 2000);
        return !m_reply.isEmpty();
    }
    int requestSize() const { return static_cast<int>(m_request.bytes.size()); }
    int replySize() const { return static_cast<int>(m_reply.size()); }

private:
    UdpTransport m_udp;
    RegisterLink m_link;
    LinkRequest m_request;
    QByteArray m_reply;
};

// A bare UDP echo answering `replySize` bytes to each datagram, on a thread or in a
// process of its own, and a client sending it `requestSize` bytes at a time.
class EchoPeer {
public:
    EchoPeer(int requestSize, int replySize, bool ownProcess)
        : m_request(requestSize, 'q')
    {
        m_server = loopbackSocket(m_address);
        m_client = ::socket(AF_INET, SOCK_DGRAM, 0);
        if (ownProcess) {
            m_child = ::fork();
            if (m_child == 0) {
                serve(replySize);
                ::_exit(0);
            }
        } else {
            m_thread = std::thread([this, replySize] { serve(replySize); });
        }
    }
    ~EchoPeer()
    {
        m_stop = true;
        if (m_child > 0) {
            ::kill(m_child, SIGKILL);
            ::waitpid(m_child, nullptr, 0);
        } else if (m_thread.joinable()) {
            m_thread.join();
        }
        ::close(m_client);
        ::close(m_server);
    }
    bool roundTrip()
    {
        ::sendto(m_client, m_request.constData(), size_t(m_request.size()), 0,
            reinterpret_cast<const sockaddr*>(&m_address), sizeof m_address);
        pollfd pfd { m_client, POLLIN, 0 };
        if (::poll(&pfd, 1, 2000) <= 0)
            return false;
        return ::recv(m_client, m_buffer, sizeof m_buffer, 0) > 0;
    }

private:
    void serve(int replySize)
    {
        const QByteArray out(replySize, 'r');
        char buffer[2048];
        while (!m_stop) {
            pollfd pfd { m_server, POLLIN, 0 };
            if (::poll(&pfd, 1, 20) <= 0)
                continue;
            sockaddr_in from {};
            socklen_t fromLength = sizeof from;
            if (::recvfrom(m_server, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from),
                    &fromLength)
                >= 0)
                ::sendto(m_server, out.constData(), size_t(out.size()), 0,
                    reinterpret_cast<sockaddr*>(&from), fromLength);
        }
    }

    QByteArray m_request;
    sockaddr_in m_address {};
    int m_server = -1;
    int m_client = -1;
    pid_t m_child = -1;
    std::thread m_thread;
    std::atomic<bool> m_stop { false };
    char m_buffer[2048];
};

// Datagram sizes seen against the simulator, reused by the echo: request and reply bytes.
int g_requestSize[2] = { 0, 0 };
int g_replySize[2] = { 0, 0 };

void BM_RegsimRoundTrip(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    SimulatorPeer peer(kind);
    if (!peer.ready()) {
        state.SkipWithError("regsim not found or not answering (set TILLWISE_REGSIM)");
        return;
    }
    g_requestSize[kind] = peer.requestSize();
    g_replySize[kind] = peer.replySize();
    for (auto _ : state) {
        if (!peer.roundTrip()) {
            state.SkipWithError("transaction failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["request_bytes"] = peer.requestSize();
    state.counters["reply_bytes"] = peer.replySize();
}

// Arguments: the request kind, and whether the echo runs in a process of its own.
void BM_BareUdpEcho(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    if (g_replySize[kind] == 0) {
        state.SkipWithError("no sizes: the simulator round trip of this kind did not run");
        return;
    }
    EchoPeer peer(g_requestSize[kind], g_replySize[kind], state.range(1) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(peer.roundTrip());
    state.SetItemsProcessed(state.iterations());
    state.counters["request_bytes"] = g_requestSize[kind];
    state.counters["reply_bytes"] = g_replySize[kind];
}

// Argument 0: identity ("CH", about 512 bytes back); 1: a PLU record read ("PR").
BENCHMARK(BM_RegsimRoundTrip)->Arg(0)->Arg(1)->UseRealTime();
BENCHMARK(BM_BareUdpEcho)
    ->Args({ 0, 1 })
    ->Args({ 1, 1 })
    ->Args({ 0, 0 })
    ->Args({ 1, 0 })
    ->UseRealTime();

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Round trips per second over `count` round trips, 0 on a failure.
template <typename Peer> double rate(Peer& peer, int count)
{
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < count; ++i) {
        if (!peer.roundTrip())
            return 0;
    }
    return count * 1e9 / double(std::max<qint64>(1, clock.nsecsElapsed()));
}

// The simulator and both echoes in turn, `rounds` slices each; prints the medians.
void interleaved(int kind, int rounds, int perSlice)
{
    SimulatorPeer simulator(kind);
    if (!simulator.ready())
        return;
    EchoPeer echoProcess(simulator.requestSize(), simulator.replySize(), true);
    EchoPeer echoThread(simulator.requestSize(), simulator.replySize(), false);
    std::vector<double> simulatorRates, processRates, threadRates;
    for (int round = 0; round < rounds; ++round) {
        simulatorRates.push_back(rate(simulator, perSlice));
        processRates.push_back(rate(echoProcess, perSlice));
        threadRates.push_back(rate(echoThread, perSlice));
    }
    const double s = median(simulatorRates), p = median(processRates), t = median(threadRates);
    std::printf("interleaved, %s (request %d bytes, reply %d bytes), median of %d slices of %d:\n"
                "  simulator %.0f/s; echo in a process %.0f/s (ratio %.2f); echo on a thread "
                "%.0f/s (ratio %.2f)\n",
        kind == 0 ? "identity" : "PLU record read", simulator.requestSize(), simulator.replySize(),
        rounds, perSlice, s, p, p > 0 ? s / p : 0.0, t, t > 0 ? s / t : 0.0);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Regsim regsim;
    g_regsim = &regsim;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (int kind : { 0, 1 })
        interleaved(kind, 15, 2000);
    std::fflush(stdout);
    benchmark::Shutdown();
    g_regsim = nullptr;
    return 0;
}
