/*
 * Translates a register's identity bytes into its flash layout by looking up the type code in a
 * fixed table. fromIdentity takes the type code from byte 1 and the flash type from byte 14 and
 * passes both to forType. forType copies the matching row into a FlashMemoryMap, then applies two
 * adjustments: the larger layout for codes 38 and 42 on one flash type, and the module sizes for
 * rows that carry modules. An unknown type code yields no map.
 */
#include "FlashMemoryMap.h"

#include <array>

namespace fwload {

namespace {
// Shorthand for rows that lack an area; it equals FlashMemoryMap::NoArea, the value the updater
// tests before it touches an area.
constexpr int64_t None = FlashMemoryMap::NoArea;

// One table row: the type code, whether that code means the loader is running, the model it
// selects, the program size, the start addresses of logo, partner, font and configuration, the
// area byte for XR/XW, and whether the interface and printer modules get a size.
struct TypeRow {
    int code;
    bool loader;
    int model;
    int64_t program, logo, partner, font, config;
    int area;
    bool modules;
};

// Rows of the type-code table; the 2 MB variant of codes 38/42 is applied in code.
constexpr std::array<TypeRow, 29> Rows { {
    { 21, true, 5, 0x80000, 0x8000, 0x0, 0x10000, 0x18000, 19, false },
    { 23, true, 5, 0x200000, 0x8000, 0x0, 0x10000, 0x18000, 19, false },
    { 25, true, 0, 0x100000, 0xE8000, 0xE0000, 0xF0000, 0xF8000, 17, false },
    { 32, true, 4, 0x200000, 0x8000, 0x0, 0x10000, 0x18000, 19, false },
    { 36, true, 4, 0x200000, 0x8000, 0x0, 0x10000, 0x18000, 19, false },
    { 38, true, 2, 0x100000, 0xE8000, 0xE0000, 0xF0000, 0xF8000, 17, true },
    { 42, true, 2, 0x100000, 0xE8000, 0xE0000, 0xF0000, 0xF8000, 17, true },
    { 40, true, 1, 0x100000, 0xE8000, 0xE0000, 0xF0000, 0xF8000, 17, false },
    { 44, true, 3, 0x200000, 0x1E8000, 0x1E0000, 0x1F0000, 0x1F8000, 17, true },
    { 46, true, 3, 0x200000, 0x1E8000, 0x1E0000, 0x1F0000, 0x1F8000, 17, true },
    { 54, true, 10, 0x100000, 0xE8000, 0xE0000, 0xF0000, 0xF8000, 17, false },
    { 56, true, 10, 0x100000, 0xE8000, 0xE0000, 0xF0000, 0xF8000, 17, false },
    { 64, true, 10, None, None, None, None, None, 17, true },
    { 65, false, 10, None, None, None, None, None, 17, true },
    { 70, true, 11, 0x30000, 0x20000, None, 0x28000, None, 17, false },
    { 96, false, 7, 0x800000, None, None, None, None, 17, false },
    { 97, false, 8, 0x800000, None, None, None, None, 17, false },
    { 98, false, 9, 0x800000, None, None, None, None, 17, false },
    { 99, false, 6, 0x800000, None, None, None, None, 17, false },
    { 22, false, FlashMemoryMap::UnchangedModel, None, None, None, None, None, 17, false },
    { 24, false, FlashMemoryMap::UnchangedModel, None, None, None, None, None, 17, false },
    { 26, false, FlashMemoryMap::UnchangedModel, None, None, None, None, None, 17, false },
    { 33, false, FlashMemoryMap::UnchangedModel, None, None, None, None, None, 17, false },
    { 37, false, FlashMemoryMap::UnchangedModel, None, None, None, None, None, 17, false },
    { 39, false, FlashMemoryMap::UnchangedModel, None, None, None, None, None, 17, false },
    { 41, false, FlashMemoryMap::UnchangedModel, None, None, None, None, None, 17, false },
    { 43, false, FlashMemoryMap::UnchangedModel, None, None, None, None, None, 17, false },
    { 45, false, FlashMemoryMap::UnchangedModel, None, None, None, None, None, 17, false },
    { 47, false, FlashMemoryMap::UnchangedModel, None, None, None, None, None, 17, false },
} };
// The flash type byte that switches codes 38 and 42 to the larger layout, where they take the same
// program size and addresses as the rows for codes 44 and 46.
constexpr int LargeFlash = 0x93;
// The size given to both the interface and the printer areas when a row's modules flag is set.
constexpr int64_t ModuleSize = 0x30000;
} // namespace

// A linear search in which the first row with the code wins, so codes must stay unique. For
// example, code 42 with flash type 0x93 starts from its row (program 0x100000, logo 0xE8000) and
// leaves with program 0x200000 and logo 0x1E8000, while any other flash type keeps the row's
// values.
std::optional<FlashMemoryMap> FlashMemoryMap::forType(int typeCode, int flashType)
{
    for (const TypeRow& row : Rows) {
        if (row.code != typeCode)
            continue;
        FlashMemoryMap map;
        map.typeCode = typeCode;
        map.runsLoader = row.loader;
        map.model = row.model;
        map.programSize = row.program;
        map.logo = row.logo;
        map.partner = row.partner;
        map.font = row.font;
        map.config = row.config;
        map.areaByte = row.area;
        if ((typeCode == 38 || typeCode == 42) && flashType == LargeFlash) {
            map.programSize = 0x200000;
            map.logo = 0x1E8000;
            map.partner = 0x1E0000;
            map.font = 0x1F0000;
            map.config = 0x1F8000;
        }
        // Without the flag, both sizes keep the struct's NoArea defaults.
        if (row.modules) {
            map.interfaceSize = ModuleSize;
            map.printerSize = ModuleSize;
        }
        return map;
    }
    return std::nullopt;
}

// An identity shorter than 2 bytes has no type code and gives no map. Bytes are read as unsigned,
// so values above 0x7F do not turn negative.
std::optional<FlashMemoryMap> FlashMemoryMap::fromIdentity(const QByteArray& identity)
{
    if (identity.size() < 2)
        return std::nullopt;
    // An identity of 14 bytes or fewer has no flash type byte, so 0 is used, which never matches
    // LargeFlash.
    const int flashType = identity.size() > 14 ? static_cast<unsigned char>(identity[14]) : 0;
    return forType(static_cast<unsigned char>(identity[1]), flashType);
}

} // namespace fwload
