/*
 * Reads and writes fixed-size records of an existing file in place through one QFile. Records are
 * numbered from 1, and record r starts at byte (r - 1) × RecordSize.
 */
#include "store/EndorsementFile.h"

#include "base/Errors.h"

using namespace tillwise::base;

namespace tillwise::store {

Status EndorsementFile::open(const QString& path)
{
    m_file.close();
    m_file.setFileName(path);
    if (!m_file.exists() || !m_file.open(QIODevice::ReadWrite))
        return fileError(ErrorKind::FileRead, path);
    return Status::success();
}

int EndorsementFile::recordCount() const
{
    // A partial record at the end is not counted: 8200 bytes give 2 records.
    return int(m_file.size() / RecordSize);
}

Result<QByteArray> EndorsementFile::read(int r)
{
    // Record 3 starts at byte 8122.
    if (r < 1 || r > recordCount() || !m_file.seek(qint64(r - 1) * RecordSize))
        return fileError(ErrorKind::FileRead, path());
    QByteArray record = m_file.read(RecordSize);
    if (record.size() != RecordSize)
        return fileError(ErrorKind::FileRead, path());
    return record;
}

Status EndorsementFile::write(int r, const QByteArray& record)
{
    // r may be one past the last record, to append one. Each write is flushed before success is
    // returned.
    if (r < 1 || r > recordCount() + 1 || record.size() != RecordSize
        || !m_file.seek(qint64(r - 1) * RecordSize) || m_file.write(record) != RecordSize
        || !m_file.flush())
        return fileError(ErrorKind::FileWrite, path());
    return Status::success();
}

} // namespace tillwise::store
