/*
 * Runs the report step of a transfer job. It shows the report and target file in the progress
 * window, then sends the order's request with 4000 ms of extra time. It then loops: each reply is
 * handed to the order's line writer and the next part is requested. The loop ends on an empty, ACK
 * or EOT reply, on a job failure, or when the writer fails.
 */
#include "reports/ReportRetrieval.h"

#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "common/LinkBytes.h"
#include "comms/JobContext.h"
#include "comms/LinkRequest.h"
#include "comms/TransferJob.h"
#include "reports/ReportRequest.h"

using namespace tillwise::base;
using namespace tillwise::comms;

namespace tillwise::reports {

namespace ReportRetrieval {

namespace {

// The register ends a report with ACK; EOT refuses it.
bool endsReport(const QByteArray& reply)
{
    // An empty reply also ends the loop, so a link that returns nothing does not keep requesting
    // parts.
    if (reply.isEmpty())
        return true;
    const auto first = static_cast<std::uint8_t>(reply.front());
    return first == LinkBytes::Ack || first == LinkBytes::Eot;
}

} // namespace

void run(JobContext& job)
{
    const ReportOrder& order = job.report;
    // Without a request there is no report order, and nothing is shown or sent.
    if (order.request.isEmpty())
        return;
    job.showItem(TextId::Report, ReportRequest::progressName(order.request), 0);
    job.showExtraLine(uiText(TextId::SaveAs) + QStringLiteral(" : ") + order.fileName);

    LinkRequest request;
    request.bytes = order.request;
    request.extraMs = 4000;
    QByteArray reply = job.transact(request);
    while (!job.failed() && !endsReport(reply)) {
        // A writer failure stops the retrieval without asking for more. Without a writer, replies
        // are dropped but the next parts are still requested.
        if (order.writeLine && !order.writeLine(reply))
            return;
        reply = job.transact(LinkRequest::nextPart(request));
    }
}

} // namespace ReportRetrieval

} // namespace tillwise::reports
