#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace tillwise::comms {

class JobContext;

/// What a report job (kind 4) fetches and where its lines go: the report request, the
/// name of the report file shown while the lines arrive, the writer of one line, and the
/// step that runs the retrieval on the job's link (the reports library's).
struct ReportOrder {
    QByteArray request;
    QString fileName;
    /// Takes one line as the register sent it; false stops the retrieval without an error
    /// code (a file that could not be written).
    std::function<bool(const QByteArray& line)> writeLine;
    /// Runs the retrieval; without one a report job does nothing at the register.
    std::function<void(JobContext& job)> retrieve;
};

} // namespace tillwise::comms
