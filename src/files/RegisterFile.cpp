/*
 * Manages one register file on disk as an optional head followed by fixed-size records whose size
 * comes from the file catalogue. open picks by mode whether the file must exist, is truncated or
 * may be created, and then extend fills it with default records up to the count the RecordContext
 * gives. read and write seek to head size plus index times record size. A failure in open or
 * extend closes the file and returns a file error that carries its path.
 */
#include "files/RegisterFile.h"

#include "base/Errors.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "files/DefaultRecords.h"
#include "files/FileCatalogue.h"
#include "store/RegisterFileId.h"

#include <QFileInfo>

using namespace tillwise::base;

namespace tillwise::files {

namespace File = store::RegisterFileId;

namespace {
// Number of default records gathered in memory before each write and progress report.
constexpr qint64 kChunkRecords = 256;

// A missing file of these kinds is created without setting m_missingCreated, so no read error is
// reported for it.
bool createdSilently(int n)
{
    return n == File::LevelsExtraKeyboard || n == File::CardTable || n == File::UpperKeyCodes;
}
} // namespace

RegisterFile::~RegisterFile()
{
    close();
}

QString RegisterFile::pathFor(const QString& applicationPath, int n)
{
    const QFileInfo info(applicationPath);
    // The suffix and its dot are replaced by the file's extension: "shop.vap" becomes "shop" plus
    // the extension, and a path without a suffix gets the extension appended.
    const QString base = info.suffix().isEmpty()
        ? applicationPath
        : applicationPath.left(applicationPath.size() - info.suffix().size() - 1);
    return base + FileCatalogue::extension(n);
}

Status RegisterFile::fail(ErrorKind kind)
{
    // The path is taken before closing so that the error names the file.
    const QString filePath = path();
    close();
    return fileError(kind, filePath);
}

Status RegisterFile::open(const QString& applicationPath, int n, Mode mode,
    const RecordContext& ctx, const ProgressFn& progress)
{
    // Any earlier file is closed and the state reset; a record size of 0 or less means there is no
    // layout for `n`, and that is reported as a read error.
    close();
    m_number = n;
    m_missingCreated = false;
    m_recordSize = FileCatalogue::pcRecordSize(n);
    m_file = std::make_unique<QFile>(pathFor(applicationPath, n));
    if (m_recordSize <= 0)
        return fail(ErrorKind::FileRead);

    const bool exists = m_file->exists();
    const QString action
        = uiText(mode == Mode::Create ? TextId::CreatingApplication : TextId::CheckingApplication);
    // A PLU file that is written anew or was missing also removes the PLU code index file beside
    // it.
    if (n == File::Plu && (mode == Mode::Create || !exists))
        QFile::remove(pathFor(applicationPath, File::PluCodeIndex));

    switch (mode) {
    case Mode::Open:
        // Open neither creates nor extends; it needs an existing file.
        if (!exists || !m_file->open(QIODevice::ReadOnly))
            return fail(ErrorKind::FileRead);
        return Status::success();
    case Mode::Create:
        if (!m_file->open(QIODevice::ReadWrite | QIODevice::Truncate))
            return fail(ErrorKind::FileCreate);
        break;
    case Mode::OpenOrCreate:
        m_missingCreated = !exists && !createdSilently(n);
        if (!m_file->open(QIODevice::ReadWrite))
            return fail(exists ? ErrorKind::FileRead : ErrorKind::FileCreate);
        // An existing file is left as it is; only a new one falls through to be filled with
        // default records.
        if (exists)
            return Status::success();
        break;
    case Mode::Check:
        if (!m_file->open(QIODevice::ReadWrite))
            return fail(exists ? ErrorKind::FileRead : ErrorKind::FileCreate);
        // An existing PLU file whose record count differs from the configured one also loses its
        // code index.
        if (n == File::Plu && exists && recordCount() != ctx.pcRecords(File::Plu))
            QFile::remove(pathFor(applicationPath, File::PluCodeIndex));
        break;
    }
    return extend(ctx.pcRecords(n), ctx, progress, action);
}

void RegisterFile::close()
{
    if (m_file && m_file->isOpen())
        m_file->close();
}

int RegisterFile::headSize(int n)
{
    return n == File::LevelsExtraKeyboard ? ExtraKeyboardHeadSize : 0;
}

qint64 RegisterFile::recordCount() const
{
    if (!isOpen() || m_recordSize <= 0)
        return 0;
    // A trailing partial record is not counted, and a file shorter than its head counts as empty;
    // a file 35 of 256 bytes plus 2.5 records holds 2 records.
    return qMax<qint64>(0, m_file->size() - headSize(m_number)) / m_recordSize;
}

qint64 RegisterFile::offsetOf(qint64 index) const
{
    return headSize(m_number) + index * m_recordSize;
}

Result<QByteArray> RegisterFile::read(qint64 index)
{
    if (!isOpen() || index < 0 || index >= recordCount() || !m_file->seek(offsetOf(index)))
        return fileError(ErrorKind::FileRead, path());
    QByteArray record = m_file->read(m_recordSize);
    if (record.size() != m_recordSize)
        return fileError(ErrorKind::FileRead, path());
    return record;
}

Status RegisterFile::write(qint64 index, const QByteArray& record)
{
    // The index may equal the record count, which appends exactly one record; each write is
    // flushed before success is returned.
    if (!isOpen() || !m_file->isWritable() || record.size() != m_recordSize || index < 0
        || index > recordCount() || !m_file->seek(offsetOf(index))
        || m_file->write(record) != m_recordSize || !m_file->flush())
        return fileError(ErrorKind::FileWrite, path());
    return Status::success();
}

Status RegisterFile::extend(
    qint64 count, const RecordContext& ctx, const ProgressFn& progress, const QString& action)
{
    if (!isOpen() || !m_file->isWritable())
        return fail(ErrorKind::FileWrite);
    const qint64 first = recordCount();
    if (first >= count)
        return Status::success();
    // A partly written last record is replaced, so that every record stays at its offset;
    // a file with a head gets an empty head first.
    const int head = headSize(m_number);
    // A file shorter than its head is emptied and given a zeroed head, which leaves it with zero
    // records.
    if (m_file->size() < head) {
        if (!m_file->resize(0) || m_file->write(QByteArray(head, '\0')) != head)
            return fail(ErrorKind::FileWrite);
    }
    // Truncating to the end of the last whole record drops any partial one, so appended records
    // land at their offsets.
    if (!m_file->resize(offsetOf(first)) || !m_file->seek(offsetOf(first)))
        return fail(ErrorKind::FileWrite);
    Progress info { uiText(TextId::FileType), FileCatalogue::displayName(m_number), action, 0,
        count - first };
    QByteArray chunk;
    for (qint64 r = first; r < count; ++r) {
        // Default records are numbered from 1, so index r gets record r + 1.
        chunk.append(DefaultRecords::record(m_number, r + 1, ctx));
        // Example: with first 100 and count 600, 256 records are written (done 256), then the
        // remaining 244 (done 500 of total 500).
        if (chunk.size() >= kChunkRecords * m_recordSize || r + 1 == count) {
            if (m_file->write(chunk) != chunk.size())
                return fail(ErrorKind::FileWrite);
            chunk.clear();
            info.done = r + 1 - first;
            if (progress)
                progress(info);
        }
    }
    if (!m_file->flush())
        return fail(ErrorKind::FileWrite);
    return Status::success();
}

} // namespace tillwise::files
