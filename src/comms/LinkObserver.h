#pragma once

#include <QString>

namespace tillwise::comms {

/// Receives what the link shows in the progress window while a job runs; called on the
/// job's worker thread.
class LinkObserver {
public:
    virtual ~LinkObserver() = default;
    /// The count field: "RETRY n" on a resend, "SYNC" when the register asks for time.
    virtual void countText(const QString& text) { (void)text; }
    /// The file-name line: modem reply lines.
    virtual void fileNameText(const QString& text) { (void)text; }
    /// One reply was accepted.
    virtual void replyAccepted() { }
};

} // namespace tillwise::comms
