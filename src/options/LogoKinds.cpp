/*
 * Holds fixed tables of logo kinds, maximum logo sizes and printer width entries, and answers
 * lookups over them. A kind is found by its editor mode with a linear search. A kind's screen flag
 * picks which of two size lists a 1-based size index reads. Printer entries are split at their
 * first '=' on each call.
 */
#include "options/LogoKinds.h"

#include <array>

namespace tillwise::options {

namespace LogoKinds {
namespace {

constexpr Kind kKinds[] = {
    { 0, 365, ".V61", 3902, false, 248, 609000 },
    { 10, 419, ".V60", 3903, false, 247, 610000 },
    { 11, 420, ".V59", 3904, true, 246, 611000 },
};

// Size index 1 reads the first entry here, so the index runs from 1 to 7.
constexpr std::array<QSize, 7> kGraphic = { { { 120, 90 }, { 240, 90 }, { 288, 216 }, { 576, 216 },
    { 432, 216 }, { 576, 90 }, { 384, 90 } } };
constexpr std::array<QSize, 4> kScreen
    = { { { 128, 64 }, { 192, 32 }, { 192, 64 }, { 320, 240 } } };

constexpr PrinterWidth kPrinters[] = {
    { "Intern. 57mm small=384" },
    { "Intern. 57mm normal=432" },
    { "Intern. 80mm=576" },
    { "Intern. 2x38mm=256" },
    { "Extern. 80mm=490" },
};

} // namespace

std::span<const Kind> kinds()
{
    return kKinds;
}

// Returns a pointer into the static table, valid for the whole program run, or nullptr when no
// kind has this mode.
const Kind* kindOfMode(int mode)
{
    for (const Kind& kind : kKinds) {
        if (kind.mode == mode)
            return &kind;
    }
    return nullptr;
}

QSize maximumSize(const Kind& kind, int sizeIndex)
{
    // A screen kind with size index 4 gives kScreen[3], 320x240; index 0 or 5 gives an empty
    // QSize.
    if (kind.screen)
        return sizeIndex >= 1 && sizeIndex <= int(kScreen.size()) ? kScreen[size_t(sizeIndex - 1)]
                                                                  : QSize();
    return sizeIndex >= 1 && sizeIndex <= int(kGraphic.size()) ? kGraphic[size_t(sizeIndex - 1)]
                                                               : QSize();
}

std::span<const PrinterWidth> printerWidths()
{
    return kPrinters;
}

QString printerName(const PrinterWidth& printer)
{
    // Section 0 is the text before the first '='; an entry with no '=' gives its whole text.
    return QString::fromLatin1(printer.entry).section(QLatin1Char('='), 0, 0);
}

int printerWidth(const PrinterWidth& printer)
{
    bool ok = false;
    // Everything after the first '=' is read as the width: "Intern. 80mm=576" gives 576, and a
    // tail that is not a number gives -1.
    const int width = QString::fromLatin1(printer.entry).section(QLatin1Char('='), 1).toInt(&ok);
    return ok ? width : -1;
}

} // namespace LogoKinds

} // namespace tillwise::options
