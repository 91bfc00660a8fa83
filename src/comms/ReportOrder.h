#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace tillwise::comms {

/// What a report job (kind 4) fetches and where its lines go: the report request, the
/// name of the report file shown while the lines arrive, and the writer of one line. The
/// report step that runs the retrieval is installed by the reports library.
struct ReportOrder {
    QByteArray request;
    QString fileName;
    /// Takes one line as the register sent it; false stops the retrieval without an error
    /// code (a file that could not be written).
    std::function<bool(const QByteArray& line)> writeLine;
};

} // namespace tillwise::comms
