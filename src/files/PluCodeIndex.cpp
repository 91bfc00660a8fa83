/*
 * Builds, serialises, loads and saves the PLU code index, which maps article codes to PLU record
 * indexes. build() sorts the records that carry a valid code into used entries and appends a free
 * entry for every other record. rebuild() reads the whole PLU file through RegisterFile, runs
 * build() and saves the result. keepCurrent() rebuilds only when the file on disk does not hold
 * one entry per PLU record. All of this is skipped unless a PLU code size and PLU records are
 * configured.
 */
#include "files/PluCodeIndex.h"

#include "base/Errors.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "files/RecordEncoding.h"
#include "files/RegisterFile.h"
#include "store/RegisterFileId.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

using namespace tillwise::base;

namespace tillwise::files {

namespace {

namespace File = store::RegisterFileId;

// In a PLU record the code starts at byte 1. In an index entry the code always fills an 8-byte
// slot, whatever the configured code size.
constexpr int kCodeOffset = 1;
constexpr int kCodeSlot = 8;

// Index mode needs both conditions. With no PLU records or a zero code size, rebuild and
// keepCurrent return success without touching any file.
bool indexMode(const RecordContext& context)
{
    return context.pcRecords(File::Plu) > 0 && context.pluCodeSize != 0;
}

} // namespace

PluCodeIndex::PluCodeIndex(std::vector<Entry> entries, quint32 used)
    : m_entries(std::move(entries))
    , m_used(used)
{
}

QByteArray PluCodeIndex::toBytes() const
{
    // The buffer starts zero-filled and has the exact file size. For example, 3 entries give 4 + 3
    // × 11 = 37 bytes.
    QByteArray out(HeaderSize + EntrySize * qsizetype(m_entries.size()), '\0');
    RecordEncoding::setU32(out, 0, m_used);
    int offset = HeaderSize;
    for (const Entry& e : m_entries) {
        out[offset] = char(e.status);
        // The code is cut or NUL-padded to exactly 8 bytes, so the record index always lands at
        // offset + 9 even when Entry::code has another length.
        const QByteArray code = e.code.left(8).leftJustified(8, '\0', true);
        std::copy(code.cbegin(), code.cend(), out.begin() + offset + 1);
        RecordEncoding::setU16(out, offset + 9, e.recordIndex);
        offset += EntrySize;
    }
    return out;
}

Result<PluCodeIndex> PluCodeIndex::fromBytes(const QByteArray& bytes)
{
    if (bytes.size() < HeaderSize)
        return Error { uiCaption(TextId::FileReadError), TextId::FileReadError, ErrorKind::Format };
    std::vector<Entry> entries;
    // entryCount rounds down, so a trailing partial entry is dropped. For example, 30 bytes give
    // (30 − 4) / 11 = 2 entries.
    const qint64 count = entryCount(bytes.size());
    entries.reserve(size_t(count));
    for (qint64 i = 0; i < count; ++i) {
        const int offset = int(HeaderSize + i * EntrySize);
        entries.push_back({ quint8(bytes[offset]), bytes.mid(offset + 1, 8),
            RecordEncoding::u16(bytes, offset + 9) });
    }
    // The used count is taken from the header as stored and is not checked against the entries.
    return PluCodeIndex(std::move(entries), RecordEncoding::u32(bytes, 0));
}

bool PluCodeIndex::matches(const QString& path, qint64 pluRecords)
{
    const QFileInfo info(path);
    // Existence, size and entry count must all match, and there must be no partial entry. For
    // example, 100 PLU records need a file of exactly 4 + 1100 = 1104 bytes.
    return info.exists() && info.size() >= HeaderSize && entryCount(info.size()) == pluRecords
        && (info.size() - HeaderSize) % EntrySize == 0;
}

Result<PluCodeIndex> PluCodeIndex::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fileError(ErrorKind::FileRead, path);
    auto index = fromBytes(file.readAll());
    // A parse failure is reported as a Format error that carries the file path and the read-error
    // text.
    if (!index)
        return Error { fileError(ErrorKind::FileRead, path).text, TextId::FileReadError,
            ErrorKind::Format, path };
    return index;
}

Status PluCodeIndex::save(const QString& path) const
{
    QSaveFile file(path);
    // QSaveFile replaces the target only when commit() succeeds, so a failed write leaves any
    // earlier index file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(toBytes()) < 0 || !file.commit())
        return fileError(ErrorKind::FileCreate, path);
    return Status::success();
}

