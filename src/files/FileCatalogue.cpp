#include "files/FileCatalogue.h"

#include "base/UiTextTable.h"

#include <algorithm>

using namespace tillwise::base;

namespace tillwise::files {

namespace {
using Keep = FileCatalogue::Keep;
using Entry = FileCatalogue::Entry;

// clang-format off
constexpr Entry kEntries[] = {
    {1, 100, 28, 256, true, Keep::WithRecords},
    {2, 101, 28, 1900, true, Keep::WithRecords},
    {3, 102, 43, 5000, true, Keep::WithRecords},
    {4, 103, 194, 10000, true, Keep::WithRecords},
    {5, 104, 140, 260, true, Keep::WithRecords},
    {6, 105, 97, 2000, true, Keep::WithRecords},
    {7, 106, 36, 3000, true, Keep::WithRecords},
    {8, 107, 33, 700, true, Keep::WithRecords},
    {9, 108, 35, 800, true, Keep::WithRecords},
    {10, 109, 32, 900, true, Keep::WithRecords},
    {11, 110, 40, 1000, true, Keep::WithRecords},
    {12, 111, 30, 1100, true, Keep::WithRecords},
    {13, 112, 38, 1200, true, Keep::WithRecords},
    {14, 113, 491, 1700, true, Keep::WithRecords},
    {15, 114, 30, 1300, true, Keep::WithRecords},
    {16, 115, 174, 249, true, Keep::WhenCarrying},
    {17, 116, 174, 250, true, Keep::WhenCarrying},
    {18, 117, 174, 251, true, Keep::WhenCarrying},
    {19, 118, 0, 0, false, Keep::Never},
    {20, 119, 30, 4000, true, Keep::WithRecords},
    {21, 120, 0, 0, false, Keep::Never},
    {22, 121, 4061, 253, false, Keep::WithRecords},
    {23, 122, 282, 252, false, Keep::WithRecords},
    {24, 123, 130, 1500, true, Keep::WithRecords},
    {25, 124, 201, 600, true, Keep::WithRecords},
    {26, 125, 30, 300, true, Keep::WithRecords},
    {27, 126, 32, 400, true, Keep::WithRecords},
    {28, 127, 38, 280, true, Keep::WithRecords},
    {29, 128, 229, 1600, true, Keep::WithRecords},
    {30, 129, 229, 1400, true, Keep::WithRecords},
    {31, 130, 218, 500, true, Keep::WithRecords},
    {32, 131, 0, 0, false, Keep::Never},
    {33, 132, 0, 0, false, Keep::Never},
    {34, 133, 0, 0, false, Keep::Never},
    {35, 134, 538, 14, false, Keep::WhenNonEmpty},
    {36, 1145, 0, 0, false, Keep::Never},
    {37, 1146, 0, 0, false, Keep::Never},
    {38, 1179, 0, 0, false, Keep::Never},
    {39, 1203, 0, 0, false, Keep::Never},
    {40, 0, 0, 0, false, Keep::Never},
    {41, 1359, 12, 242, true, Keep::WhenNonEmpty},
    {58, 122, 256, 243, false, Keep::LargeKeyboards},
};
// clang-format on
}  // namespace

std::optional<FileCatalogue::Entry> FileCatalogue::entry(int n)
{
    const auto it = std::find_if(std::begin(kEntries), std::end(kEntries),
                                 [n](const Entry& e) { return e.number == n; });
    if (it == std::end(kEntries))
        return std::nullopt;
    return *it;
}

std::span<const FileCatalogue::Entry> FileCatalogue::entries() { return kEntries; }

int FileCatalogue::pcRecordSize(int n)
{
    const auto e = entry(n);
    return e ? e->pcRecordSize : 0;
}

int FileCatalogue::registerFile(int n)
{
    const auto e = entry(n);
    return e ? e->registerFile : 0;
}

QString FileCatalogue::displayName(int n)
{
    const auto e = entry(n);
    return e && e->nameTextId ? uiCaption(e->nameTextId) : QString();
}

QString FileCatalogue::extension(int n)
{
    return QStringLiteral(".V%1").arg(n, 2, 10, QLatin1Char('0'));
}

}  // namespace tillwise::files
