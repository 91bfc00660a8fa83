/*
 * Serves one register file's records from three sources, in this order: an edited copy kept in
 * m_edited, a read-only memory map of the records on disk, and default records for indexes past
 * the file's end. open must come first. close drops the map, both handles and every unwritten
 * edit. write goes through RegisterFile and leaves the edited copy in place, so later reads still
 * return it.
 */
#include "files/EditorRecords.h"

#include "files/DefaultRecords.h"

namespace tillwise::files {

Status EditorRecords::open(const QString& applicationPath, int n, const RecordContext& context)
{
    // Closing first means a reopen never keeps an earlier file's map or edits.
    close();
    m_context = context;
    if (Status opened = m_file.open(applicationPath, n, RegisterFile::Mode::OpenOrCreate, context);
        !opened)
        return opened;
    m_count = context.pcRecords(n);
    m_view.setFileName(m_file.path());
    // Only records that are both configured and on disk are mapped; e.g. 200 configured with 150
    // on disk maps 150.
    m_mappedRecords = std::min(m_count, m_file.recordCount());
    if (m_mappedRecords > 0 && m_view.open(QIODevice::ReadOnly))
        m_map = m_view.map(RegisterFile::headSize(n), m_mappedRecords * m_file.recordSize());
    // When the handle or the map fails, nothing counts as mapped and fileRecord reads through
    // RegisterFile.
    if (!m_map)
        m_mappedRecords = 0;
    return Status::success();
}

void EditorRecords::close()
{
    if (m_map)
        m_view.unmap(const_cast<uchar*>(m_map));
    m_map = nullptr;
    m_view.close();
    m_file.close();
    m_edited.clear();
    m_mappedRecords = 0;
    m_count = 0;
}

QByteArray EditorRecords::fileRecord(qint64 index) const
{
    const int size = m_file.recordSize();
    if (index < m_mappedRecords)
        return QByteArray(reinterpret_cast<const char*>(m_map) + index * size, size);
    if (index < m_file.recordCount()) {
        // Not mapped (mapping refused): read through the file.
        auto& file = const_cast<RegisterFile&>(m_file);
        if (Result<QByteArray> read = file.read(index))
            return read.value();
    }
    // DefaultRecords counts from 1, hence index + 1.
    return DefaultRecords::record(m_file.fileNumber(), index + 1, m_context);
}

QByteArray EditorRecords::record(qint64 index) const
{
    const auto it = m_edited.find(index);
    return it != m_edited.end() ? it->second : fileRecord(index);
}

void EditorRecords::set(qint64 index, const QByteArray& record)
{
    m_edited[index] = record;
}

Status EditorRecords::write(qint64 index)
{
    const QByteArray bytes = record(index);
    // The file is extended only when the index lies beyond the record count; an index equal to the
    // count goes straight to write.
    if (index > m_file.recordCount()) {
        if (Status extended = m_file.extend(index, m_context); !extended)
            return extended;
    }
    return m_file.write(index, bytes);
}

} // namespace tillwise::files
