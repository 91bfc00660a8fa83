#include "store/MemoryBackupFile.h"

#include "base/TextId.h"

#include <QFile>

namespace tillwise::store {

Result<MemoryBackupFile> MemoryBackupFile::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Error { path, base::TextId::FileReadError, ErrorKind::FileRead, path };
    QByteArray bytes = file.readAll();
    if (!bytes.startsWith(magic()) || bytes.size() < ConfigOffset + 5111)
        return Error { path, base::TextId::InvalidBackupFile, ErrorKind::Format, path };
    return MemoryBackupFile(std::move(bytes));
}

QByteArray MemoryBackupFile::memory(qint64 address, int size) const
{
    QByteArray out(size, '\0');
    if (address < 0 || size <= 0)
        return out;
    const qint64 start = address + MemoryOffset;
    for (int i = 0; i < size && start + i < m_bytes.size(); ++i)
        out[i] = m_bytes[start + i];
    return out;
}

} // namespace tillwise::store
