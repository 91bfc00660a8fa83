#pragma once

#include <QString>

namespace tillwise::store {
class TextRecord;
}

namespace tillwise::reports {

/// The names of the report sections: section index s (1..25) stands for register report
/// 6..25, 42..45 or 95; the name comes from the application's text record, else the
/// built-in text record, else the built-in list, else "Unknown Function".
namespace ReportSections {

constexpr int Count = 25;
/// The register report number of section `s`; 0 outside 1..25.
int reportNumber(int s);
/// The name of register report `number` (`texts` may be null: no application).
QString reportName(int number, const store::TextRecord* texts);
/// The name of section `s`.
QString sectionName(int s, const store::TextRecord* texts);

} // namespace ReportSections

} // namespace tillwise::reports
