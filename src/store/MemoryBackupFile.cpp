#include "store/MemoryBackupFile.h"

#include "base/TextId.h"
#include "store/ApplicationConfig.h"

#include <QFile>

#include <algorithm>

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

qint64 MemoryBackupFile::completeSize(std::int64_t memoryUsed)
{
    return MemoryOffset + std::max<std::int64_t>(0, memoryUsed);
}

Status MemoryBackupFile::checkRestorable(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Error { path, base::TextId::FileReadError, ErrorKind::FileRead, path };
    const Error invalid { path, base::TextId::InvalidBackupFile, ErrorKind::Format, path };
    if (file.read(ConfigOffset) != magic())
        return invalid;
    const auto config = ApplicationConfig::fromBytes(file.read(ApplicationConfig::Size));
    if (!config)
        return invalid;
    const qint64 expected = completeSize(config->memoryUsed());
    const qint64 size = file.size();
    if (size == expected)
        return Status::success();
    Error wrongSize = invalid;
    wrongSize.text += QStringLiteral(
        "\nThe file has %1 bytes; a backup of %2 bytes of register memory has %3.")
                          .arg(size)
                          .arg(std::max<std::int64_t>(0, config->memoryUsed()))
                          .arg(expected);
    return wrongSize;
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
