#pragma once

#include "common/FrameDecoder.h"
#include "common/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>

/// The serial side of a simulated register: a pseudo-terminal whose other end a program
/// opens as its serial port, with the frame decoder and, optionally, a Hayes modem in
/// front that must be dialled before frames get through.
class PtyPort final {
public:
    using Clock = std::chrono::steady_clock;

    PtyPort() = default;
    ~PtyPort();
    PtyPort(const PtyPort&) = delete;
    PtyPort& operator=(const PtyPort&) = delete;

    /// Opens the pseudo-terminal pair in raw mode; the slave stays open so that the line
    /// keeps working while programs open and close it.
    tillwise::Status open(bool modem);
    void close();

    int fd() const { return m_master; }
    QString slavePath() const { return m_slavePath; }
    bool connected() const { return !m_modem || m_dataMode; }

    /// Takes bytes read from the line; returns the frames they completed (decoded, with
    /// prefix and address still in front). Modem answers are written at once.
    QList<QByteArray> consume(const QByteArray& bytes, Clock::time_point now);
    /// Writes bytes to the line; false when they could not all be written.
    bool write(const QByteArray& bytes);

private:
    void modemCommand(const QByteArray& text);

    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
    tillwise::FrameDecoder m_decoder;
    bool m_modem = false;
    bool m_dataMode = false;
    QByteArray m_line;
    Clock::time_point m_lastByte {};
    int m_pluses = 0;
};
