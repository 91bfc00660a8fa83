/*
 * Loads and checks register memory backups. read takes the whole file through the size-limited
 * reader and accepts it once the magic and the full configuration record are present.
 * checkRestorable reads only the header and the configuration record, then compares the file size
 * with the size implied by that record's memoryUsed. memory maps register addresses onto file
 * offsets past MemoryOffset.
 */
#include "store/MemoryBackupFile.h"

#include "base/BoundedFile.h"
#include "base/ReadLimits.h"
#include "base/TextId.h"
#include "store/ApplicationConfig.h"

#include <QFile>

#include <algorithm>

namespace tillwise::store {

namespace {
// A backup that cannot be read gives code 203 with the path; one that is no regular file or
// too large the reader's message.
Error refusal(const QString& path, const Error& error)
{
    if (error.kind == ErrorKind::FileRead)
        return Error { path, base::TextId::FileReadError, ErrorKind::FileRead, path };
    return error;
}
} // namespace

Result<MemoryBackupFile> MemoryBackupFile::read(const QString& path)
{
    Result<QByteArray> read = base::BoundedFile::readAll(path, base::ReadLimits::MemoryBackup);
    if (!read)
        return refusal(path, read.error());
    QByteArray bytes = std::move(read).value();
    // ConfigOffset + 5111 is 5120, which is TextOffset, so the text record and memory image may
    // still be short or absent.
    if (!bytes.startsWith(magic()) || bytes.size() < ConfigOffset + 5111)
        return Error { path, base::TextId::InvalidBackupFile, ErrorKind::Format, path };
    return MemoryBackupFile(std::move(bytes));
}

qint64 MemoryBackupFile::completeSize(std::int64_t memoryUsed)
{
    // A negative memoryUsed counts as zero; memoryUsed 1000 gives 15508 + 1000 = 16508 bytes.
    return MemoryOffset + std::max<std::int64_t>(0, memoryUsed);
}

Status MemoryBackupFile::checkRestorable(const QString& path)
{
    Result<std::unique_ptr<QFile>> opened
        = base::BoundedFile::open(path, base::ReadLimits::MemoryBackup);
    if (!opened)
        return refusal(path, opened.error());
    QFile& file = *opened.value();
    const Error invalid { path, base::TextId::InvalidBackupFile, ErrorKind::Format, path };
    // The first ConfigOffset (9) bytes must be exactly the magic.
    if (file.read(ConfigOffset) != magic())
        return invalid;
    const auto config = ApplicationConfig::fromBytes(file.read(ApplicationConfig::Size));
    if (!config)
        return invalid;
    const qint64 expected = completeSize(config->memoryUsed());
    const qint64 size = file.size();
    // Any other size, shorter or longer, is refused with the sizes appended to the message.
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
    // Bytes past the end of the backup stay zero; address 100 with size 8 reads file offsets
    // 15608..15615.
    for (int i = 0; i < size && start + i < m_bytes.size(); ++i)
        out[i] = m_bytes[start + i];
    return out;
}

} // namespace tillwise::store
