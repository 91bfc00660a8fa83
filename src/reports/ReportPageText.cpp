/*
 * Fills a page number and a page count into a page pattern, and computes how many pages a number
 * of rows needs.
 */
#include "reports/ReportPageText.h"

#include <algorithm>

namespace tillwise::reports {

namespace ReportPageText {

QString make(const QString& pattern, int page, int count)
{
    const qsizetype first = pattern.indexOf(QLatin1Char('1'));
    if (first < 0)
        return pattern + QStringLiteral(" %1 (%2)").arg(page).arg(count);
    QString text = pattern;
    const QString pageText = QString::number(page);
    text.replace(first, 1, pageText);
    // The search for the second '1' starts after the inserted page number, so digits of that
    // number are not taken. Page 11 of 15 in "Page 1 of 1" gives "Page 11 of 15".
    const qsizetype second = text.indexOf(QLatin1Char('1'), first + pageText.size());
    if (second >= 0)
        text.replace(second, 1, QString::number(count));
    return text;
}

int pageCount(int rows, int perPage)
{
    perPage = std::max(1, perPage);
    // Ceiling division that never gives less than one page: 25 rows at 10 a page gives 3, 0 rows
    // gives 1, and a perPage of 0 counts as 1.
    return std::max(1, (rows + perPage - 1) / perPage);
}

} // namespace ReportPageText

} // namespace tillwise::reports
