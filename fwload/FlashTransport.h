#pragma once

#include <QByteArray>

/// One way to a register for the flash link: sends request payloads and receives reply
/// payloads, framing them as its medium needs.
class FlashTransport {
public:
    enum class Event { Reply, Nak, TimedOut };

    virtual ~FlashTransport() = default;
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool isNetwork() const = 0;
    /// Sends one request payload.
    virtual bool send(const QByteArray& payload) = 0;
    /// Waits up to `timeoutMs` (serial) or the socket's receive time-out (network) for the
    /// next reply payload or negative acknowledgement.
    virtual Event receive(QByteArray& payload, int timeoutMs) = 0;
    /// Discards whatever waits in the input before a request (serial only).
    virtual void discardInput() {}
    /// After a negative acknowledgement: purge, clear errors and send 16 zero bytes
    /// (serial only).
    virtual void recoverFromNak() {}
};
