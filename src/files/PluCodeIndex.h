#pragma once

#include "common/Result.h"
#include "files/RecordContext.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace tillwise::files {

/// The PLU code index (file 62): a 4-byte count of used entries, then one 11-byte entry per
/// article row: status byte (0 = free, 16 = in use), the article code as BCD 8 and the PLU
/// record index (record number - 1, u16). It exists when a PLU code size is configured.
class PluCodeIndex final {
public:
    static constexpr int HeaderSize = 4;
    static constexpr int EntrySize = 11;
    static constexpr quint8 InUse = 16;

    struct Entry {
        quint8 status = 0;
        QByteArray code = QByteArray(8, '\0'); ///< BCD 8, least significant byte first
        quint16 recordIndex = 0;

        bool operator==(const Entry&) const = default;
    };

    PluCodeIndex() = default;
    explicit PluCodeIndex(std::vector<Entry> entries, quint32 used = 0);

    const std::vector<Entry>& entries() const { return m_entries; }
    quint32 usedCount() const { return m_used; }

    /// The file bytes: the count of used entries, then every entry.
    QByteArray toBytes() const;
    /// Parses file bytes; an incomplete trailing entry is ignored, a file shorter than its
    /// header is an error.
    static Result<PluCodeIndex> fromBytes(const QByteArray& bytes);

    /// Number of entries a file of `size` bytes holds.
    static qint64 entryCount(qint64 size)
    {
        return size < HeaderSize ? 0 : (size - HeaderSize) / EntrySize;
    }
    /// Whether the index file at `path` exists and has one entry per PLU record.
    static bool matches(const QString& path, qint64 pluRecords);

    /// Reads the file; "File Read Error" text when it cannot be read.
    static Result<PluCodeIndex> load(const QString& path);
    /// Writes the file anew; "File Create Error" text when it cannot be written.
    Status save(const QString& path) const;

    /// Builds the index of PLU records (`records[i]` is record i + 1, PC layout) whose codes
    /// use `codeSize` bytes. A record is an article when its code is not zero and holds
    /// digits only; the articles come first, sorted on their code, and are the used entries.
    /// Where several records carry one code the first of them is the article and the others
    /// are left out. Then come the free entries (status 0): first the records without a
    /// code, then those whose code repeats, each with an empty code. Every record is named by
    /// exactly one entry.
    static PluCodeIndex build(const std::vector<QByteArray>& records, int codeSize);
    /// Builds the index of the application at `applicationPath` from its PLU file (file 4)
    /// and writes it as file 62. A PLU file shorter than the configured record count gives
    /// free entries for the missing records. Nothing is done outside index mode (no PLU
    /// records or no code size). Errors: the PLU file cannot be read, the index not written.
    static Status rebuild(const QString& applicationPath, const RecordContext& context);
    /// Keeps the index of the application when it has one entry per PLU record and else
    /// rebuilds it (see `rebuild`).
    static Status keepCurrent(const QString& applicationPath, const RecordContext& context);

private:
    std::vector<Entry> m_entries;
    quint32 m_used = 0;
};

} // namespace tillwise::files
