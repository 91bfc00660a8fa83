/*
 * Turns a register file number, a field code and a bit number into the caption shown for that bit,
 * and an empty string means the bit has no name. Bits of Print1 and Print2 are named from the UI
 * text table by text id. Bits of Options1 and Options2 come from a static table with one row per
 * file number. Checks run in a fixed order: bit range first, then Print fields, then the Action
 * Tables rule, then the table lookup. No state is kept between calls.
 */
#include "files/FlagCaptions.h"

#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "files/FieldCodes.h"
#include "store/RegisterFileId.h"

using namespace tillwise::base;

namespace tillwise::files {

namespace File = store::RegisterFileId;

namespace {
// One row of option names for one file number, indexed by bit. Entries the initializer leaves out
// are nullptr, so a row such as {7, {}, {kManager}} names only bit 0 of Options2 and leaves all of
// Options1 unnamed.
struct OptionNames {
    int file;
    // nullptr inside a list also marks an unnamed bit, for example bits 2 and 6 of Options1 for
    // file 4.
    const char* first[8]; // Options1, bit0 first
    const char* second[8]; // Options2
};

// Shared captions that several rows use. kFixedTare fills two bits and kFunction fills four, so
// the same text can name a group of adjacent bits.
constexpr const char* kManager = "Manager Required";
constexpr const char* kFixedTare = "Fixed Tare Table Selection";
constexpr const char* kFunction = "Function Type";

// clang-format off
constexpr OptionNames kOptions[] = {
    {3, {"Zero Prices NOT allowed", "Prices Are Negative", "Also PLU List Function", "No TAX Shift",
         "Scalable", "Print Weight Info Line", "Only PLU List Function", "Single Item"},
        {kManager, "One Quantity Ticket on KP", "Double Ticket on KP", "No decimal point Entry",
         "Compulsory Tare", "Price 3 decimals", kFixedTare, kFixedTare}},
    {4, {"Zero Prices NOT allowed", "Prices Are Negative", nullptr, "No TAX Shift",
         "Scalable", "Print Weight Info Line", nullptr, "Single Item"},
        {kManager, "One Quantity Ticket on KP", "Double Ticket on KP", "No decimal point Entry",
         "Compulsory Tare", "Price 3 decimals", kFixedTare, kFixedTare}},
    {5, {"ADD ON Type of Tax", "Use Tax Table Calculation", "Singapore GST Calculation",
         "Print Percentage", "Don't Print Taxable Amount", "Don't Print Tax Amount",
         "Print Zero Amounts", "Print Gross Amount"},
        {"Combined VAT", "NON-Taxable Itemiser", "Activation Required", "CZ VAT calculation",
         nullptr, nullptr, nullptr, "Rounding Total"}},
    {6, {"Open Drawer# 1", "Open Drawer# 2", "auto. open Table", "auto. open Table",
         "Manager Authority", "Training Clerk", "Only Clerk Reports", "Only Declaration Reports"},
        {kManager, "No KP Tickets", "Limited Manager", "Use KP +1", "Use Handheld Printer 2",
         "Allow Clerk Selection", "Only RG and X on Lumo", "No P on Lumo"}},
    {7, {}, {kManager}},
    {8, {"Open Drawer# 1", "Open Drawer# 2", "TIP Function", "Debit Card Type", "Entry Compulsory",
         "No Entry Allowed", "EFT Card Function", "EFT Cheque (France)"},
        {kManager, "NO Overtendering", "Signature Line", "Print Endorsement# 1",
         "Print Endorsement# 2", "Ask for Number Entry", "Round Amount", "Suppress Change Print"}},
    {9, {"Open Drawer# 1", "Open Drawer# 2", nullptr, nullptr, "Also Number Entry Function",
         "No Declaration", "Not During Transaction", "Cash Declaration"},
        {kManager, "Loyalty Function"}},
    {10, {"Open Drawer# 1", "Open Drawer# 2", nullptr, "Debit Card Type", "Received On Account",
          "Not Single Item", "Balance Deposit", "EFT Card Function"},
         {kManager, nullptr, "Signature Line", "Coupon Function", "Update Drawer Total",
          "Ask for Number Entry", nullptr, "EFT Card Function"}},
    {11, {"Amount Discount", "Discount Positive", "Fixed Discount", "Item Discount",
          "Item AND Subtotal Discount", "Print Percentage", "Print Subtotal", "Use EXEMPT amount"},
         {kManager, nullptr, "Diplomat Discount (PHL)", nullptr, "Update Individual Items",
          "Don't Update Tax Itemizers", "Don't Update Special Itemizers", "Extract VAT1"}},
    {12, {kFunction, kFunction, kFunction, kFunction},
         {kManager, nullptr, nullptr, "Print Endorsement# 4"}},
    {13, {"Decimals", "Decimals", "Decimals", "Multiply by Rate", "Change Foreign Curr.",
          "Local Coin Change", "Print Conversion Rate", "Suppress Tender when entry"},
         {kManager}},
    {14, {"Open Drawer# 1", "Open Drawer# 2", nullptr, "Clerk Controlled", "Clerk Totals Only",
          "Salesperson Totals Only", "All Clerk/Salesperson", "Consolidate"},
         {"Suppress X-Counter", "Suppress Z-Counter", "Reset Receipt#", "Cash Declaration",
          "NRGT on Z-Report", "Store In Report Journal", "Not in X-mode", "Not in Z-mode"}},
    {15, {kFunction, kFunction, kFunction, kFunction, "Balance Type", "Balance Type",
          "Display Stored Balance", "Close Open Balance"},
         {kManager, "Print Endorsement Message#1", "Suppress Invoice#", "Print/Display New Balance",
          "Print Old Balance", "Transfer to KP7 & KP8", "Transfer to KP1 to KP6",
          "Automatic print copy of invoice"}},
    {20, {"Modifier Text is PLU#", "Use as Direct PLU", "Variable Text", "Reroute KP/Single Courses",
          "KP 1 / Course 1", "KP 2 / Course 2", "KP 3 / Course 3", "KP 4 / Course 4"},
         {kManager, "Balance KP RE-print", "Store On Balance", "Course Information",
          "KP 5 / Course 5", "KP 6 / Course 6", "KP 7 / Course 7", "KP 8 / Course 8"}},
    {24, {"No Entry Allowed", "Store Key Codes", "Entry On FIRST Function",
          "Entry On SECOND Function", "No Entry Reset", "Entry On FOURTH Function", "Report Macro",
          "Declaration in R-mode"},
         {kManager, "Reset Reports", "Display Standard Period", "Program Macro"}},
    {25, {"Decimals", "Decimals", "Calculate Price", "Items on Ticket", "Items on KP",
          "No Price Entry", "Report Price Difference", "Print Multiply Qty"},
         {kManager, "One Quantity Ticket on KP", "Double Ticket on KP", "No decimal point Entry"}},
    {26, {"Shift Tax#1 and Tax#3", "Print Level Text with Item", "Shift on Base Level",
          "Quantity X 0.5", "Quantity X 2.0", "Shift Tax#1 to Tax#3", "Tax Shift Transaction",
          "Override Clock Level"},
         {kManager, "Update the extra fields", "Shift Tax#2 to Tax#3", "Shift TAX#2 to TAX#1"}},
    {27, {}, {kManager}},
    {28, {"Automatic Discount", "Discount Positive", "Print Percentage", "Print Zero Amounts",
          "Calculate Commission", "Automatic Service Charge", "Discount Time Controlled",
          "Age Control"},
         {"Use Clerk Commission Rate", "Bonus Point by Amount", "Extra Bonus Point",
          "Automatic Discount", "Use EXEMPT amount"}},
    {29, {}, {kManager}},
    {30, {"Compulsory Selection", "Forced Quantity", "Stay Down Window", "Fixed Quantity Selection",
          "Paused Entry"},
         {kManager}},
    {31, {"Match Amount", "One Match Only", "%-- Discount", "Discount On Total", "Average Price",
          "Set Price (Meal Deal)", "Check Item List", "Exact List Match"},
         {"Update Articles", "Department List (Meal Deal)", "Fixed Price", "Chained Table",
          "Item# 1 Coupon Code"}},
};

// Text ids handed to uiCaption, one per bit 0..7. In kPrint2Ids a 0 marks a bit with no caption,
// and caption() checks for that before the lookup.
constexpr int kPrint1Ids[8] = {437, 438, 439, 440, 441, 442, 443, 444};
constexpr int kPrint2Ids[8] = {445, 446, 447, 0, 755, 756, 0, 0};
// clang-format on
} // namespace

namespace FlagCaptions {

// Every path that returns early gives an empty QString, which the header treats as a bit the panel
// does not offer.
QString caption(int n, int code, int bit, bool actionSteps)
{
    // This guards every indexing into the 8-element arrays below. Without it a bit of 8 or -1
    // would read out of bounds.
    if (bit < 0 || bit > 7)
        return {};
    if (code == FieldCodes::Print1)
        return uiCaption(kPrint1Ids[bit]);
    if (code == FieldCodes::Print2) {
        // Bit 6 of Print2 has id 0 in kPrint2Ids. For the Balance Functions file only, it is still
        // named with the FiscalPrinter text.
        if (bit == 6 && n == File::BalanceFunctions)
            return uiCaption(TextId::FiscalPrinter);
        return kPrint2Ids[bit] ? uiCaption(kPrint2Ids[bit]) : QString();
    }
    // Any field code other than the four handled here has no bit captions.
    if (code != FieldCodes::Options1 && code != FieldCodes::Options2)
        return {};
    // For Action Tables without steps, every Options2 bit and Options1 bits 5..7 stay unnamed.
    // Options1 bits 0..4 still go on to the table lookup. For example, bit 6 of Options1 is empty
    // unless actionSteps is true.
    if (n == File::ActionTables && !actionSteps && (code == FieldCodes::Options2 || bit >= 5))
        return {};
    // The search is linear and the first row whose file matches decides the result. A file number
    // with no row falls through to the empty return.
    for (const OptionNames& o : kOptions) {
        if (o.file != n)
            continue;
        // code is known to be Options1 or Options2 at this point, so the else branch reads
        // Options2.
        const char* name = code == FieldCodes::Options1 ? o.first[bit] : o.second[bit];
        // The table strings are plain ASCII literals, so converting them as Latin-1 keeps them
        // unchanged.
        return name ? QString::fromLatin1(name) : QString();
    }
    return {};
}

} // namespace FlagCaptions

} // namespace tillwise::files
