/*
 * Maps the entries of a User Reports link to register report numbers through a fixed table, and
 * gives each entry the name the list shows.
 */
#include "reports/ReportFileList.h"

#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "store/TextRecord.h"

using namespace tillwise::base;
using namespace tillwise::store;

namespace tillwise::reports {

namespace ReportFileList {

namespace {
constexpr int kNumbers[] = { 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
    25, 42, 43, 44, 45, 95 };
} // namespace

std::span<const int> reportNumbers()
{
    return kNumbers;
}

int reportNumber(int entry)
{
    // Entry 1 gives 6 and entry 25 gives 95; entry 0, 26 or a negative entry gives 0.
    return entry >= 1 && entry <= int(std::size(kNumbers)) ? kNumbers[entry - 1] : 0;
}

QByteArray name(int entry, const TextRecord& texts)
{
    if (entry == 0)
        return UiTextTable::instance().text(TextId::EndOfList);
    const int number = reportNumber(entry);
    // A zero number here can only come from an entry outside 1..25, because entry 0 was handled
    // above.
    return number ? texts.reportName(number) : QByteArrayLiteral("unknown Report");
}

} // namespace ReportFileList

} // namespace tillwise::reports
