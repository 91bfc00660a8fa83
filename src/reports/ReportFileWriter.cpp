/*
 * Opens one output file for each name ReportFiles::filesFor gives, then writes each accepted line
 * to all of them. Binary targets get the shifted form and text targets get the line plus CR LF.
 * The last line written is kept so that an immediate repeat is dropped.
 */
#include "reports/ReportFileWriter.h"

#include "base/Errors.h"

using namespace tillwise::base;

namespace tillwise::reports {

Status ReportFileWriter::create(const QString& path, ReportFiles::Format format)
{
    // Closing first lets a writer be reused: earlier files and the repeat state are dropped,
    // though the line count is not reset.
    close();
    const QStringList names = ReportFiles::filesFor(path, format);
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString& name = names.at(i);
        auto file = std::make_unique<QFile>(name);
        if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            // On a failure the files already opened are closed and the target list is cleared, so
            // the writer holds nothing half made.
            close();
            return fileError(ErrorKind::FileCreate, name);
        }
        // With both forms the binary file comes first.
        const bool binary
            = format == ReportFiles::Binary || (format == ReportFiles::Both && i == 0);
        m_targets.push_back({ std::move(file), binary });
    }
    return Status::success();
}

bool ReportFileWriter::writeLine(const QByteArray& line)
{
    // An equal line reports success without writing or counting; the first line after create is
    // always written.
    if (m_hasPrevious && line == m_previous)
        return true;
    m_previous = line;
    m_hasPrevious = true;
    for (Target& target : m_targets) {
        const QByteArray bytes = target.binary ? ReportFiles::binaryLine(line) : line + "\r\n";
        // A short write on any target returns false at once, and the line is not counted.
        if (target.file->write(bytes) != bytes.size())
            return false;
    }
    ++m_lines;
    return true;
}

void ReportFileWriter::close()
{
    for (Target& target : m_targets)
        target.file->close();
    m_targets.clear();
    // Repeat detection starts afresh with the next create.
    m_hasPrevious = false;
    m_previous.clear();
}

} // namespace tillwise::reports