PluCodeIndex PluCodeIndex::build(const std::vector<QByteArray>& records, int codeSize)
{
    // The code size is clamped to 0..8 bytes. With 0, decodeBcd returns an empty code, which
    // counts as zero, so every record becomes a free entry.
    const int bytes = std::clamp(codeSize, 0, kCodeSlot);
    struct Article {
        QByteArray digits; ///< all `bytes` x 2 digits: text order is number order
        quint16 recordIndex;
    };
    std::vector<Article> articles;
    std::vector<quint16> withoutCode;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto recordIndex = quint16(i);
        // The code is read with all 2 × bytes digits and no zero suppression, most significant
        // digit first. A nibble above 9 appears as A–F and then fails encodeBcd. A record too
        // short to hold the code gives an empty string, which counts as zero.
        const QByteArray digits = RecordEncoding::decodeBcd(records[i], kCodeOffset, bytes, false);
        const bool zero
            = std::all_of(digits.cbegin(), digits.cend(), [](char c) { return c == '0'; });
        if (zero || !RecordEncoding::encodeBcd(digits, bytes))
            withoutCode.push_back(recordIndex);
        else
            articles.push_back({ digits, recordIndex });
    }
    // The sort is stable, so records that share a code keep their record order. The loop below
    // then keeps the lowest record index as the article.
    std::stable_sort(articles.begin(), articles.end(),
        [](const Article& a, const Article& b) { return a.digits < b.digits; });

    std::vector<Entry> entries;
    entries.reserve(records.size());
    std::vector<quint16> repeated;
    for (std::size_t i = 0; i < articles.size(); ++i) {
        if (i > 0 && articles[i].digits == articles[i - 1].digits) {
            repeated.push_back(articles[i].recordIndex);
            continue;
        }
        Entry entry;
        entry.status = InUse;
        // The digits already passed encodeBcd at `bytes` ≤ 8, so they fit the 8-byte slot. For
        // example, code size 3 and digits "001234" give the bytes 34 12 00 00 00 00 00 00.
        entry.code = *RecordEncoding::encodeBcd(articles[i].digits, kCodeSlot);
        entry.recordIndex = articles[i].recordIndex;
        entries.push_back(entry);
    }
    // The used count is the number of distinct codes, and these entries come first in the file.
    const auto used = quint32(entries.size());
    // Free entries keep the default status 0 and an all-zero code. Records without a code come
    // before records whose code repeats.
    for (const auto& freeRecords : { withoutCode, repeated }) {
        for (const quint16 recordIndex : freeRecords) {
            Entry entry;
            entry.recordIndex = recordIndex;
            entries.push_back(entry);
        }
    }
    return PluCodeIndex(std::move(entries), used);
}

Status PluCodeIndex::rebuild(const QString& applicationPath, const RecordContext& context)
{
    if (!indexMode(context))
        return Status::success();
    RegisterFile plu;
    if (Status opened = plu.open(applicationPath, File::Plu, RegisterFile::Mode::Open, context);
        !opened)
        return opened;
    const qint64 count = context.pcRecords(File::Plu);
    // A PLU file shorter than the configured count is read only as far as it goes. An unreadable
    // record stops the rebuild with its error.
    const qint64 present = std::min(count, plu.recordCount());
    std::vector<QByteArray> records;
    records.reserve(std::size_t(count));
    for (qint64 i = 0; i < present; ++i) {
        Result<QByteArray> record = plu.read(i);
        if (!record)
            return record.error();
        records.push_back(std::move(record.value()));
    }
    // The added records are empty byte arrays, which build() treats as having no code.
    records.resize(std::size_t(count)); // missing records are free
    plu.close();
    return build(records, context.pluCodeSize)
        .save(RegisterFile::pathFor(applicationPath, File::PluCodeIndex));
}

Status PluCodeIndex::keepCurrent(const QString& applicationPath, const RecordContext& context)
{
    if (!indexMode(context))
        return Status::success();
    const QString path = RegisterFile::pathFor(applicationPath, File::PluCodeIndex);
    // Only the size is checked, so an index of the right size with stale content is kept as it is.
    if (matches(path, context.pcRecords(File::Plu)))
        return Status::success();
    // The old file is removed before rebuilding, so a failed rebuild leaves no index file rather
    // than a mismatched one. The result of remove is ignored.
    QFile::remove(path);
    return rebuild(applicationPath, context);
}

} // namespace tillwise::files
