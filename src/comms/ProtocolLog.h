#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace tillwise::comms {

/// Writes every frame sent and received on the register link as a time-stamped hex dump;
/// switched on by the environment variable TILLWISE_PROTOCOL_LOG (a file path) or by
/// setPath(). The dealer's password digits of a log-in request are masked.
class ProtocolLog final {
public:
    enum class Direction { Sent, Received };

    /// Opens the file named by TILLWISE_PROTOCOL_LOG, if set.
    ProtocolLog();
    ~ProtocolLog();

    /// Appends to `path` from now on; an empty path switches the log off.
    bool setPath(const QString& path);
    bool isOn() const { return m_file.isOpen(); }
    QString path() const { return m_file.fileName(); }

    /// Logs one frame's decoded bytes.
    void frame(Direction direction, const QByteArray& bytes);
    /// Logs a line of text (open, close, target, modem replies).
    void note(const QString& text);

    /// The bytes as they may be shown: after "LI" every digit becomes '*'.
    static QByteArray masked(const QByteArray& bytes);
    /// One log line without its time stamp, e.g. "> 0005  43 48 ..  |CH...|".
    static QString formatFrame(Direction direction, const QByteArray& bytes);

private:
    void write(const QString& line);
    QFile m_file;
};

} // namespace tillwise::comms
