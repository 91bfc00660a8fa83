/*
 * Keeps an optional protocol log of the register link. Each frame becomes one line with a time
 * stamp, a direction mark, a zero-padded byte count, the hex bytes and a printable view. Digits
 * after a log-in command are masked before anything is formatted. Logging is off unless a path was
 * opened, either from the environment variable at construction or through setPath. Each line is
 * flushed at once.
 */
#include "comms/ProtocolLog.h"

#include <QDateTime>

namespace tillwise::comms {

ProtocolLog::ProtocolLog()
{
    const QByteArray path = qgetenv("TILLWISE_PROTOCOL_LOG");
    if (!path.isEmpty())
        setPath(QFile::decodeName(path));
}

ProtocolLog::~ProtocolLog() = default;

bool ProtocolLog::setPath(const QString& path)
{
    // Any earlier log is closed first, so an empty path switches logging off and returns true.
    if (m_file.isOpen())
        m_file.close();
    if (path.isEmpty())
        return true;
    m_file.setFileName(path);
    // Appends to an existing file, so earlier sessions stay in it.
    return m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
}

QByteArray ProtocolLog::masked(const QByteArray& bytes)
{
    // A log-in may come with the "XX" prefix and a "#nn" address in front.
    qsizetype start = 0;
    // "XX#01LI1234" skips "XX" and "#01" and becomes "XX#01LI****". Only the digits after "LI"
    // change.
    if (bytes.startsWith("XX"))
        start = 2;
    if (bytes.size() >= start + 3 && bytes[start] == '#')
        start += 3;
    if (bytes.mid(start, 2) != "LI")
        return bytes;
    QByteArray out = bytes;
    for (qsizetype i = start + 2; i < out.size(); ++i) {
        if (out[i] >= '0' && out[i] <= '9')
            out[i] = '*';
    }
    return out;
}

QString ProtocolLog::formatFrame(Direction direction, const QByteArray& bytes)
{
    const QByteArray shown = masked(bytes);
    QString ascii;
    ascii.reserve(shown.size());
    // Bytes outside printable ASCII show as '.'.
    for (char c : shown)
        ascii.append(c >= 0x20 && c < 0x7F ? QChar::fromLatin1(c) : QChar(u'.'));
    return QStringLiteral("%1 %2  %3  |%4|")
        .arg(direction == Direction::Sent ? QLatin1Char('>') : QLatin1Char('<'))
        .arg(shown.size(), 4, 10, QLatin1Char('0'))
        .arg(QString::fromLatin1(shown.toHex(' ').toUpper()), ascii);
}

void ProtocolLog::frame(Direction direction, const QByteArray& bytes)
{
    if (m_file.isOpen())
        write(formatFrame(direction, bytes));
}

void ProtocolLog::note(const QString& text)
{
    if (m_file.isOpen())
        write(QStringLiteral("# ") + text);
}

void ProtocolLog::write(const QString& line)
{
    const QString stamp
        = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    m_file.write((stamp + QLatin1Char(' ') + line + QLatin1Char('\n')).toUtf8());
    // Flushed at once, so every line written so far is in the file even if the program stops.
    m_file.flush();
}

} // namespace tillwise::comms
