#pragma once

#include <QDateTime>
#include <QString>

namespace tillwise::base {

/// The audit log "varenta.log" in the program folder: one time-stamped line per event,
/// written only while the loaded language carries the audit marker in text 46.
class AuditLog final {
public:
    /// Appends the event when the marker is set; failures are silent.
    static void append(const QString& event);
    /// As append, with the time given (UTC) and the marker decided by the caller.
    static void appendAt(const QString& event, const QDateTime& utc, bool enabled);
    /// True when text 46 of the loaded language is exactly the audit marker.
    static bool enabled();
    /// "yyyy/MM/dd hh:mm:ss" + TAB + event + LF.
    static QByteArray line(const QString& event, const QDateTime& utc);
    static QString path();
};

} // namespace tillwise::base
