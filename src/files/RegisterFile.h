#pragma once

#include "common/Result.h"
#include "files/RecordContext.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>
#include <memory>

namespace tillwise::files {

/// One register file of an application on disk: a flat file of fixed-size PC records that
/// stays on disk and is read and written record by record. Opening can create the file or
/// extend it with default records up to the configured record count.
class RegisterFile final {
public:
    enum class Mode {
        Create, ///< write the file anew with default records
        OpenOrCreate, ///< open for reading and writing; a missing file is created (see
                      ///< `missingCreated`)
        Open, ///< open an existing file for reading
        Check ///< open (creating when missing) and extend it to the configured count
    };

    /// Progress while default records are written: the three texts of the progress box
    /// ("File Type", the file name, "Creating Application" or "Checking Application") and
    /// the records written so far out of those to write.
    struct Progress {
        QString heading;
        QString fileName;
        QString action;
        qint64 done = 0;
        qint64 total = 0;
    };
    using ProgressFn = std::function<void(const Progress&)>;

    RegisterFile() = default;
    ~RegisterFile();
    RegisterFile(const RegisterFile&) = delete;
    RegisterFile& operator=(const RegisterFile&) = delete;

    /// The path of file `n` of the application at `applicationPath` (".V" + two digits).
    static QString pathFor(const QString& applicationPath, int n);

    /// Opens file `n` of the application in `mode`. A failure is returned as a file error
    /// (read, create or write) with the path; the caller shows it.
    Status open(const QString& applicationPath, int n, Mode mode, const RecordContext& context,
        const ProgressFn& progress = {});
    void close();
    bool isOpen() const { return m_file && m_file->isOpen(); }

    int fileNumber() const { return m_number; }
    int recordSize() const { return m_recordSize; }
    QString path() const { return m_file ? m_file->fileName() : QString(); }
    /// The last open-or-create found the file missing and created it; the caller reports it
    /// as a read error about `path()`. Some files are created without a report.
    bool missingCreated() const { return m_missingCreated; }
    /// The extra keyboard levels (file 35) keep the 256 system codes of the extra keyboard
    /// in a head before their records.
    static constexpr int ExtraKeyboardHeadSize = 256;
    /// Bytes in front of the first record of file `n`.
    static int headSize(int n);

    /// Whole records in the file.
    qint64 recordCount() const;

    /// Record `index` (counted from 0), read at index x record size.
    Result<QByteArray> read(qint64 index);
    /// Writes record `index`; the record must have the PC record size and the index may be at
    /// most the current record count (appending one record).
    Status write(qint64 index, const QByteArray& record);
    /// Appends default records from the last whole record up to `count`; a file that already
    /// holds `count` or more records is left alone.
    Status extend(qint64 count, const RecordContext& context, const ProgressFn& progress = {},
        const QString& action = {});

private:
    Status fail(ErrorKind kind);
    qint64 offsetOf(qint64 index) const;

    std::unique_ptr<QFile> m_file;
    bool m_missingCreated = false;
    int m_number = 0;
    int m_recordSize = 0;
};

} // namespace tillwise::files
