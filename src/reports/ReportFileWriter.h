#pragma once

#include "common/Result.h"
#include "reports/ReportFiles.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>
#include <vector>

namespace tillwise::reports {

/// Writes the lines of one retrieval into its report file(s): the text form, the binary
/// form or both. A line equal to the one before it is the register repeating a line whose
/// acknowledgement was lost and is not written again.
class ReportFileWriter final {
public:
    /// Creates the files of `format` for `path` (see ReportFiles::filesFor); a file create
    /// error with the file's path when one cannot be made.
    Status create(const QString& path, ReportFiles::Format format);
    /// Writes one line; false when a file could not be written.
    bool writeLine(const QByteArray& line);
    /// Closes the files (also done by the destructor).
    void close();
    /// Lines written (repeats not counted).
    int lineCount() const { return m_lines; }

private:
    struct Target {
        std::unique_ptr<QFile> file;
        bool binary = false;
    };
    std::vector<Target> m_targets;
    QByteArray m_previous;
    bool m_hasPrevious = false;
    int m_lines = 0;
};

} // namespace tillwise::reports
