/*
 * Maps section indexes 1..25 to register report numbers through a fixed table and finds a report's
 * name. The name is looked up first in the given text record's general messages, then in the
 * built-in text record, then in the table itself, and otherwise a fixed fallback is used.
 * sectionName chains the two lookups.
 */
#include "reports/ReportSections.h"

#include "common/AnsiText.h"
#include "store/TextRecord.h"

#include <iterator>

using namespace tillwise::store;

namespace tillwise::reports {

namespace ReportSections {

namespace {

struct Section {
    int number;
    const char* name;
};

// clang-format off
constexpr Section kSections[Count] = {
    { 6, "Total Sales" }, { 7, "Groups" }, { 8, "Departments" }, { 9, "Articles" },
    { 10, "Tax Totals" }, { 11, "Tendering Functions" }, { 12, "Drawers Totals" },
    { 13, "P.O. & R.A." }, { 14, "Discount Functions" }, { 15, "Corrections" },
    { 16, "Foreign Currencies" }, { 17, "Balance Functions" }, { 18, "Table Totals" },
    { 19, "Table Items" }, { 20, "Menu\xb4s" }, { 21, "Price Levels" },
    { 22, "Transaction Types" }, { 23, "Special Itemizers" }, { 24, "Action Tables" },
    { 25, "PLU Inventory" }, { 42, "Room Totals" }, { 43, "Room Items" },
    { 44, "Account Totals" }, { 45, "Account Items" }, { 95, "Clerk Time Info" },
};
// clang-format on

} // namespace

// The index is one-based, so s maps to kSections[s - 1]; e.g. s = 21 gives 42. Anything outside
// 1..Count gives 0, a number no table entry has, so its name can only come from the text records
// or the fallback.
int reportNumber(int s)
{
    return s >= 1 && s <= Count ? kSections[s - 1].number : 0;
}

QString reportName(int number, const TextRecord* texts)
{
    // The application's record is tried first, then the built-in one; a null texts is skipped, and
    // an empty entry counts as absent, so the next source is tried.
    for (const TextRecord* record : { texts, &TextRecord::defaults() }) {
        if (!record)
            continue;
        const QByteArray name = record->entry(TextRecord::Block::GeneralMessages, number);
        if (!name.isEmpty())
            return AnsiText::decode(name);
    }
    for (const Section& section : kSections) {
        if (section.number == number)
            return AnsiText::decode(section.name);
    }
    return QStringLiteral("Unknown Function");
}

QString sectionName(int s, const TextRecord* texts)
{
    return reportName(reportNumber(s), texts);
}

} // namespace ReportSections

} // namespace tillwise::reports
