/*
 * Holds the fixed table of the eleven editor modes and maps each mode to where its texts live and
 * which block holds them. The table is in mode-number order, so info indexes it directly and
 * fromNumber only checks the range. place chooses the storage: modes 1–3 go to configuration
 * blocks, mode 4 goes to the owner data for Germany and otherwise to a configuration block, mode
 * 11 goes to the endorsement file, and the rest go to text-record blocks. recordBlock and
 * receiptBlock then name the block within that place.
 */
#include "store/TextModes.h"

#include "base/TextId.h"

namespace tillwise::store {

namespace {
using M = TextMode;

// clang-format off
constexpr TextModeInfo kModes[] = {
    {M::Header, "header", 30, 607000, {560, 265}},
    {M::Trailer, "trailer", 31, 608000, {560, 265}},
    {M::SlipHeader, "slip-header", 32, 612000, {560, 265}},
    {M::SlipTrailer, "slip-trailer", 33, 613000, {560, 265}},
    {M::GeneralTexts, "general-texts", 34, 615000, {620, 345}},
    {M::ErrorMessages, "error-messages", 35, 615000, {620, 345}},
    {M::GeneralMessages, "general-messages", 36, 615000, {620, 345}},
    {M::Days, "days", 37, 615000, {490, 230}},
    {M::Months, "months", 38, 615000, {490, 325}},
    {M::ProgrammingTexts, "programming-texts", 39, 615000, {620, 345}},
    {M::Endorsements, "endorsements", base::TextId::EndorsementMessages, 525000, {620, 345}},
};
// clang-format on
} // namespace

namespace TextModes {

std::span<const TextModeInfo> all()
{
    return kModes;
}

const TextModeInfo& info(TextMode mode)
{
    // This depends on kModes staying in enum order: Days (8) is kModes[7].
    return kModes[int(mode) - 1];
}

std::optional<TextMode> fromName(const QString& name)
{
    // A linear, case-insensitive search over the names, so "DAYS" and "Days" both give
    // TextMode::Days.
    for (const TextModeInfo& m : kModes)
        if (name.compare(QLatin1String(m.name), Qt::CaseInsensitive) == 0)
            return m.mode;
    return std::nullopt;
}

std::optional<TextMode> fromNumber(int number)
{
    if (number < 1 || number > int(std::size(kModes)))
        return std::nullopt;
    return TextMode(number);
}

TextPlace place(TextMode mode, int countryId)
{
    switch (mode) {
    case M::Header:
    case M::Trailer:
    case M::SlipHeader:
        return TextPlace::ReceiptBlock;
    case M::SlipTrailer:
        // The slip trailer is the only mode whose place depends on the country.
        return countryId == ApplicationConfig::CountryGermany ? TextPlace::OwnerData
                                                              : TextPlace::ReceiptBlock;
    case M::Endorsements:
        return TextPlace::EndorsementFile;
    default:
        return TextPlace::TextRecordBlock;
    }
}

int titleTextId(TextMode mode, int countryId)
{
    // The owner data keeps its own title; every other mode uses its menu text.
    return place(mode, countryId) == TextPlace::OwnerData ? base::TextId::DsfinvkUserData
                                                          : info(mode).menuTextId;
}

TextRecord::Block recordBlock(TextMode mode)
{
    switch (mode) {
    case M::ErrorMessages:
        return TextRecord::Block::ErrorMessages;
    case M::GeneralMessages:
        return TextRecord::Block::GeneralMessages;
    case M::Days:
        return TextRecord::Block::Days;
    case M::Months:
        return TextRecord::Block::Months;
    case M::ProgrammingTexts:
        return TextRecord::Block::ProgrammingTexts;
    // GeneralTexts also serves as the fallback for modes that have no text-record block.
    default:
        return TextRecord::Block::GeneralTexts;
    }
}

ApplicationConfig::TextBlock receiptBlock(TextMode mode)
{
    switch (mode) {
    case M::Trailer:
        return ApplicationConfig::TextBlock::Trailer;
    case M::SlipHeader:
        return ApplicationConfig::TextBlock::SlipHeader;
    case M::SlipTrailer:
        return ApplicationConfig::TextBlock::SlipTrailer;
    // Header also serves as the fallback for modes outside 2–4.
    default:
        return ApplicationConfig::TextBlock::Header;
    }
}

} // namespace TextModes

} // namespace tillwise::store
