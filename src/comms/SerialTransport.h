#pragma once

#include "comms/Transport.h"

#include <QString>

namespace tillwise::comms {

/// A serial line (a real tty or a pseudo-terminal) set to 8N1 raw, no flow control, DTR
/// and RTS on; reads wait on the device with poll().
class SerialTransport final : public Transport {
public:
    SerialTransport(QString devicePath, int baudRate);
    ~SerialTransport() override;

    /// Opens the device; fails with "Error Opening Port" (caption: the port name given).
    Status open() override;
    void close() override;
    bool isOpen() const override { return m_fd >= 0; }
    bool isDatagram() const override { return false; }
    /// Writes the whole block; gives up when nothing moves for `writeStallMs`.
    bool send(const QByteArray& bytes) override;
    QByteArray receive(int timeoutMs) override;
    void purge() override;
    QString place() const override;

    /// Discards input until the line has been quiet for 50 ms and `ms` have passed.
    void drainInput(int ms) override;
    /// Switches the DTR and RTS lines (ignored where the device has none).
    void setModemLines(bool on);
    void setPortName(const QString& name) { m_portName = name; }
    void setWriteStallMs(int ms) { m_writeStallMs = ms; }
    /// How long open() drains the input (200 ms; 0 leaves it as it is).
    void setOpenDrainMs(int ms) { m_openDrainMs = ms; }
    /// Whether close() waits until everything written has left and then discards what is
    /// unread (the default); without it the device is closed as it stands.
    void setPurgeOnClose(bool purge) { m_purgeOnClose = purge; }
    const QString& devicePath() const { return m_path; }

private:
    QString m_path;
    QString m_portName;
    int m_baudRate = 9600;
    int m_fd = -1;
    int m_writeStallMs = 2000;
    int m_openDrainMs = 200;
    bool m_purgeOnClose = true;
};

} // namespace tillwise::comms
