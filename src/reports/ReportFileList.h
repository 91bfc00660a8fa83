#pragma once

#include <QByteArray>

#include <span>

namespace tillwise::store {
class TextRecord;
}

namespace tillwise::reports {

/// The report files a User Reports link can name: entry k (1..25) is a register report
/// number, entry 0 ends the list of links.
namespace ReportFileList {

/// The register report numbers of entries 1..25.
std::span<const int> reportNumbers();
/// Register report number of entry k; 0 for entry 0 or an entry outside the list.
int reportNumber(int entry);
/// The name shown for entry k: "End of List" for 0, the report's name from the text
/// record (with its fallbacks) for 1..25, "unknown Report" otherwise.
QByteArray name(int entry, const store::TextRecord& texts);

} // namespace ReportFileList

} // namespace tillwise::reports
