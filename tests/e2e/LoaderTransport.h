#pragma once

#include "comms/Transport.h"
#include "regsim/LoaderDevice.h"

#include <QList>

#include <utility>

/// A network transport that hands each request straight to a simulated loader in the same
/// process; its answer is the next reply, and a request it does not answer times out.
/// Every request goes into `log` when one is given.
class LoaderTransport final : public tillwise::comms::Transport {
public:
    explicit LoaderTransport(LoaderDevice& device, QList<QByteArray>* log = nullptr)
        : m_device(device)
        , m_log(log)
    {
    }
    tillwise::Status open() override { return tillwise::Status::success(); }
    void close() override { }
    bool isOpen() const override { return true; }
    bool isDatagram() const override { return true; }
    bool send(const QByteArray& bytes) override
    {
        if (m_log)
            *m_log << bytes;
        m_reply = m_device.handle(bytes);
        return true;
    }
    QByteArray receive(int) override { return std::exchange(m_reply, {}); }
    void purge() override { m_reply.clear(); }

private:
    LoaderDevice& m_device;
    QList<QByteArray>* m_log;
    QByteArray m_reply;
};
