// Request/reply round trips per second to the simulated register over UDP loopback, next
// to a bare UDP echo that moves datagrams of the same sizes, measured in the same run.
#include "comms/LinkRequest.h"
#include "comms/RegisterLink.h"
#include "comms/UdpTransport.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QHostAddress>
#include <QProcess>

#include <arpa/inet.h>
#include <atomic>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

std::uint16_t freePort()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    ::close(fd);
    return ntohs(a.sin_port);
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
                        {QStringLiteral("--udp"), QStringLiteral("127.0.0.1:%1").arg(m_port)});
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
// Sizes seen against the simulator, reused by the echo: request and reply bytes.
int g_requestSize[2] = {2, 7};
int g_replySize[2] = {0, 0};

LinkRequest requestFor(int kind)
{
    return kind == 0 ? LinkRequest::identity() : LinkRequest::readBlock(5, 1, 0);
}

void BM_RegsimRoundTrip(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    if (!g_regsim || !g_regsim->started()) {
        state.SkipWithError("regsim not found (set TILLWISE_REGSIM)");
        return;
    }
    UdpTransport udp;
    udp.open();
    udp.setTarget(QHostAddress::LocalHost, g_regsim->port());
    RegisterLink link(udp);
    link.setBaudIndex(7);
    const LinkRequest request = requestFor(kind);
    // The simulator may need a moment to bind.
    QByteArray reply;
    for (int i = 0; i < 20 && reply.isEmpty(); ++i) {
        link.clearError();
        reply = link.transact(request.bytes, 100);
    }
    if (reply.isEmpty()) {
        state.SkipWithError("regsim does not answer");
        return;
    }
    g_requestSize[kind] = static_cast<int>(request.bytes.size());
    g_replySize[kind] = static_cast<int>(reply.size());
    for (auto _ : state) {
        reply = link.transact(request.bytes, 2000);
        if (reply.isEmpty()) {
            state.SkipWithError("transaction failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["reply_bytes"] = static_cast<double>(reply.size());
}

void BM_BareUdpEcho(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    const int replySize = g_replySize[kind] > 0 ? g_replySize[kind] : 512;
    const int server = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(server, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    ::getsockname(server, reinterpret_cast<sockaddr*>(&a), &n);
    std::atomic<bool> stop{false};
    std::thread echo([&] {
        QByteArray out(replySize, 'r');
        char buffer[2048];
        while (!stop) {
            pollfd pfd{server, POLLIN, 0};
            if (::poll(&pfd, 1, 20) <= 0)
                continue;
            sockaddr_in from{};
            socklen_t fromLength = sizeof from;
            if (::recvfrom(server, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromLength) >= 0)
                ::sendto(server, out.constData(), out.size(), 0, reinterpret_cast<sockaddr*>(&from), fromLength);
        }
    });
    const int client = ::socket(AF_INET, SOCK_DGRAM, 0);
    const QByteArray request(g_requestSize[kind], 'q');
    char buffer[2048];
    for (auto _ : state) {
        ::sendto(client, request.constData(), request.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
        pollfd pfd{client, POLLIN, 0};
        ::poll(&pfd, 1, 2000);
        benchmark::DoNotOptimize(::recv(client, buffer, sizeof buffer, 0));
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["reply_bytes"] = replySize;
    stop = true;
    echo.join();
    ::close(client);
    ::close(server);
}

// Argument 0: identity ("CH", about 512 bytes back); 1: a record read ("PR").
BENCHMARK(BM_RegsimRoundTrip)->Arg(0)->Arg(1)->UseRealTime();
BENCHMARK(BM_BareUdpEcho)->Arg(0)->Arg(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Regsim regsim;
    g_regsim = &regsim;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_regsim = nullptr;
    return 0;
}
