#pragma once

#include <QString>

namespace tillwise::reports {

/// The page text of a printed report, made from the UI text "Page 1 of 1": its first "1"
/// becomes the page number and its second the page count; a text without "1" gets " ",
/// the page number and " (" count ")" appended.
namespace ReportPageText {
QString make(const QString& pattern, int page, int count);
/// Pages for `rows` data rows at `perPage` rows a page (at least one page).
int pageCount(int rows, int perPage);
} // namespace ReportPageText

} // namespace tillwise::reports
