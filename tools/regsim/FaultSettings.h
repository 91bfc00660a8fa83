#pragma once

#include <QByteArray>
#include <QList>

#include <cstdint>

/// The faults a simulated register is told to show, as set on its command line.
///
/// Rates are shares between 0 and 1 drawn from a random sequence started at `seed`, so a
/// run with the same seed shows the same faults; counts and "every Nth" switches are exact.
struct FaultSettings {
    /// A fiscal error code answered (ACK and the code byte) to requests beginning with `request`.
    struct FiscalError {
        QByteArray request;
        quint8 code = 0x80;
    };

    double dropRequests = 0.0; ///< share of requests never seen
    double dropReplies = 0.0; ///< share of replies lost after the request took effect
    int dropEvery = 0; ///< every Nth request is lost (0: off)
    double corrupt = 0.0; ///< share of serial replies sent with a wrong CRC
    int corruptEvery = 0; ///< every Nth serial reply has a wrong CRC (0: off)
    int nak = 0; ///< each request is answered with NAK this many times first
    bool echo = false; ///< the first sending of each request is sent back unchanged
    int synMs = 0; ///< stall each request with SYN at this interval (0: off)
    int synCount = 1; ///< SYN bytes sent before the real answer when stalling
    int delayMs = 0; ///< every answer leaves this much later
    bool repeatLines = false; ///< every report line and information part is sent twice
    bool refuseAll = false; ///< every request is answered with EOT
    QList<QByteArray> refuseOn; ///< requests beginning with one of these are answered with EOT
    bool wrongPassword = false; ///< the log-in is answered with ACK ":"
    QList<FiscalError> fiscalErrors;
    quint32 seed = 1;
};
