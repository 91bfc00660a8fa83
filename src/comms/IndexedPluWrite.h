#pragma once

#include <QByteArray>

namespace tillwise::comms {

class JobContext;
struct LinkRequest;

/// The one transaction whose reply may be other than a control byte: a PLU write or
/// delete by code index position sent from the update file, which a register whose PLU
/// area needs reorganising answers with "(" (or "'" when the area is full).
namespace IndexedPluWrite {

/// Runs the transaction with the link's resend rules (up to five sends; NAK, silence or
/// a stale echo resend; SYN stretches the wait) and accepts ACK, EOT, "(" and "'". The
/// accepted reply, or empty when the job has (or got) an error.
QByteArray transact(JobContext& job, const LinkRequest& request);
/// True for the replies asking for a reorganisation of the PLU area.
bool needsReorganising(const QByteArray& reply);

} // namespace IndexedPluWrite

} // namespace tillwise::comms
