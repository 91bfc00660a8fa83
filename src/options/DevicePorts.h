#pragma once

#include "options/OptionValues.h"

#include <array>

namespace tillwise::options {

/// What hangs on one COM port. An empty slot holds -1 in every field.
struct PortSlot {
    int type = -1; ///< device code (see DeviceEntry), -1: no device
    int model = -1; ///< model number, -1: unknown
    int portParameter = -1;
    int modelParameter = -1; ///< 0: the device has none
    int number = -1; ///< kitchen printer 1..8, scanner 1..2, else 1

    bool empty() const { return type == -1; }
    bool operator==(const PortSlot&) const = default;
};

/// The device manager's view of the register parameters: per COM port the device attached
/// to it, the port's speed and character format, and the port the PC is connected through.
/// It works on a copy of the parameters; `result()` turns the ports back into parameters.
class DevicePorts final {
public:
    static constexpr int PortCount = 6;
    static constexpr int UsbPort = 16;

    /// Reads the ports from a copy of the parameters. A second device on a port is dropped
    /// (its port parameter becomes 0); a computer port that is neither COM 1..6 nor USB
    /// becomes COM 1.
    explicit DevicePorts(const OptionValues& values);

    const OptionValues& values() const { return m_values; }
    /// Port parameters of 10 or more: devices assigned over the network, shown on no port.
    bool hasNetworkAssignments() const { return m_network; }

    /// Slot of COM port 1..6.
    const PortSlot& slot(int port) const { return m_slots.at(std::size_t(port - 1)); }

    /// The PC's port: 1..6 for a COM port, 0 for "COM Port:" without a port, 16 for USB.
    int computerPort() const { return m_computerPort; }
    bool computerOnUsb() const { return m_computerPort == UsbPort; }
    /// Connects the PC through COM `port` (0: none chosen yet) or USB, in the copy.
    void setComputerCom(int port);
    void setComputerUsb();

    /// Baud and word-size index of COM port 1..6, decoded from its settings parameter.
    int baudIndex(int port) const;
    int wordSizeIndex(int port) const;
    void setPortFormat(int port, int baudIndex, int wordSizeIndex);

    void clearSlot(int port);
    /// Device kind or printer role: the slot's type; the port and model parameters follow.
    void setType(int port, int type);
    void setNumber(int port, int number);
    void setModel(int port, int model);

    /// The parameters as OK writes them: the computer port, every device parameter cleared
    /// (network assignments kept where a network printer allows them), then each port's
    /// device written back.
    OptionValues result() const;

    /// The port and model parameters of a device type (and number): -1 and 0 when none.
    static int portParameterOf(int type, int number);
    static int modelParameterOf(int type, int portParameter);

private:
    void derive(PortSlot& slot) const;

    OptionValues m_values;
    std::array<PortSlot, PortCount> m_slots;
    int m_computerPort = 1;
    bool m_network = false;
};

} // namespace tillwise::options
