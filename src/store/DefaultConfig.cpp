/*
 * Builds the configuration a new application starts from, using fixed tables. It sets the
 * identification, keyboard type and totalizer sizes of every report period. It then sets record
 * counts, caption sizes and standard report selections of twelve files, PLU and clerk settings,
 * and the receipt header and trailer texts. ConfigurationCalculator's recompute runs last, once
 * every value is in place; anything set after it would not be reflected in the computed values.
 */
#include "store/DefaultConfig.h"

#include "store/ApplicationConfig.h"
#include "store/ConfigurationCalculator.h"

namespace tillwise::store {

namespace {
// One row per file: record count, caption size, and the Standard selection written to period
// indexes 0 and 1.
struct DefaultFile {
    int file;
    int records;
    int captionSize;
    std::uint8_t standardSelection; // periods 1 and 2
};

// Selection bits are combined with OR; Total Sales also counts customers.
constexpr std::uint8_t kQtyAmount = ReportLayout::Quantity | ReportLayout::Amount;
constexpr std::uint8_t kCountQtyAmount = kQtyAmount | ReportLayout::CustomerCount;

// clang-format off
constexpr DefaultFile kFiles[] = {
    {1, 1, 12, kCountQtyAmount},       // Total Sales
    {2, 5, 12, kQtyAmount},            // Groups
    {3, 10, 12, kQtyAmount},           // Departments
    {4, 100, 18, kQtyAmount},          // PLU
    {5, 4, 12, ReportLayout::Amount | ReportLayout::Tax},
    {6, 4, 12, 0},                     // Clerks
    {8, 4, 12, kQtyAmount},            // Tenders
    {9, 1, 12, ReportLayout::Amount},  // Drawer Totals
    {10, 2, 12, kQtyAmount},           // P.O. & R.A.
    {11, 2, 12, kQtyAmount},           // Discounts
    {12, 2, 12, kQtyAmount},           // Corrections
    {13, 1, 12, kQtyAmount},           // Currencies
};
// clang-format on

using Block = ApplicationConfig::TextBlock;

// The receipt texts: up to 40 characters a line, attribute 0; the lines not given stay
// empty and end the text. Lines 2..6 of the headers are a sample shop.
struct ReceiptText {
    // The block the lines go to.
    Block block;
    const char* lines[7];
};
// Forty characters each, the full line width the comment above allows.
const char* const kDashes = "----------------------------------------";
const char* const kStars = "****************************************";
const ReceiptText kReceiptTexts[] = {
    { Block::Header,
        { kDashes, "          VARENTA SAMPLE SHOP", "            Market Street 1",
            "           12345 Sampletown", "          Tel. 01234 / 56789",
            "           VAT No. 123456789", kDashes } },
    { Block::Trailer,
        { "  ", "Y O U R   R E C E I P T", "T H A N K   Y O U", "F O R  Y O U R   V I S I T" } },
    { Block::SlipHeader,
        { kStars, "          VARENTA SAMPLE SHOP", "            Market Street 1",
            "           12345 Sampletown", "          Tel. 01234 / 56789",
            "           VAT No. 123456789", kStars } },
    { Block::SlipTrailer, { "  ", "T H A N K   Y O U", "F O R  Y O U R   V I S I T" } },
};
} // namespace

ApplicationConfig DefaultConfig::build()
{
    ApplicationConfig config;
    config.setIdentification(QByteArrayLiteral("VAPP 1.01")); // family 'A', 'P', 'P'
    config.setKeyboardType(4);

    ReportTotalizerSizes sizes;
    // Customer count, quantity and amount sizes are set for every period; the currency size is not
    // set here.
    for (int period = 0; period < ReportLayout::Periods; ++period) {
        sizes.setSize(period, ReportTotalizerSizes::CustomerCount, 2);
        sizes.setSize(period, ReportTotalizerSizes::Quantity, 4);
        sizes.setSize(period, ReportTotalizerSizes::Amount, 5);
    }
    config.setReportTotalizerSizes(sizes);

    for (const DefaultFile& f : kFiles) {
        config.setRecords(f.file, f.records);
        config.setSizing(f.file, SizingField::CaptionSize, f.captionSize);
        // A file without a report layout gets only its records and caption size; its selection
        // value is not used.
        if (ApplicationConfig::hasReportLayout(f.file)) {
            ReportLayout layout;
            layout.setSelection(0, ReportLayout::Standard, f.standardSelection);
            layout.setSelection(1, ReportLayout::Standard, f.standardSelection);
            config.setReportLayout(f.file, layout);
        }
    }
    // PLU: one price level of 4 bytes (8 digits) and a tax selection.
    config.setSizing(4, SizingField::PriceLevels, 1);
    config.setSizing(4, SizingField::PriceSize, 4);
    config.setFileFlag(4, 3, true);
    // Clerks: secret code.
    config.setFileFlag(6, 1, true);

    for (const ReceiptText& text : kReceiptTexts) {
        for (int line = 0; line < 7 && text.lines[line]; ++line) {
            // The line starts as zero bytes and the text is copied over its start, so bytes after
            // the text stay zero.
            QByteArray bytes(ApplicationConfig::TextLineSize, '\0');
            bytes.replace(0, qsizetype(qstrlen(text.lines[line])), text.lines[line]);
            config.setTextLine(text.block, line, bytes);
        }
    }

    // Recompute runs after all other settings, so the computed sizes and memory map include them.
    ConfigurationCalculator(config).recompute();
    return config;
}

} // namespace tillwise::store
