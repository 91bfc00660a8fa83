/*
 * Turns each request the endpoints deliver into scheduled output. Under the mutex, the fault plan
 * may drop the request, echo it, NAK it or refuse it with EOT; otherwise the device answers. The
 * reply is then framed for the serial line if needed, optionally preceded by SYN bytes, delayed
 * and possibly corrupted before being queued.
 */
#include "LoaderServer.h"

#include "common/FrameEncoder.h"
#include "common/LinkBytes.h"

using namespace tillwise;

// m_faults is built from m_options after the move, which works because m_options is declared
// before m_faults.
LoaderServer::LoaderServer(SimOptions options, std::unique_ptr<LoaderDevice> device)
    : m_options(std::move(options))
    , m_device(std::move(device))
    , m_faults(m_options.faults)
{
}

LoaderServer::~LoaderServer()
{
    stop();
}

Status LoaderServer::start()
{
    return m_endpoints.start(m_options.udp, m_options.pty, false,
        [this](int listener, const sockaddr_in* from, const QByteArray& request,
            Clock::time_point now) { dispatch(listener, from, request, now); });
}

void LoaderServer::stop()
{
    m_endpoints.stop();
}

QString LoaderServer::ptyPath() const
{
    return m_endpoints.ptyPath();
}

quint16 LoaderServer::udpPort(int listener) const
{
    return m_endpoints.udpPort(listener);
}

void LoaderServer::dispatch(
    int listener, const sockaddr_in* from, const QByteArray& request, Clock::time_point now)
{
    SimEndpoints::Output output;
    output.listener = listener;
    if (from)
        output.to = *from;
    // A negative listener index marks the pseudo-terminal; only that path gets serial framing, the
    // two-byte DLE NAK and reply corruption.
    const bool serial = listener < 0;
    const auto wire = [serial](const QByteArray& payload) {
        return serial ? FrameEncoder::serialFrame(payload, false, 0) : payload;
    };

    QByteArray reply;
    bool corrupt = false;
    {
        std::lock_guard lock(m_mutex);
        const FaultPlan::Verdict verdict = m_faults.onRequest(request);
        switch (verdict.action) {
        case FaultPlan::Action::Drop:
            return;
        case FaultPlan::Action::Echo:
            output.bytes = wire(request);
            m_endpoints.schedule(now, output);
            return;
        case FaultPlan::Action::Nak:
            output.bytes = serial ? QByteArray("\x10\x15", 2) : QByteArray(1, char(LinkBytes::Nak));
            m_endpoints.schedule(now, output);
            return;
        case FaultPlan::Action::Refuse:
            reply = QByteArray(1, char(LinkBytes::Eot));
            break;
        default:
            reply = m_device->handle(request);
            break;
        }
        // An empty device reply means the device stays silent, and the fault plan can also swallow
        // a real reply here.
        if (reply.isEmpty() || m_faults.dropReply())
            return;
        corrupt = serial && m_faults.corruptReply();
    }
    const FaultSettings& faults = m_options.faults;
    Clock::time_point due = now;
    // With synMs 100, synCount 3 and delayMs 50, SYNs are due at 100, 200 and 300 ms and the reply
    // at 350 ms; with synMs 0 the reply follows after delayMs alone.
    if (faults.synMs > 0) {
        for (int i = 0; i < faults.synCount; ++i) {
            due += std::chrono::milliseconds(faults.synMs);
            output.bytes = wire(QByteArray(1, char(LinkBytes::Syn)));
            m_endpoints.schedule(due, output);
        }
    }
    due += std::chrono::milliseconds(faults.delayMs);
    output.bytes = wire(reply);
    // Only the last byte of the framed reply is altered.
    if (corrupt)
        output.bytes.back() = char(output.bytes.back() ^ 0x5A);
    m_endpoints.schedule(due, output);
}
