#pragma once

#include <QByteArray>

namespace tillwise::comms {
class JobContext;
}

namespace tillwise::reports {

/// The report step of a transfer job (kind 4): sends the job's report request and hands
/// every line the register answers to the job's line writer, acknowledging each line, until
/// the register ends the report with ACK.
namespace ReportRetrieval {

/// Runs the retrieval of `job.report` on the job's link (the `retrieve` step of a report
/// order).
void run(comms::JobContext& job);

} // namespace ReportRetrieval

} // namespace tillwise::reports
