#pragma once

#include "FlashTransport.h"

#include "common/FrameDecoder.h"

#include <QString>

#include <memory>

class QSerialPort;

/// The flash link over a serial line (or a pseudo-terminal): the register link's frame,
/// 8N1 without flow control, DTR and RTS on; a DLE NAK anywhere is a negative
/// acknowledgement.
class FlashSerialTransport final : public FlashTransport {
public:
    static constexpr int BaudRates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

    /// `baudIndex` 0..7 into BaudRates.
    FlashSerialTransport(const QString& devicePath, int baudIndex);
    ~FlashSerialTransport() override;

    bool open() override;
    void close() override;
    bool isNetwork() const override { return false; }
    bool send(const QByteArray& payload) override;
    Event receive(QByteArray& payload, int timeoutMs) override;
    void discardInput() override;
    void recoverFromNak() override;

private:
    QString m_path;
    int m_baudIndex = 6;
    std::unique_ptr<QSerialPort> m_port;
    tillwise::FrameDecoder m_decoder;
    QByteArray m_pending;
};
