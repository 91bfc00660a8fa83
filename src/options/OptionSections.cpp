/*
 * Builds the topic sections from a table of text lists and answers membership questions about
 * them. The table is parsed once, on the first call to section, into ascending lists without
 * duplicates. Sections are found by position, so each number must match its place in the table.
 * Sections of kind All and Filter carry empty lists, so listed is false for them; OptionSelection
 * decides their membership instead.
 */
#include "options/OptionSections.h"

#include "base/UiTextTable.h"

#include <QByteArray>

#include <algorithm>

namespace tillwise::options {

namespace {

using Kind = OptionSections::Kind;

/// One section as written down: its number, caption text, kind, and its parameter and
/// option lists.
struct SectionData {
    // section() finds an entry by position, so this must equal the entry's 1-based place in
    // kSections.
    int number;
    int textId;
    const char* english;
    Kind kind;
    // Comma-separated numbers and inclusive ranges written "a..b", as parseList reads them; an
    // empty string means no entries.
    const char* parameters;
    const char* options;
};

// clang-format off
constexpr SectionData kSections[] = {
    {1, 982, "All", Kind::All,
        "",
        ""},
    {2, 72, "Clerk", Kind::List,
        "164, 174",
        "4..6, 17..19, 34, 40, 85, 86, 117, 152..154, 170, 186, 189, 214, 236, 237, 240, 242, 267, 302, 387, 403, 408, 415, 519"},
    {3, 983, "Display", Kind::List,
        "8, 58, 67, 100, 142, 162, 172, 199, 207",
        "2, 3, 73, 88, 103, 119, 120, 136, 168, 180, 191, 197, 256, 260, 271, 278, 304, 331, 379, 381, 384, 387, 391, 402, 407, 477, 488, 489, 493, 498, 503, 519"},
    {4, 1067, "Filter", Kind::Filter,
        "",
        ""},
    {5, 994, "Interfaces", Kind::List,
        "1..7, 21..52, 56, 57, 67, 92..94, 96, 97, 99, 101, 104, 105, 113, 123, 126, 136, 137, 141, 143, 144, 151, 160",
        ""},
    {6, 984, "Journal", Kind::List,
        "2..7, 13..16, 125",
        "7, 8, 108, 109, 114, 175, 208, 212, 230, 239, 248, 250, 259, 260, 287, 288, 303, 387, 392"},
    {7, 985, "Keyboard", Kind::List,
        "90, 118, 129, 149, 161",
        "1, 29, 30, 38, 95, 97, 98, 122..124, 134, 135, 155, 156, 158, 169, 178, 217, 221, 286, 314, 353, 373, 400"},
    {8, 986, "Kitchen Printer", Kind::List,
        "2..7, 21..52, 68..72, 116, 117, 145, 169, 175, 176, 180, 182, 185..187, 198, 201, 204, 206, 208",
        "41..72, 74, 91, 127..129, 173, 224..227, 229, 254, 268, 269, 283, 315, 326, 342, 343, 369, 459, 467, 471, 473, 476, 483, 494, 509, 510"},
    {9, 987, "Network", Kind::List,
        "1..7, 53..55, 89, 112, 157..159, 197, 200",
        "92, 112, 157, 190, 302, 311, 324, 371, 463, 505, 511, 516"},
    {10, 1066, "POS", Kind::List,
        "119..121, 129, 130, 142..144, 151, 172, 188..191, 193..196, 199, 207",
        "193..196, 198, 199, 210, 232, 233, 261..263, 276, 277, 289..293, 297, 309, 314, 321, 341, 347..349, 351, 352, 360, 379, 384, 400, 461, 465, 466, 474, 477, 479, 488, 489, 498, 502, 519"},
    {11, 988, "Receipt-/Slip Printer", Kind::List,
        "2..7, 9..12, 17..20, 58, 60..65, 73..75, 95, 98, 102, 108, 109, 115, 127, 143, 144, 163, 168, 175, 176, 185..187, 201, 204, 208",
        "2, 3, 9..16, 21, 37, 39, 75..77, 87, 89, 90, 94, 99..102, 111, 115, 116, 118, 121, 133, 140, 143..145, 149, 151, 160..162, 164..167, 172, 181, 183, 207, 220, 223, 231, 243, 245, 246, 260, 264, 272, 282, 288, 305..307, 313, 319, 320, 325, 328, 330, 333, 345, 355, 359, 361, 363, 365, 370, 374, 376, 405, 414, 451, 455, 457, 459, 468, 471, 473, 476, 480, 483, 494"},
    {12, 147, "Report", Kind::List,
        "66, 110, 128, 130, 154, 170",
        "22..27, 107, 110, 125, 126, 163, 171, 174, 182, 201..203, 211, 228, 244, 265, 274, 275, 279, 284, 285, 287, 301, 332, 334, 352, 362, 364, 367, 393..395, 403, 411, 449, 500, 502, 512, 513, 515"},
    {13, 989, "Round", Kind::List,
        "59, 91",
        "104..106, 218, 258, 300, 361"},
    {14, 990, "Scan", Kind::List,
        "56, 57, 76..88, 103, 114, 127, 139, 150, 164, 165, 177",
        "78..84, 176, 204, 255, 308, 312, 388, 400"},
    {15, 991, "Settings/Roules", Kind::List,
        "106, 107, 138, 139, 142, 152, 153, 155, 156, 160, 162, 166, 167, 171, 173, 178, 179, 192, 205, 208, 209",
        "28, 113, 130..132, 137..139, 141, 184, 185, 187, 188, 192, 200, 205, 206, 213, 216, 219, 235, 238, 247, 249, 251, 257, 266, 286, 288, 294..296, 312, 327, 346, 353, 354, 366, 372, 374, 389, 390, 404, 408, 449, 450, 452, 456, 458, 460, 462, 470, 472, 474, 479..482, 484..487, 490..492, 496, 497, 499, 501, 506, 508, 517"},
    {16, 992, "Table", Kind::List,
        "111, 140, 143, 144",
        "20, 31..36, 96, 142, 146..148, 150, 153, 159, 186, 209, 234, 241, 252, 253, 267, 270, 279, 311, 315, 322, 323, 326, 329, 333, 338..340, 344, 345, 347, 359, 475, 495, 504"},
    {17, 993, "Tax/Fiscal Memory", Kind::List,
        "122, 125, 183, 184",
        "121, 145, 155, 156, 158, 162, 177, 179, 218, 222, 231, 245, 258, 273, 275, 280, 298, 310, 316, 318, 361, 363, 370, 485"},
    {18, 1652, "Brandel Filter", Kind::List,
        "8..10, 21..52, 54, 56, 59..65, 67..72, 91, 100, 108, 109, 163",
        "1, 2, 4, 5, 9..12, 20, 21, 29..34, 38, 39, 41..74, 90, 91, 104, 105, 117..119, 121, 123, 124, 127, 128, 131, 134, 135, 137..140, 145, 150, 151, 153, 155, 156, 187, 189, 206, 207, 223..227, 231, 234, 238, 240..242, 246, 271, 279, 284, 295, 306, 338, 363, 402, 403, 407, 408, 418, 447, 476, 504, 535"},
};
// clang-format on

QList<OptionSections::Section> buildSections()
{
    QList<OptionSections::Section> sections;
    for (const SectionData& data : kSections) {
        OptionSections::Section section;
        section.number = data.number;
        section.textId = data.textId;
        section.kind = data.kind;
        // Option numbers are taken as parsed, with no range check against OptionCount.
        section.options = OptionSections::parseList(data.options);
        for (const int n : OptionSections::parseList(data.parameters)) {
            // Parameter numbers above 256 are dropped; the list stays ascending because parseList
            // has already sorted it.
            if (n <= OptionCatalogue::ParameterCount)
                section.parameters.append(n);
        }
        sections.append(section);
    }
    return sections;
}

} // namespace

const OptionSections::Section& OptionSections::section(int number)
{
    // Built on the first call and kept for the program run; C++ makes this static's initialisation
    // safe when threads call at the same time.
    static const QList<Section> sections = buildSections();
    // A default Section has number 0, kind List and empty lists, so caption returns empty and
    // listed returns false for any number.
    static const Section none;
    if (number < 1 || number > sections.size())
        return none;
    // Section 1 is the first table entry.
    return sections[number - 1];
}

QString OptionSections::caption(int number)
{
    const Section& s = section(number);
    // Number 0 marks the empty section returned for an out-of-range number.
    return s.number == 0 ? QString() : base::uiCaption(s.textId);
}

bool OptionSections::listed(int number, OptionKind kind, int n)
{
    const Section& s = section(number);
    const QList<int>& list = kind == OptionKind::Parameter ? s.parameters : s.options;
    // The binary search depends on parseList's ascending order without duplicates.
    return std::binary_search(list.begin(), list.end(), n);
}

QList<int> OptionSections::parseList(const char* text)
{
    QList<int> numbers;
    // An empty string splits into a single empty part, which is skipped, so it yields an empty
    // list.
    for (const QByteArray& part : QByteArray(text).split(',')) {
        const QByteArray item = part.trimmed();
        if (item.isEmpty())
            continue;
        const qsizetype dots = item.indexOf("..");
        // An item that is not a number reads as 0. A range whose end is below its start, such as
        // "9..5", adds nothing.
        const int first = (dots < 0 ? item : item.left(dots)).toInt();
        const int last = dots < 0 ? first : item.mid(dots + 2).toInt();
        // "4..6, 17" yields 4, 5, 6 and 17.
        for (int n = first; n <= last; ++n)
            numbers.append(n);
    }
    std::sort(numbers.begin(), numbers.end());
    // Overlapping entries are merged: "2..7, 5" gives 2 to 7 once each.
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

} // namespace tillwise::options
