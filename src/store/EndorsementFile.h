#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace tillwise::store {

/// The endorsement messages file of an application (register file 22) opened for reading and
/// writing in place, one 4061-byte record at a time: a print word and 99 lines of 41 bytes.
class EndorsementFile final {
public:
    static constexpr int RecordSize = 4061;
    static constexpr int LinesOffset = 2;
    static constexpr int LineSize = 41;

    /// Opens an existing file; a read error with the path otherwise.
    Status open(const QString& path);
    void close() { m_file.close(); }
    bool isOpen() const { return m_file.isOpen(); }
    QString path() const { return m_file.fileName(); }

    /// Whole records in the file.
    int recordCount() const;
    /// Record r (counted from 1); a read error beyond the file.
    Result<QByteArray> read(int r);
    /// Writes record r (counted from 1, at most one past the last); a write error otherwise.
    Status write(int r, const QByteArray& record);

private:
    QFile m_file;
};

} // namespace tillwise::store
