#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace tillwise::store {

/// A register memory backup (.vbu): "VBU 1.00" + NUL, the register's configuration record,
/// its text record and the memory image; memory address a is at file offset a + 15508.
class MemoryBackupFile final {
public:
    static constexpr int ConfigOffset = 9;
    static constexpr int TextOffset = 5120;
    static constexpr int MemoryOffset = 15508;

    static QByteArray magic() { return QByteArray("VBU 1.00\0", 9); }

    /// Reads a backup: an unreadable file gives code 203, a wrong header or fewer than
    /// 5111 configuration bytes code 742 (Invalid Backup File). A short text record or
    /// memory image is kept as far as present.
    static Result<MemoryBackupFile> read(const QString& path);
    static MemoryBackupFile fromBytes(const QByteArray& bytes) { return MemoryBackupFile(bytes); }
    /// Checks, before a restore, that the backup at `path` is whole: the header, both records
    /// and exactly the `memoryUsed` bytes of memory image its own configuration record gives.
    /// A restore of anything else would put missing memory into the register as zeros. An
    /// unreadable file gives code 203; any other fault code 742 (Invalid Backup File) with
    /// the path as the text, a bad size also with a line that tells the sizes.
    static Status checkRestorable(const QString& path);
    /// The size of a whole backup whose configuration gives `memoryUsed`.
    static qint64 completeSize(std::int64_t memoryUsed);

    QByteArray config() const { return m_bytes.mid(ConfigOffset, 5111); }
    QByteArray textRecord() const { return m_bytes.mid(TextOffset, 10388); }
    /// `size` bytes of register memory from `address`; missing bytes read as zero.
    QByteArray memory(qint64 address, int size) const;
    const QByteArray& bytes() const { return m_bytes; }

private:
    explicit MemoryBackupFile(QByteArray bytes)
        : m_bytes(std::move(bytes))
    {
    }
    QByteArray m_bytes;
};

} // namespace tillwise::store
