/*
 * Keeps the recent-application names most recent first and reads and writes them as a local-8-bit
 * text file, one name per line.
 */
#include "shell/RecentApplications.h"

#include <QFile>
#include <QSaveFile>

namespace tillwise::shell {

bool RecentApplications::load(const QString& path)
{
    m_entries.clear();
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Splitting on '\n' and then dropping a trailing '\r' reads both LF and CRLF files; blank
    // lines are skipped.
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.trimmed().isEmpty())
            m_entries.append(QString::fromLocal8Bit(line));
    }
    return true;
}

bool RecentApplications::save(const QString& path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray data;
    for (const QString& entry : m_entries)
        data += entry.toLocal8Bit() + '\n';
    // QSaveFile only replaces the target on commit; a short write skips the commit and the old
    // file stays.
    return file.write(data) == data.size() && file.commit();
}

void RecentApplications::noteShown(const QString& name)
{
    if (name.isEmpty())
        return;
    // Exact, case-sensitive matches are removed, so a name appears at most once after this.
    m_entries.removeAll(name);
    m_entries.prepend(name);
    while (m_entries.size() > MaxKept)
        m_entries.removeLast();
}

void RecentApplications::remove(int index)
{
    if (index >= 0 && index < m_entries.size())
        m_entries.removeAt(index);
}

QString RecentApplications::itemCaption(int index, const QString& path)
{
    // The number after '&' is the item's keyboard mnemonic, e.g. index 0 gives "&1 " followed by
    // the path.
    return QStringLiteral("&%1 ").arg(index + 1) + path;
}

} // namespace tillwise::shell
