/*
 * Converts register parameters into one slot per COM port and back again. The constructor walks
 * `DeviceLists::devices` in order, places each device whose port parameter names COM 1..6 into
 * that slot, and normalises the computer port. The slot setters edit a slot and recompute its port
 * and model parameters through `derive`. The format and computer-port setters write straight into
 * the copied parameters. `result` starts from that copy, rewrites the computer port, clears the
 * device parameters in `kClearOrder` order, and then writes each slot back.
 */
#include "options/DevicePorts.h"

#include "options/DeviceLists.h"

namespace tillwise::options {

namespace {

constexpr int ComputerPortParameter = 1;
// Written into parameter 2 whenever the computer uses a COM port; choosing USB leaves parameter 2
// untouched.
constexpr int ComputerLinkSetting = 6;
// A port parameter at or above this value means the device is assigned over the network rather
// than to a COM port.
constexpr int NetworkThreshold = 10;

// Every device parameter in the order OK clears them.
constexpr int kClearOrder[] = { 9, 10, 13, 14, 17, 18, 21, 22, 25, 26, 29, 30, 33, 34, 37, 38, 41,
    42, 45, 46, 49, 50, 56, 57, 67, 92, 93, 96, 97, 122, 126 };

// Matches the model parameters of receipt, journal, slip and the eight kitchen printers: 9, 13, …,
// 49. For example 25 gives (25-9)%4 == 0, while 26 does not.
bool isPrinterModelParameter(int n)
{
    return n >= 9 && n <= 49 && (n - 9) % 4 == 0;
}

bool isInternalPrinter(int model)
{
    return model == 1 || model == 2 || model == 7;
}

// COM port n keeps its speed and format in parameter n+1, so COM 3 uses parameter 4.
int settingsParameter(int port)
{
    return port + 1;
}

} // namespace

DevicePorts::DevicePorts(const OptionValues& values)
    : m_values(values)
{
    for (const DeviceEntry& device : DeviceLists::devices()) {
        const int port = m_values.parameter(device.portParameter);
        // Network assignments only set the flag; they occupy no slot.
        if (port >= NetworkThreshold) {
            m_network = true;
            continue;
        }
        // Skips 0 (not attached), negative values and 7..9.
        if (port < 1 || port > PortCount)
            continue;
        PortSlot& slot = m_slots.at(std::size_t(port - 1));
        // The port is already taken by an earlier device, so this one is detached in the copy.
        if (!slot.empty()) {
            m_values.setParameter(device.portParameter, 0);
            continue;
        }
        slot.type = device.type;
        // A model parameter of 0 means the device has no model, so parameter 0 is never read.
        slot.model = device.modelParameter ? m_values.parameter(device.modelParameter) : 0;
        slot.portParameter = device.portParameter;
        slot.modelParameter = device.modelParameter;
        slot.number = device.number;
    }
    // A value of 16 (USB) or 1..6 is kept; anything else, including 0, becomes COM 1, which also
    // writes the link setting.
    const int computer = m_values.parameter(ComputerPortParameter);
    if (computer == UsbPort)
        setComputerUsb();
    else
        setComputerCom(computer >= 1 && computer <= PortCount ? computer : 1);
}

void DevicePorts::setComputerCom(int port)
{
    m_computerPort = port;
    m_values.setParameter(ComputerPortParameter, port);
    m_values.setParameter(2, ComputerLinkSetting);
}

void DevicePorts::setComputerUsb()
{
    m_computerPort = UsbPort;
    m_values.setParameter(ComputerPortParameter, UsbPort);
}

// Reads the units digit, so 43 gives baud 3; a digit of 8 or 9 falls back to 3.
int DevicePorts::baudIndex(int port) const
{
    const int value = m_values.parameter(settingsParameter(port));
    const int baud = value % 10;
    return baud > 7 ? 3 : baud;
}

// Reads the tens part, so 43 gives 4; anything above 11, such as 12 from 125, falls back to 0.
int DevicePorts::wordSizeIndex(int port) const
{
    const int wordSize = m_values.parameter(settingsParameter(port)) / 10;
    return wordSize > 11 ? 0 : wordSize;
}

void DevicePorts::setPortFormat(int port, int baudIndex, int wordSizeIndex)
{
    m_values.setParameter(settingsParameter(port), baudIndex + 10 * wordSizeIndex);
}

// Resets every field to -1. `at` throws `std::out_of_range` for a port outside 1..6, as in the
// other slot setters.
void DevicePorts::clearSlot(int port)
{
    m_slots.at(std::size_t(port - 1)) = PortSlot {};
}

// Keeps the current number, so a kitchen printer (4) with number 3 gets port parameter 30 and
// model parameter 29.
void DevicePorts::setType(int port, int type)
{
    PortSlot& slot = m_slots.at(std::size_t(port - 1));
    slot.type = type;
    derive(slot);
}

void DevicePorts::setNumber(int port, int number)
{
    PortSlot& slot = m_slots.at(std::size_t(port - 1));
    slot.number = number;
    derive(slot);
}

// Only the model changes; the port and model parameters stay as they are.
void DevicePorts::setModel(int port, int model)
{
    m_slots.at(std::size_t(port - 1)).model = model;
}

void DevicePorts::derive(PortSlot& slot) const
{
    slot.portParameter = portParameterOf(slot.type, slot.number);
    slot.modelParameter = modelParameterOf(slot.type, slot.portParameter);
}

int DevicePorts::portParameterOf(int type, int number)
{
    switch (type) {
    case 1:
        return 10;
    case 2:
        return 14;
    case 3:
        return 18;
    case 4:
        // Kitchen printers step by 4 from 22, so number 8 gives 50; a number outside 1..8 falls
        // back to 22.
        return number >= 1 && number <= 8 ? 22 + 4 * (number - 1) : 22;
    case 5:
        return number == 2 ? 57 : 56;
    case 6:
        return 67;
    case 7:
        return 93;
    case 8:
        return 97;
    case 9:
        return 122;
    case 10:
        return 126;
    default:
        return -1;
    }
}

int DevicePorts::modelParameterOf(int type, int portParameter)
{
    // Printers 1..4 keep their model just below their port parameter (30 → 29). Fiscal printers
    // (9) and the remaining types other than 7 and 8 get 0.
    if (type >= 1 && type <= 4)
        return portParameter - 1;
    if (type == 7)
        return 92;
    if (type == 8)
        return 96;
    return 0;
}

OptionValues DevicePorts::result() const
{
    OptionValues out = m_values;
    if (computerOnUsb()) {
        out.setParameter(ComputerPortParameter, UsbPort);
    } else {
        out.setParameter(ComputerPortParameter, m_computerPort);
        out.setParameter(2, ComputerLinkSetting);
    }

    // A network printer (model not internal, port 10 or more) keeps the network
    // assignments that follow it; the flags carry over past the last printer.
    bool internal = false;
    bool network = false;
    // Each printer model parameter resets both flags. A non-internal model is kept only if the
    // port parameter after it is 10 or more; otherwise it is cleared. Other parameters are cleared
    // unless they hold 10 or more while the last printer was internal or networked. For example,
    // model 3 in parameter 9 with parameter 10 set to 12 keeps both values.
    for (const int n : kClearOrder) {
        const int value = out.parameter(n);
        if (isPrinterModelParameter(n)) {
            internal = isInternalPrinter(value);
            network = false;
            if (!internal) {
                if (out.parameter(n + 1) >= NetworkThreshold)
                    network = true;
                else
                    out.setParameter(n, 0);
            }
        } else if ((!internal && !network) || value < NetworkThreshold) {
            out.setParameter(n, 0);
        }
    }

    // Slots without a type or a known port parameter are skipped. The others overwrite the cleared
    // port parameter with their COM number.
    for (int port = 1; port <= PortCount; ++port) {
        const PortSlot& slot = this->slot(port);
        if (slot.type < 1 || slot.portParameter < 1)
            continue;
        out.setParameter(slot.portParameter, port);
        // Only the low 8 bits of the model are stored, so 260 becomes 4.
        if (slot.modelParameter > 0)
            out.setParameter(slot.modelParameter, slot.model & 0xFF);
    }
    return out;
}

} // namespace tillwise::options
