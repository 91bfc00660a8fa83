#pragma once

#include <QString>

#include <span>

namespace tillwise::options {

/// One entry of a device manager list: the name shown and the value stored.
struct NamedValue {
    const char* name;
    int value;
};

/// A peripheral a register parameter can place on a COM port.
struct DeviceEntry {
    int portParameter; ///< holds the COM port number 1..6 (0: not attached, 10+: network)
    int type; ///< device code: 1 receipt, 2 journal, 3 slip, 4 kitchen printer, 5 scanner,
              ///< 6 external display, 7 scale, 8 EFT terminal, 9 fiscal printer, 10 Pellimar
    int modelParameter; ///< holds the model number; 0 when the device has none
    int number; ///< kitchen printer 1..8, scanner 1..2, else 1
};

/// The device manager's fixed data: the peripherals in the order their port parameters are
/// read, and the name=value lists of its combo boxes (in the boxes' order).
namespace DeviceLists {
std::span<const DeviceEntry> devices();
std::span<const NamedValue> kinds();
std::span<const NamedValue> printerRoles();
std::span<const NamedValue> printerModels();
std::span<const NamedValue> scaleModels();
std::span<const NamedValue> eftModels();
std::span<const NamedValue> baudRates();
std::span<const NamedValue> wordSizes();

/// The list of models that belongs to a device type: printers (1..4, 9), scales (7), EFT
/// terminals (8); empty for the others.
std::span<const NamedValue> modelsOf(int type);
/// Index of `value` in `list`, -1 when it is not there.
int indexOf(std::span<const NamedValue> list, int value);
/// Whether `type` is one of the printers.
bool isPrinter(int type);
} // namespace DeviceLists

} // namespace tillwise::options
