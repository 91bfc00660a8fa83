/*
 * Holds the device manager's fixed data: each peripheral's port parameter, type code, model
 * parameter and number, plus the name/value lists its combo boxes show. Each accessor returns a
 * span over a static constexpr array, so callers share the same storage for the program's lifetime
 * and nothing is allocated. `modelsOf` uses `isPrinter` to pick the model list for a device type,
 * and `indexOf` turns a stored value back into a combo index. Most name lists end with a -1 entry
 * that stands for an unknown value.
 */
#include "options/DeviceLists.h"

namespace tillwise::options::DeviceLists {

namespace {

// clang-format off
constexpr DeviceEntry kDevices[] = {
    {10, 1, 9, 1}, {14, 2, 13, 1}, {18, 3, 17, 1},
    {22, 4, 21, 1}, {26, 4, 25, 2}, {30, 4, 29, 3}, {34, 4, 33, 4},
    {38, 4, 37, 5}, {42, 4, 41, 6}, {46, 4, 45, 7}, {50, 4, 49, 8},
    {56, 5, 0, 1}, {57, 5, 0, 2}, {67, 6, 0, 1}, {93, 7, 92, 1}, {97, 8, 96, 1},
    {122, 9, 0, 1}, {126, 10, 0, 1},
};

// The non-printer kinds carry the same codes as `DeviceEntry::type` (5, 6, 7, 8, 10). "Printer" is
// 1, and `kRoles` then picks the actual printer type.
constexpr NamedValue kKinds[] = {
    {"None", 0}, {"Printer", 1}, {"Scanner", 5}, {"External Display", 6}, {"Scale", 7},
    {"EFT-Terminal", 8}, {"Pellimar", 10}, {"Unknown Device", -1},
};

// Role values are the printer type codes 1..4 and 9, the same codes `isPrinter` accepts.
constexpr NamedValue kRoles[] = {
    {"Receipt Printer", 1}, {"Journal Printer", 2}, {"Slip Printer", 3},
    {"Kitchen Printer", 4}, {"Fiscal Printer", 9}, {"Unknown Printer", -1},
};

// Values skip 20 and 22, so an index is not a value: 21 sits at index 20 and 23 at index 21. Use
// `indexOf` to map between them.
constexpr NamedValue kPrinterModels[] = {
    {"No Printer Installed", 0},
    {"Internal Matrix Varenta RX521", 1},
    {"Internal Thermal 80mm LTP2342", 2},
    {"Epson TM-88II or compatible", 3},
    {"Epson TM210 or compatible", 4},
    {"Epson TMH5000 or compatible", 5},
    {"Epson TM295 or compatible", 6},
    {"Internal Thermal 2x38mm", 7},
    {"Epson TM210 or compatible (Dry Cleaning)", 8},
    {"Internal Matrix 2x38mm (Varenta RX537)", 9},
    {"Epson TM300 or compatible", 10},
    {"Epson TM950 or compatible", 11},
    {"Varenta Thermal VPrint PRX-60", 12},
    {"Varenta Thermal TV-350", 13},
    {"Varenta Thermal VPrint PRX-60 with cutter disabled", 14},
    {"Epson RP-U420 (2 station matrix) or compatible", 15},
    {"Citizen CBM-262 (2 staion thermal) or compatible", 16},
    {"Varenta VPrint NRX-2100", 17},
    {"EJ-Logger with RS232", 18},
    {"Epson M-J7100 (with 76mm paper) (2 station inkjet)", 19},
    {"Special Type (40 char with CR/LF)", 21},
    {"Printer Type for 80mm (576 dots)", 23},
    {"Printer Type for 56mm (432 dots)", 24},
    {"BOCA ticket printer", 25},
    {"Epson Compatible with ESC/POS commands", 26},
    {"Unknown Printer Type", -1},
};

// Values run 0..15 at the same indexes, and -1 comes last at index 16.
constexpr NamedValue kScaleModels[] = {
    {"No Scale", 0},
    {"EUROSTAR M15-28", 1},
    {"KILOTECH PD1 weight with 3 decimals", 2},
    {"KILOTECH PD1 weicht with 2 decimals (CAPA 2, UNIT LB)", 3},
    {"AVERY BERKEL CX9 weight only (or compatible)", 4},
    {"EUROSTAR M15-28 SCALE no BCC (or compatible)", 5},
    {"METROLOGIC STRATOS SCALE/SCANNER", 6},
    {"METTLER TOLDEDO TYP L2-SCA1", 7},
    {"METROLOGIC STRATOS with NCI SCP-02 protocol", 8},
    {"SL4700 UWE scale", 9},
    {"DS-788 for Greece", 10},
    {"BERKEL DIALOG 06 with PRICE calculation", 11},
    {"Magellan model 8100 Scale/Scanner (KILOGRAM)", 12},
    {"Magellan model 8100 Scale/Scanner (POUNDS)", 13},
    {"CAS PD-II SCALE (KG)", 14},
    {"CAS PD-II SCALE (LB)", 15},
    {"Unknown Scale Type", -1},
};

// Values are sparse, so index and value differ: 11 is at index 3 and 81 at index 17.
constexpr NamedValue kEftModels[] = {
    {"No EFT Terminal", 0},
    {"ZVT-700 for Germany", 1},
    {"ELV card reader", 2},
    {"CKD Concert for France", 11},
    {"INGENICO with the EURO Protocol", 12},
    {"BANK AXEPT for Norway", 21},
    {"POINT S3000 for Finland", 31},
    {"POINT S3000 for Finland with Signature", 32},
    {"NETS for Singapore", 41},
    {"CCV 2250/3750 EFT terminal for Holland", 51},
    {"Magna Carta Smartcard Terminal for Holland", 52},
    {"Horosmart Counter Solutions Terminal for Holland", 53},
    {"Quality Equipment C-ZAM/C terminal with the VIC (1.03) protocol", 54},
    {"SEP Card Reader (Protocol 1.03)", 55},
    {"XAFAX 6142 XA INFINEER protocol", 56},
    {"ALPHYRA with 2-step protocol using EFT terminal printer", 57},
    {"Quality Equipment Xenta terminal with the VIC (1.06) protocol", 58},
    {"Point Xenta terminal for Sweden", 81},
    {"Unknown EFT Type", -1},
};

// Value equals index 0..7. `DevicePorts::baudIndex` yields this value from the units digit of a
// port's settings parameter.
constexpr NamedValue kBaudRates[] = {
    {"1200", 0}, {"2400", 1}, {"4800", 2}, {"9600", 3},
    {"19200", 4}, {"38400", 5}, {"57600", 6}, {"115200", 7},
};

// Values 0..11 are the tens part of a port's settings parameter. Baud 3 with word size 4 is stored
// as 43.
constexpr NamedValue kWordSizes[] = {
    {"8 data, no parity, 1 stop", 0}, {"8 data, no parity, 2 stop", 1},
    {"8 data, even parity, 1 stop", 2}, {"8 data, even parity, 2 stop", 3},
    {"8 data, odd parity, 1 stop", 4}, {"8 data, odd parity, 2 stop", 5},
    {"7 data, no parity, 1 stop", 6}, {"7 data, no parity, 2 stop", 7},
    {"7 data, even parity, 1 stop", 8}, {"7 data, even parity, 2 stop", 9},
    {"7 data, odd parity, 1 stop", 10}, {"7 data, odd parity, 2 stop", 11},
};
// clang-format on

} // namespace

// The array converts to a span directly. Its order matters because `DevicePorts` reads devices in
// this order, and the first device found on a port keeps it.
std::span<const DeviceEntry> devices()
{
    return kDevices;
}
std::span<const NamedValue> kinds()
{
    return kKinds;
}
std::span<const NamedValue> printerRoles()
{
    return kRoles;
}
std::span<const NamedValue> printerModels()
{
    return kPrinterModels;
}
std::span<const NamedValue> scaleModels()
{
    return kScaleModels;
}
std::span<const NamedValue> eftModels()
{
    return kEftModels;
}
std::span<const NamedValue> baudRates()
{
    return kBaudRates;
}
std::span<const NamedValue> wordSizes()
{
    return kWordSizes;
}

// Receipt, journal, slip and kitchen printers (1..4) plus fiscal (9); Pellimar (10) is not a
// printer.
bool isPrinter(int type)
{
    return (type >= 1 && type <= 4) || type == 9;
}

// Scanners (5), displays (6), Pellimar (10) and unknown codes such as -1 get an empty span, so
// callers show no model list.
std::span<const NamedValue> modelsOf(int type)
{
    if (isPrinter(type))
        return kPrinterModels;
    if (type == 7)
        return kScaleModels;
    if (type == 8)
        return kEftModels;
    return {};
}

// Linear scan that returns the first match. An empty list, or a value that is not listed, gives
// -1.
int indexOf(std::span<const NamedValue> list, int value)
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].value == value)
            return int(i);
    }
    return -1;
}

} // namespace tillwise::options::DeviceLists
