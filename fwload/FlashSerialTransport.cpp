/*
 * Carries flash payloads over a serial port. send wraps each payload in the register link's serial
 * frame. receive pulls raw bytes into a pending buffer and feeds them one at a time to a frame
 * decoder until a whole frame or a DLE NAK appears. The decoder and the pending buffer are shared
 * state, so open, discardInput and recoverFromNak reset both, and no half-read frame carries into
 * the next exchange.
 */
#include "FlashSerialTransport.h"

#include "common/FrameEncoder.h"
#include "common/LinkBytes.h"

#include <QElapsedTimer>
#include <QSerialPort>
#include <QThread>

using namespace tillwise;

namespace {
// The wait slice for new bytes inside receive's loop, so the overall timeout is checked often.
constexpr int PollMs = 2;
}

FlashSerialTransport::FlashSerialTransport(const QString& devicePath, int baudIndex)
    : m_path(devicePath), m_baudIndex(baudIndex)
{
}

FlashSerialTransport::~FlashSerialTransport() = default;

bool FlashSerialTransport::open()
{
    if (m_path.isEmpty())
        return false;
    m_port = std::make_unique<QSerialPort>();
    m_port->setPortName(m_path);
    if (!m_port->open(QIODevice::ReadWrite)) {
        m_port.reset();
        return false;
    }
    // An index outside 0..7 falls back to 6, which is 57600 baud.
    const int index = (m_baudIndex >= 0 && m_baudIndex < 8) ? m_baudIndex : 6;
    // A pseudo-terminal refuses some line settings; it carries the bytes all the same.
    m_port->setBaudRate(BaudRates[index]);
    m_port->setDataBits(QSerialPort::Data8);
    m_port->setParity(QSerialPort::NoParity);
    m_port->setStopBits(QSerialPort::OneStop);
    m_port->setFlowControl(QSerialPort::NoFlowControl);
    m_port->setDataTerminalReady(true);
    m_port->setRequestToSend(true);
    m_decoder.reset();
    m_pending.clear();
    return true;
}

void FlashSerialTransport::close()
{
    if (m_port)
        m_port->close();
    m_port.reset();
}

bool FlashSerialTransport::send(const QByteArray& payload)
{
    if (!m_port)
        return false;
    // Drops any partial frame before the reply to this request is read.
    m_decoder.clear();
    const QByteArray frame = FrameEncoder::serialFrame(payload, false);
    // Success is judged by the count of queued bytes; the wait below only gives the port up to one
    // second to drain.
    const bool written = m_port->write(frame) == frame.size();
    m_port->waitForBytesWritten(1000);
    return written;
}

FlashTransport::Event FlashSerialTransport::receive(QByteArray& payload, int timeoutMs)
{
    if (!m_port)
        return Event::TimedOut;
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        // Bytes are consumed one at a time so the NAK check sees the decoder's state before each
        // byte. Bytes after a completed frame stay in m_pending for the next call.
        while (!m_pending.isEmpty()) {
            const auto byte = static_cast<std::uint8_t>(m_pending[0]);
            m_pending.remove(0, 1);
            // A NAK right after DLE is a negative acknowledgement, not frame data. The decoder is
            // reset and the rest of the input is kept.
            if (m_decoder.state() == FrameDecoder::State::AfterDle && byte == LinkBytes::Nak) {
                m_decoder.reset();
                return Event::Nak;
            }
            if (m_decoder.feed(byte)) {
                payload = m_decoder.frame();
                return Event::Reply;
            }
        }
        if (timer.elapsed() >= timeoutMs)
            return Event::TimedOut;
        if (m_port->bytesAvailable() > 0 || m_port->waitForReadyRead(PollMs))
            m_pending += m_port->readAll();
    }
}

void FlashSerialTransport::discardInput()
{
    if (!m_port)
        return;
    // A zero wait gives the port one chance to collect bytes that have already arrived before
    // everything is thrown away.
    m_port->waitForReadyRead(0);
    m_port->readAll();
    m_pending.clear();
    m_decoder.reset();
}

void FlashSerialTransport::recoverFromNak()
{
    if (!m_port)
        return;
    m_port->clear(QSerialPort::AllDirections);
    m_port->clearError();
    m_pending.clear();
    m_decoder.reset();
    m_port->write(QByteArray(16, '\0'));
    m_port->waitForBytesWritten(1000);
}
