#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QString>

namespace tillwise::comms {

/// One way of moving bytes to a register: a serial line or a UDP socket. Framing, CRC and
/// the transaction rules sit above it and are the same for every transport.
class Transport {
public:
    virtual ~Transport() = default;

    virtual Status open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    /// True when one send is one datagram and one receive one whole reply.
    virtual bool isDatagram() const = 0;
    /// Sends the bytes (a whole serial frame, or one datagram); false on failure.
    virtual bool send(const QByteArray& bytes) = 0;
    /// Waits on the device up to `timeoutMs` and returns what arrived: the bytes pending
    /// on a serial line, or one datagram; empty on time-out or error.
    virtual QByteArray receive(int timeoutMs) = 0;
    /// Discards everything pending in both directions.
    virtual void purge() = 0;
    /// Discards input until it has been quiet for a moment and `ms` have passed; only a
    /// byte stream needs it.
    virtual void drainInput(int ms) { (void)ms; }
    /// Where the bytes go, for the user: "UDP 192.168.0.10:2030", or the device with its
    /// COM name and baud rate.
    virtual QString place() const { return {}; }
};

} // namespace tillwise::comms
