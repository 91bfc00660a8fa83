#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace tillwise::store {
class ApplicationConfig;
class TextRecord;
} // namespace tillwise::store

namespace tillwise::reports {

/// The reports the report choice offers: the user reports of the open application (also
/// as reports n + 20, + 40, + 60 when period 3 and 4 are kept) and the special reports of
/// the files it has (100 invoices, 101..104 electronic journal, 111 coupons, 199 report
/// journal); without an application, or without a readable User Reports file, "1" to "111".
namespace ReportList {

struct Entry {
    QByteArray text; ///< what the list shows
    int number = 0; ///< the report number sent
    bool operator==(const Entry&) const = default;
};

/// The list without an application: "1" .. "111".
QList<Entry> plain();
/// The list of the application at `vapPath` (empty path: none) with its configuration
/// and text record.
QList<Entry> build(
    const QString& vapPath, const store::ApplicationConfig& config, const store::TextRecord& texts);

} // namespace ReportList

} // namespace tillwise::reports
