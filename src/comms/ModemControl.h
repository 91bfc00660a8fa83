#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>

namespace tillwise::comms {

class SerialTransport;
class RegisterLink;

/// Drives a Hayes modem on the serial line: the init string, dialling and hanging up,
/// judged by the first reply line that is not the modem's echo.
class ModemControl final {
public:
    struct Timing {
        int initLimitMs = 1000;
        int dialLimitMs = 120000;
        int hangUpGuardMs = 1500;
        int hangUpSettleMs = 500;
    };

    /// `link` gives the job's error word and the progress observer.
    ModemControl(SerialTransport& port, RegisterLink& link);

    void setTiming(const Timing& timing) { m_timing = timing; }
    bool connected() const { return m_connected; }
    void setConnected(bool on) { m_connected = on; }

    /// Sends the init string (nothing to do when it is empty); true when the first reply
    /// line contains "OK". No deciding line in time gives the job error 2.
    bool initModem(const QByteArray& initString);
    /// Dials; true when the first reply line contains "CONNECT", which marks the modem
    /// connected. A failed dial gives the job error 2.
    bool dialModem(const QByteArray& phoneNumber);
    void hangUpModem();

private:
    enum class Reply { Decided, TimedOut };
    /// Collects reply lines until the first one that counts; it is put in `line`.
    Reply firstReplyLine(int limitMs, QByteArray& line);

    SerialTransport& m_port;
    RegisterLink& m_link;
    Timing m_timing;
    bool m_connected = false;
};

} // namespace tillwise::comms
