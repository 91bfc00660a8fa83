/*
 * transact sends one request up to five times. After each send it reads frames until that send's
 * deadline passes; a SYN restarts the full wait. ACK, EOT, "(" and "'" are accepted and counted on
 * the job. An ACK carrying the wrong-password code fails the job at once. Any other frame leads to
 * a resend, and running out of sends fails the job with TimeOut.
 */
#include "comms/IndexedPluWrite.h"

#include "common/LinkBytes.h"
#include "comms/JobContext.h"
#include "comms/LinkConnection.h"
#include "comms/LinkRequest.h"
#include "comms/LinkSettings.h"
#include "comms/RegisterLink.h"

#include <QElapsedTimer>

namespace tillwise::comms {

namespace IndexedPluWrite {

namespace {
constexpr int MaxSends = 5;
}

bool needsReorganising(const QByteArray& reply)
{
    // An empty reply never asks for reorganising; only the first byte is looked at.
    return !reply.isEmpty() && (reply.at(0) == '(' || reply.at(0) == '\'');
}

QByteArray transact(JobContext& job, const LinkRequest& request)
{
    if (job.failed())
        return {};
    RegisterLink& link = job.link();
    Transport* transport = job.connection().transport();
    const bool datagram = transport && transport->isDatagram();
    int timeoutMs = request.timeoutMs(link.baseTimeout());
    // On a datagram transport with a base timeout above the network receive time, the request's
    // base part is replaced by that receive time and its extra part is kept.
    if (datagram && link.baseTimeout() > LinkTiming::NetworkReceiveMs)
        timeoutMs = timeoutMs - link.baseTimeout() + LinkTiming::NetworkReceiveMs;

    for (int send = 0; send < MaxSends && !job.failed(); ++send) {
        if (send > 0) {
            // Before each resend a stream transport is purged and sent DLE EOT; a datagram
            // transport just sends again.
            if (transport && !datagram) {
                transport->purge();
                const char dleEot[2] = { char(LinkBytes::Dle), char(LinkBytes::Eot) };
                transport->send(QByteArray(dleEot, 2));
            }
            job.countText(QStringLiteral("RETRY ") + QString::number(send));
        }
        link.sendFrame(request.bytes);
        QElapsedTimer clock;
        clock.start();
        qint64 deadline = timeoutMs;
        while (!job.failed()) {
            const qint64 left = deadline - clock.elapsed();
            if (left <= 0)
                break;
            const QByteArray reply = link.receiveFrame(int(left));
            if (reply.isEmpty())
                continue;
            const auto first = std::uint8_t(reply.at(0));
            if (first == LinkBytes::Syn) {
                job.countText(QStringLiteral("SYNC"));
                // A SYN means the register is busy: the wait starts again with the whole timeout,
                // counted from now.
                deadline = clock.elapsed() + timeoutMs;
                continue;
            }
            // Checked before the plain ACK test, which would otherwise accept this reply.
            if (first == LinkBytes::Ack && reply.size() > 1
                && std::uint8_t(reply.at(1)) == LinkBytes::WrongPasswordCode) {
                job.fail(LinkError::WrongPassword);
                return {};
            }
            if (first == LinkBytes::Ack || first == LinkBytes::Eot || needsReorganising(reply)) {
                job.replyAccepted();
                return reply;
            }
            break; // NAK, an echo or anything else: send again
        }
    }
    // Reached after five sends without an accepted reply, or when the job failed while waiting.
    job.fail(LinkError::TimeOut);
    return {};
}

} // namespace IndexedPluWrite

} // namespace tillwise::comms
