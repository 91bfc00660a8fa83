/*
 * Rewrites the derived fields of a configuration record and keeps a per-file table for the dialog.
 * `recompute()` first applies the country preset, VBC forcing and model clamps. It then lays out a
 * memory map with a running byte offset `used`. In order, it places the header totals, the screen
 * logo, each register file, the large keyboards, both graphic logos, the country areas and, on
 * family 2, the report areas. Each placed area gets its start offset in `fileBase` or
 * `reportArea`, and each absent one gets 0. The final offset becomes `memoryUsed`, which
 * `bytesRequired()` adds to the model's base.
 */
#include "store/ConfigurationCalculator.h"

#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "store/ApplicationConfig.h"
#include "store/CountryPresets.h"
#include "store/FileSizeCalculator.h"
#include "store/FileSizingLayout.h"
#include "store/ModelClamps.h"
#include "store/ModelLimits.h"
#include "store/RegisterFileId.h"
#include "store/VbcForcing.h"

using namespace tillwise::base;

namespace tillwise::store {

namespace {
namespace File = RegisterFileId;

// The memory map entry of file n.
constexpr int baseEntry(int file)
{
    // File numbers start at 1 and entries at 0, so file 1 uses entry 0 and file 41 uses entry 40.
    return file - 1;
}

// Special entries of fileBase.
constexpr int kCountryArea = baseEntry(File::CountryArea);
// These entries reuse the slots of files that also appear in the register-file loop. Each is
// overwritten after that loop or before it, so the later step decides the value kept.
constexpr int kGermanArea = baseEntry(File::GermanArea);
constexpr int kLargeKeyboards = baseEntry(File::UpperKeyCodes);
constexpr int kScreenLogo = baseEntry(File::ScreenLogo);
constexpr int kGraphicLogo2 = baseEntry(File::GraphicLogo2);
constexpr int kGraphicLogo = baseEntry(File::GraphicLogo);
constexpr int kPluCodeIndex = baseEntry(File::PluCodeIndex);

// One bit per pixel, with the width cut to whole bytes. For example, 128×64 gives 16 × 64 = 1024
// bytes.
struct Picture {
    int width;
    int height;
    std::int64_t bytes() const { return std::int64_t(width / 8) * height; }
};
// Index = logo kind; kind 0 is no logo.
constexpr Picture kScreenLogos[]
    = { { 0, 0 }, { 128, 64 }, { 192, 32 }, { 192, 64 }, { 320, 240 } };
constexpr Picture kGraphicLogos[] = { { 0, 0 }, { 120, 90 }, { 240, 90 }, { 288, 216 },
    { 576, 216 }, { 432, 216 }, { 576, 90 }, { 384, 90 } };

// Family-2 report areas: report area entry and file, in the order they are laid out.
struct ReportAreaFile {
    int entry;
    int file;
};
// Entries 1 to 12 are placed in this order. Entry 0 is the family-2 header, which is placed before
// them.
constexpr ReportAreaFile kReportAreas[] = {
    { 1, File::TotalSales },
    { 5, File::Tax },
    { 6, File::Tenders },
    { 7, File::DrawerTotals },
    { 8, File::PaidOuts },
    { 9, File::Discounts },
    { 10, File::Corrections },
    { 11, File::Currencies },
    { 12, File::SpecialItemizers },
    { 2, File::Groups },
    { 3, File::Departments },
    { 4, File::Plu },
};
// Entries 0 to 12 are cleared before any are set, so an area that is skipped ends up at 0 rather
// than keeping an old offset.
constexpr int kZeroedReportAreas = 13;

// Any kind outside the table, including 0 and negative kinds, takes no bytes.
template <size_t N> std::int64_t pictureBytes(const Picture (&table)[N], int kind)
{
    return kind > 0 && kind < int(N) ? table[kind].bytes() : 0;
}
} // namespace

// `m_rows` is indexed by file number. Slot 0 stays a default row, and `row()` never returns it for
// a valid file.
ConfigurationCalculator::ConfigurationCalculator(ApplicationConfig& config, Options options)
    : m_config(config)
    , m_options(options)
{
    for (int n = 1; n <= ApplicationConfig::FileCount; ++n) {
        m_rows[n].file = n;
        m_rows[n].nameTextId = FileSizingLayout::nameTextId(n);
    }
}

void ConfigurationCalculator::recompute()
{
    ApplicationConfig& c = m_config;
    const bool familyTwo = ModelLimits::family(c) == ModelLimits::Family::Two;

    // 1. Forced settings, then what the model can hold.
    CountryPresets::apply(c);
    VbcForcing::apply(c);
    ModelClamps::apply(c);

    // 2. Header slots and totals kept before the files.
    int slots = 5;
    // Five fixed slots, plus one for each optional counter. For example, with the validation
    // counter on and coupons configured there are 7 slots, which take 28 bytes.
    if (c.generalFlag(ApplicationConfig::ValidationCounter))
        ++slots;
    if (c.generalFlag(ApplicationConfig::BelgianTicketCode))
        ++slots;
    if (c.records(File::Coupons) != 0)
        ++slots;
    c.setHeaderSlots(slots);
    std::int64_t used = 4 * slots;
    if (c.generalFlag(ApplicationConfig::NonResettableGrandTotal))
        used += 27;
    if (c.generalFlag(ApplicationConfig::DailyReceiptTotals))
        used += 65;
    if (c.generalFlag(ApplicationConfig::Period3And4ForBackup))
        used += 60 * std::int64_t(c.records(File::UserReports));

    // 3. Family 2 keeps the header apart.
    std::int64_t headerSize = 0;
    // On family 2 the header bytes leave the running offset. They come back at step 9 as report
    // area 0, after the country areas.
    if (familyTwo) {
        headerSize = used;
        used = 0;
    }

    // 4. Screen logo.
    const std::int64_t screenLogo = pictureBytes(kScreenLogos, c.screenLogo());
    // The logo starts at the current offset only when it has bytes. Otherwise its entry is 0, and
    // `used` does not change.
    c.setFileBase(kScreenLogo, screenLogo ? std::int32_t(used) : 0);
    used += screenLogo;

    // 5. The register files.
    c.setFileBase(kPluCodeIndex, 0);
    FileSizeCalculator calculator(c);
    std::array<FileSize, 42> sizes {};
    for (int n = 1; n <= ApplicationConfig::FileCount; ++n) {
        // The entry holds the current offset while the file's size is computed. A file the model
        // does not have, or one without record bytes, is reset to 0 and adds nothing to `used`.
        c.setFileBase(baseEntry(n), std::int32_t(used));
        const FileSize size = calculator.compute(n);
        sizes[n] = size;
        const bool exists = ModelLimits::fileExists(c, n, m_options.serviceMode);
        ConfigTableRow& row = m_rows[n];
        row.shown = exists;
        row.records = c.records(n);
        row.recordSize = int(size.recordSize);
        row.memory = size.recordBytes();
        if (!exists || size.recordBytes() == 0) {
            c.setFileBase(baseEntry(n), 0);
            continue;
        }
        used += size.recordBytes() + size.extra;
        // The PLU code index sits inside the PLU area: it starts `(code + 2) × records + 8` bytes
        // before the area's end. For example, with code size 6 and 1000 records, it starts 8008
        // bytes before `used`.
        const int code = int(c.sizing(File::Plu, SizingField::CodeSize));
        if (n == File::Plu && code != 0)
            c.setFileBase(
                kPluCodeIndex, std::int32_t(used - std::int64_t(code + 2) * size.records - 8));
        else if (n == File::UserReports && c.vbcActive())
            used += 15 * c.sizing(File::UserReports, SizingField::DataSize);
    }

    // 6. Large keyboards.
    const int levels = c.records(File::KeyboardLevels);
    // A keyboard area is reserved only when the first keyboard-levels flag is set and there is
    // more than one level. It takes 256 bytes per level, so 4 levels take 1024 bytes.
    if (c.fileFlag(File::KeyboardLevels, 0) && levels > 1) {
        c.setFileBase(kLargeKeyboards, std::int32_t(used));
        used += 256 * std::int64_t(levels);
    } else {
        c.setFileBase(kLargeKeyboards, 0);
    }

    // 7. Graphic logos.
    const std::int64_t logo = pictureBytes(kGraphicLogos, c.graphicLogo());
    c.setFileBase(kGraphicLogo, logo ? std::int32_t(used) : 0);
    used += logo;
    const std::int64_t logo2 = pictureBytes(kGraphicLogos, c.graphicLogo2());
    c.setFileBase(kGraphicLogo2, logo2 ? std::int32_t(used) : 0);
    used += logo2;

    // 8. Country areas.
    c.setFileBase(kCountryArea, 0);
    c.setFileBase(kGermanArea, 0);
    // Only the hundreds of the country id select an area. Group 3 is rewritten to Belgium, group 4
    // to Norway and group 1 to Sweden; each adds a 6-byte area plus fixed sizes. For example, 312
    // becomes Belgium and adds 6 + 15600 bytes. Group 5 takes the separate 1812-byte German area.
    const int country = c.countryId() / 100;
    if (country == 1 || country == 3 || country == 4) {
        c.setFileBase(kCountryArea, std::int32_t(used));
        used += 6;
        if (country == 3) {
            c.setCountryId(ApplicationConfig::CountryBelgium);
            used += 12580 + 3020;
        } else {
            c.setCountryId(
                country == 4 ? ApplicationConfig::CountryNorway : ApplicationConfig::CountrySweden);
            used += 8500 + 648;
        }
    } else if (country == 5) {
        c.setFileBase(kGermanArea, std::int32_t(used));
        used += 1812;
    }

    // 9. Family-2 report areas.
    const std::int64_t beforeReports = used;
    for (int entry = 0; entry < kZeroedReportAreas; ++entry)
        c.setReportArea(entry, 0);
    if (familyTwo) {
        if (headerSize != 0) {
            c.setReportArea(0, std::int32_t(used));
            used += headerSize;
        }
        for (const ReportAreaFile& area : kReportAreas) {
            // A report area is the file's record count times the report part of each record. Files
            // not shown, or with no such bytes, are left at 0.
            const std::int64_t bytes = sizes[area.file].records * sizes[area.file].reportPart;
            if (bytes == 0 || !m_rows[area.file].shown)
                continue;
            c.setReportArea(area.entry, std::int32_t(used));
            used += bytes;
        }
    }
    // Counts only what step 9 added, that is, the header and the report areas.
    m_familyTwoData = familyTwo ? used - beforeReports : 0;
    c.setMemoryUsed(std::int32_t(used));
}

const ConfigTableRow& ConfigurationCalculator::row(int file) const
{
    // Returned for file numbers outside 1..FileCount, so callers always get a valid reference.
    static const ConfigTableRow none;
    return file >= 1 && file <= ApplicationConfig::FileCount ? m_rows[file] : none;
}

std::vector<ConfigTableRow> ConfigurationCalculator::shownRows() const
{
    std::vector<ConfigTableRow> rows;
    for (int n = 1; n <= ApplicationConfig::FileCount; ++n)
        if (m_rows[n].shown && !uiText(m_rows[n].nameTextId).isEmpty())
            rows.push_back(m_rows[n]);
    return rows;
}

QString ConfigurationCalculator::fileName(int file)
{
    const QString text = uiText(FileSizingLayout::nameTextId(file));
    QString name;
    for (int i = 0; i < text.size(); ++i) {
        // "&x" marks x as the menu key and "&&" is a literal '&'; a lone '&' stays.
        if (text[i] == QLatin1Char('&') && i + 1 < text.size() && text[i + 1] != QLatin1Char(' '))
            ++i;
        name += text[i];
    }
    return name;
}

std::int64_t ConfigurationCalculator::baseBytes(const ApplicationConfig& config)
{
    return ModelLimits::family(config) == ModelLimits::Family::One ? 112 * 1024 : 128 * 1024;
}

std::int64_t ConfigurationCalculator::bytesRequired() const
{
    return baseBytes(m_config) + m_config.memoryUsed();
}

QString ConfigurationCalculator::statusText() const
{
    const std::int64_t bytes = bytesRequired();
    // For example, 120000 bytes shows as 118K, because kilobytes are rounded up: (120000 + 1023) /
    // 1024.
    QString text = uiText(TextId::MemoryRequired) + QStringLiteral(": ") + QString::number(bytes)
        + QStringLiteral(" (") + QString::number(kilobytes(bytes)) + QStringLiteral("K)");
    if (ModelLimits::family(m_config) == ModelLimits::Family::Two)
        text += QStringLiteral(" (Data: ") + QString::number(m_familyTwoData)
            + QStringLiteral(" bytes)");
    return text;
}

} // namespace tillwise::store
