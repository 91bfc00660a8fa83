#include "files/PluCodeIndex.h"

#include "base/Errors.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "files/RecordEncoding.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace tillwise::base;

namespace tillwise::files {

PluCodeIndex::PluCodeIndex(std::vector<Entry> entries, quint32 used)
    : m_entries(std::move(entries))
    , m_used(used)
{
}

QByteArray PluCodeIndex::toBytes() const
{
    QByteArray out(HeaderSize + EntrySize * qsizetype(m_entries.size()), '\0');
    RecordEncoding::setU32(out, 0, m_used);
    int offset = HeaderSize;
    for (const Entry& e : m_entries) {
        out[offset] = char(e.status);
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
    const qint64 count = entryCount(bytes.size());
    entries.reserve(size_t(count));
    for (qint64 i = 0; i < count; ++i) {
        const int offset = int(HeaderSize + i * EntrySize);
        entries.push_back({ quint8(bytes[offset]), bytes.mid(offset + 1, 8),
            RecordEncoding::u16(bytes, offset + 9) });
    }
    return PluCodeIndex(std::move(entries), RecordEncoding::u32(bytes, 0));
}

bool PluCodeIndex::matches(const QString& path, qint64 pluRecords)
{
    const QFileInfo info(path);
    return info.exists() && info.size() >= HeaderSize && entryCount(info.size()) == pluRecords
        && (info.size() - HeaderSize) % EntrySize == 0;
}

Result<PluCodeIndex> PluCodeIndex::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fileError(ErrorKind::FileRead, path);
    auto index = fromBytes(file.readAll());
    if (!index)
        return Error { fileError(ErrorKind::FileRead, path).text, TextId::FileReadError,
            ErrorKind::Format, path };
    return index;
}

Status PluCodeIndex::save(const QString& path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(toBytes()) < 0 || !file.commit())
        return fileError(ErrorKind::FileCreate, path);
    return Status::success();
}

} // namespace tillwise::files
