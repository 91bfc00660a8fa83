/*
 * Lookup tables and rules that classify key codes. They give the fixed function a code names, the
 * register file a record code refers to, and the amount to subtract to show its number. They also
 * give a code's default label and background and the text shown for system code bytes. Each lookup
 * scans its table in order and takes the first matching row, so row order decides overlaps.
 */
#include "keyboard/KeyCodes.h"

#include "base/UiTextTable.h"
#include "common/AnsiText.h"

#include <array>

using namespace tillwise::base;

namespace tillwise::keyboard {

namespace KeyCodes {
namespace {

// clang-format off
constexpr FixedFunction kFixed[] = {
    {1, 1, 326}, {21, 21, 324}, {22, 22, 325}, {26, 26, 379}, {27, 27, 380}, {15, 15, 327},
    {16, 16, 328}, {28, 28, 329}, {273, 273, 569}, {17, 17, 330}, {256, 256, 259}, {25, 25, 381},
    {298, 298, 1218}, {30, 30, 261}, {31, 31, 260}, {257, 257, 256}, {258, 258, 250},
    {259, 259, 549}, {274, 274, 568}, {280, 280, 896}, {294, 294, 1025}, {296, 296, 1082},
    {297, 297, 1083}, {293, 293, 1063}, {299, 299, 1215}, {5000, 5000, 331}, {10000, 10000, 332},
    {2000, 2000, 333}, {3000, 3000, 334}, {700, 700, 335}, {800, 800, 336}, {900, 900, 337},
    {1000, 1000, 338}, {1100, 1100, 339}, {1200, 1200, 340}, {1300, 1300, 341}, {4000, 4000, 342},
    {1500, 1500, 354}, {600, 600, 355}, {300, 300, 357}, {400, 400, 358}, {1600, 1600, 359},
    {1400, 1400, 360}, {269, 272, 240}, {275, 279, 735}, {260, 268, 241}, {282, 292, 943},
    {10, 10, 1411},
};

// Each kind pairs a name text id with the base code its keys start from; each base falls in a
// kRanges row, e.g. 5000 gives file 3.
constexpr KeyKind kKinds[] = {
    {316, 0}, {102, 5000}, {103, 10000}, {105, 2000}, {106, 3000}, {107, 700}, {108, 800},
    {109, 900}, {110, 1000}, {111, 1100}, {112, 1200}, {114, 1300}, {119, 4000}, {123, 1500},
    {124, 600}, {125, 300}, {126, 400}, {128, 1600}, {129, 1400},
};

/// Ranges of codes and the register file they refer to, searched top down.
struct Range { int from; int to; int file; };
// For example, 275 lies in 260–279 and gives file 5, and 12345 gives file 4; a code in no row,
// such as 100, gives 0.
constexpr Range kRanges[] = {
    {10000, 0xFFFF, 4}, {5000, 9999, 3}, {4000, 4999, 20}, {3000, 3999, 7}, {2000, 2999, 6},
    {1900, 1999, 2}, {1700, 1899, 14}, {1600, 1699, 29}, {1500, 1599, 24}, {1400, 1499, 30},
    {1300, 1399, 15}, {1200, 1299, 13}, {1100, 1199, 12}, {1000, 1099, 11}, {900, 999, 10},
    {800, 899, 9}, {700, 799, 8}, {600, 699, 25}, {500, 599, 31}, {400, 499, 27}, {300, 399, 26},
    {280, 299, 28}, {260, 279, 5}, {256, 259, 1},
    {14, 14, 35}, {242, 242, 41}, {243, 243, 58}, {249, 249, 16}, {250, 250, 17}, {251, 251, 18},
    {252, 252, 23}, {253, 253, 22},
};

struct SystemCode { quint8 code; int textId; };
// These are the control bytes below 32 that have a name; any other byte below 32 shows as empty
// text.
constexpr SystemCode kSystemCodes[] = {
    {0, 318}, {13, 319}, {14, 320}, {8, 321}, {9, 322}, {19, 323}, {20, 413}, {23, 414},
    {18, 434}, {24, 935}, {21, 324}, {22, 325}, {26, 379}, {27, 380},
};
// clang-format on

/// Digits and editing keys shown by a fixed text.
QString fixedText(int code)
{
    // Codes 48 to 57 show as their own character, so 53 shows "5".
    if (code >= 48 && code <= 57)
        return QString(QChar(code));
    switch (code) {
    case 2:
        return QStringLiteral("x");
    case 6:
        return QStringLiteral("00");
    case 7:
        return QStringLiteral("000");
    case 29:
        return QStringLiteral(".");
    case 256:
        return QStringLiteral("#");
    default:
        return {};
    }
}

} // namespace

std::span<const FixedFunction> fixedFunctions()
{
    return kFixed;
}
std::span<const KeyKind> keyKinds()
{
    return kKinds;
}

const FixedFunction* findFixedFunction(int code)
{
    // Rows are tested in table order, and the first whose code..lastCode range holds the code
    // wins.
    for (const FixedFunction& row : kFixed) {
        if (code >= row.code && code <= row.lastCode)
            return &row;
    }
    return nullptr;
}

int keyKindOfCode(int code)
{
    for (const Range& range : kRanges) {
        if (code >= range.from && code <= range.to)
            return range.file;
    }
    return 0;
}

int codeOffset(int code)
{
    // The offset depends on the band: 275 gives 270, 1234 gives 1200, 3456 gives 3000, 7000 gives
    // 5000 and 12000 gives 10000; codes below 261 are shown in full.
    if (code < 261)
        return 0;
    if (code < 301)
        return code / 10 * 10;
    if (code < 2001)
        return code / 100 * 100;
    if (code < 5001)
        return code / 1000 * 1000;
    if (code < 10001)
        return 5000;
    return 10000;
}

QString defaultKeyText(int code)
{
    // The fixed text is tried first, so 256 shows "#" even though the table also names it.
    const QString fixed = fixedText(code);
    if (!fixed.isEmpty())
        return fixed;
    const FixedFunction* row = findFixedFunction(code);
    if (!row)
        return {};
    const QString name = uiText(row->textId);
    // Within a family, the distance from its first code is appended: 271 in the 269–272 row gives
    // the name followed by " 2", while 269 gives the name alone.
    if (row->lastCode != row->code && code != row->code)
        return name + QLatin1Char(' ') + QString::number(code - row->code);
    return name;
}

QString systemCodeText(quint8 code)
{
    // Space shows as "SP", and bytes above 32 show as the decoded character itself.
    if (code == 32)
        return QStringLiteral("SP");
    if (code > 32)
        return AnsiText::decode(QByteArray(1, static_cast<char>(code)));
    for (const SystemCode& row : kSystemCodes) {
        if (row.code == code)
            return uiText(row.textId);
    }
    return {};
}

bool systemCodeFollowsKeyCode(int code)
{
    switch (code) {
    case 1:
    case 2:
    case 6:
    case 7:
    case 15:
    case 16:
    case 17:
    case 21:
    case 22:
    case 26:
    case 27:
    case 29:
        return true;
    default:
        // Digits 48 to 57 also follow their key code.
        return code >= 48 && code <= 57;
    }
}

quint32 defaultBackground(int code, int keyboardType)
{
    enum Shade { White, Cyan, Magenta, Yellow, Green };
    Shade shade = Green;
    // Code 0 is white. Fixed functions and codes below 300 are cyan when in 1–27, 29–99 or 256,
    // and magenta otherwise. Other codes up to 5000 are yellow, and the rest green. So 5 is cyan,
    // 28 and 3000 (both fixed rows) are magenta, 3001 is yellow and 12345 is green.
    if (code == 0)
        shade = White;
    else if (findFixedFunction(code) || code < 300)
        shade = ((code >= 1 && code <= 27) || (code >= 29 && code <= 99) || code == 256) ? Cyan
                                                                                         : Magenta;
    else if (code <= 5000)
        shade = Yellow;
    // The three tables are indexed by Shade in enum order; types 4 and 5 use palette indexes, and
    // any other type uses the colour values.
    constexpr quint32 rgb[] = { 0xFFFFFF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x00FF00 };
    constexpr quint32 vga[] = { 15, 52, 36, 44, 47 };
    constexpr quint32 p332[] = { 255, 31, 231, 252, 28 };
    if (keyboardType == 4)
        return vga[shade];
    if (keyboardType == 5)
        return p332[shade];
    return rgb[shade];
}

} // namespace KeyCodes

} // namespace tillwise::keyboard
