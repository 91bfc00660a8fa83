/*
 * Maps a file number and record to a register-wide number using the catalogue's register file
 * number as base, and maps such numbers back through a table of ranges.
 */
#include "files/RegisterNumbering.h"

#include "files/FileCatalogue.h"
#include "store/RegisterFileId.h"

namespace tillwise::files {

namespace File = store::RegisterFileId;

namespace {
// Inclusive range of register-wide numbers and the file they belong to.
struct Range {
    int first;
    int last;
    int file;
};

// clang-format off
constexpr Range kRanges[] = {
    {10000, 2147483647, 4}, {5000, 9999, 3}, {4000, 4999, 20}, {3000, 3999, 7},
    {2000, 2999, 6}, {1900, 1999, 2}, {1700, 1899, 14}, {1600, 1699, 29},
    {1500, 1599, 24}, {1400, 1499, 30}, {1300, 1399, 15}, {1200, 1299, 13},
    {1100, 1199, 12}, {1000, 1099, 11}, {900, 999, 10}, {800, 899, 9},
    {700, 799, 8}, {600, 699, 25}, {500, 599, 31}, {400, 499, 27},
    {300, 399, 26}, {280, 299, 28}, {260, 279, 5}, {256, 259, 1},
    {14, 14, 35}, {242, 242, 41}, {243, 243, 58}, {249, 249, 16},
    {250, 250, 17}, {251, 251, 18}, {252, 252, 23}, {253, 253, 22},
};
// clang-format on
} // namespace

namespace RegisterNumbering {

std::optional<int> number(int fileNumber, int record)
{
    const int base = FileCatalogue::registerFile(fileNumber);
    // A base of 0 marks a file without a register number; negative records are rejected.
    if (base == 0 || record < 0)
        return std::nullopt;
    return base + record;
}

std::optional<int> fileOf(int number)
{
    // The ranges do not overlap, so the first match is the only one: 1234 falls in 1200..1299 and
    // gives file 13, while 100 matches nothing.
    for (const Range& r : kRanges)
        if (number >= r.first && number <= r.last)
            return r.file;
    return std::nullopt;
}

std::optional<int> recordOf(int number)
{
    const auto file = fileOf(number);
    if (!file)
        return std::nullopt;
    return number - FileCatalogue::registerFile(*file);
}

bool usesPairForm(int fileNumber)
{
    return fileNumber == File::Groups || fileNumber == File::TableTotals
        || fileNumber == File::RoomTotals || fileNumber == File::AccountTotals
        || fileNumber == File::CardTable;
}

} // namespace RegisterNumbering

} // namespace tillwise::files
