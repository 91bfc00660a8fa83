// A datagram line, or a serial line, whose replies are a fuzz input: every receive takes the
// next reply (a two-byte little-endian length, then that many bytes, cut short at the end of
// the input), on a serial line wrapped in a frame with the right CRC. Once the input is used
// up every receive times out at once, and `exhausted` is called (a link that waits out its
// time-out by the clock is told to stop there, as an Abort would). Sends always succeed.
// The transports a program opens one after another may share one input.
#pragma once

#include "common/FrameEncoder.h"
#include "comms/Transport.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

struct FuzzReplies {
    explicit FuzzReplies(QByteArray input)
        : bytes(std::move(input))
    {
    }

    QByteArray bytes;
    qsizetype at = 0;
    std::function<void()> exhausted;

    /// A reply as the input holds it (the seed writers pack conversations with it).
    static QByteArray pack(const QByteArray& reply)
    {
        return QByteArray(1, char(reply.size() & 0xFF)) + char((reply.size() >> 8) & 0xFF)
            + reply.left(0xFFFF);
    }

    QByteArray next()
    {
        if (at + 2 > bytes.size()) {
            if (exhausted)
                exhausted();
            return {};
        }
        const int length = static_cast<unsigned char>(bytes.at(at))
            | static_cast<unsigned char>(bytes.at(at + 1)) << 8;
        at += 2;
        const QByteArray reply = bytes.mid(at, length);
        at += reply.size();
        return reply;
    }
};

class FuzzTransport final : public tillwise::comms::Transport {
public:
    explicit FuzzTransport(std::shared_ptr<FuzzReplies> replies, bool serial = false)
        : m_replies(std::move(replies))
        , m_serial(serial)
    {
    }

    tillwise::Status open() override { return tillwise::Status::success(); }
    void close() override { }
    bool isOpen() const override { return true; }
    bool isDatagram() const override { return !m_serial; }
    bool send(const QByteArray& /*bytes*/) override { return true; }
    QByteArray receive(int /*timeoutMs*/) override
    {
        const QByteArray reply = m_replies->next();
        return m_serial && !reply.isEmpty() ? tillwise::FrameEncoder::serialFrame(reply, false)
                                            : reply;
    }
    void purge() override { }
    QString place() const override { return QStringLiteral("fuzz"); }

private:
    std::shared_ptr<FuzzReplies> m_replies;
    bool m_serial;
};
