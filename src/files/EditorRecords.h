#pragma once

#include "common/Result.h"
#include "files/RecordContext.h"
#include "files/RegisterFile.h"

#include <QByteArray>
#include <QFile>

#include <unordered_map>

namespace tillwise::files {

/// The records of one register file as the file editor sees them: the file stays on disk
/// (mapped, read on demand), edited records are kept beside it until they are written, and
/// records missing at the end of a short file read as default records.
class EditorRecords final {
public:
    EditorRecords() = default;
    EditorRecords(const EditorRecords&) = delete;
    EditorRecords& operator=(const EditorRecords&) = delete;

    /// Opens file `n` for reading and writing (creating it when missing).
    Status open(const QString& applicationPath, int n, const RecordContext& context);
    void close();

    int fileNumber() const { return m_file.fileNumber(); }
    int recordSize() const { return m_file.recordSize(); }
    QString path() const { return m_file.path(); }
    bool missingCreated() const { return m_file.missingCreated(); }
    /// The configured record count (the rows of the editor).
    qint64 count() const { return m_count; }

    /// Record `index` (from 0): the edited bytes when there are any, else the file's.
    QByteArray record(qint64 index) const;
    /// Keeps edited bytes for record `index`; nothing is written yet.
    void set(qint64 index, const QByteArray& record);
    bool isEdited(qint64 index) const { return m_edited.count(index) > 0; }
    /// Writes record `index` (its edited bytes, or `record`) to the file; a short file is
    /// first extended with default records.
    Status write(qint64 index);

private:
    QByteArray fileRecord(qint64 index) const;

    RegisterFile m_file;
    QFile m_view; ///< a second, read-only handle whose mapping serves the reads
    const uchar* m_map = nullptr;
    qint64 m_mappedRecords = 0;
    qint64 m_count = 0;
    RecordContext m_context;
    std::unordered_map<qint64, QByteArray> m_edited;
};

} // namespace tillwise::files
