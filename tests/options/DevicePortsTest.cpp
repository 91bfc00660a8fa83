/*
 * Checks how DevicePorts turns the device parameters held in an OptionValues into per-port slots
 * and back again. Each test builds the values with withParameters and constructs DevicePorts from
 * them. It then reads slots, or edits them through the set and clear calls, and inspects result(),
 * the OptionValues written back. The expectations fix the conflict rules, the network-terminal
 * rule, the port-format encoding and the mapping from device type and number to parameter numbers.
 */
#include "options/DevicePorts.h"
#include "options/DeviceLists.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace tillwise::options;

namespace {

using Parameters = std::vector<std::pair<int, int>>;

// Pairs are (parameter number, value); for a device's port parameter the value is its COM port, so
// { 10, 2 } puts the device of parameter 10 on COM 2.
OptionValues withParameters(const Parameters& parameters)
{
    OptionValues values;
    for (const auto& [n, value] : parameters)
        values.setParameter(n, value);
    return values;
}

TEST(DevicePortsTest, OpeningPlacesDevicesOnTheirPorts)
{
    // Receipt printer and scale both on COM 2: the printer comes first and keeps the port.
    DevicePorts ports(withParameters({ { 10, 2 }, { 9, 3 }, { 93, 2 }, { 92, 5 }, { 30, 4 },
        { 29, 12 }, { 57, 5 }, { 67, 6 } }));
    // Slots compare as type, model, port parameter, model parameter and number: the receipt
    // printer is type 1 number 1, placed by parameter 10, with model 3 read from parameter 9.
    EXPECT_EQ(ports.slot(2), (PortSlot { 1, 3, 10, 9, 1 }));
    EXPECT_EQ(ports.slot(4), (PortSlot { 4, 12, 30, 29, 3 }));
    EXPECT_EQ(ports.slot(5), (PortSlot { 5, 0, 57, 0, 2 }));
    EXPECT_EQ(ports.slot(6), (PortSlot { 6, 0, 67, 0, 1 }));
    EXPECT_TRUE(ports.slot(3).empty());
    // The scale lost the shared port, and its parameter is already zeroed in the working values,
    // before result() is called.
    EXPECT_EQ(ports.values().parameter(93), 0);
    EXPECT_FALSE(ports.hasNetworkAssignments());

    // OK leaves the scale off its port.
    const OptionValues out = ports.result();
    EXPECT_EQ(out.parameter(93), 0);
    EXPECT_EQ(out.parameter(10), 2);
    EXPECT_EQ(out.parameter(9), 3);
}

TEST(DevicePortsTest, NetworkTerminalIsKeptOnlyBehindAnInternalKitchenPrinter)
{
    struct Case {
        const char* name;
        Parameters extra;
        int expected97;
    };
    const Case cases[] = {
        { "no printer 8", {}, 0 },
        { "internal printer 8", { { 49, 1 } }, 12 },
        { "network printer 8", { { 49, 3 }, { 50, 12 } }, 12 },
        { "external printer 8 on a port", { { 49, 3 }, { 50, 1 } }, 0 },
    };
    for (const Case& c : cases) {
        // Parameter 97 is the port of type 8 and 96 its model; 12 is no COM port, so the terminal
        // never lands in a slot but counts as a network assignment. result() keeps it only when
        // printer 8's model parameter 49 is 1, or is 3 with its port parameter 50 also at 12.
        Parameters parameters = { { 97, 12 }, { 96, 1 } };
        parameters.insert(parameters.end(), c.extra.begin(), c.extra.end());
        DevicePorts ports(withParameters(parameters));
        EXPECT_TRUE(ports.hasNetworkAssignments()) << c.name;
        for (int port = 1; port <= DevicePorts::PortCount; ++port)
            EXPECT_NE(ports.slot(port).type, 8) << c.name;
        EXPECT_EQ(ports.result().parameter(97), c.expected97) << c.name;
    }
}

TEST(DevicePortsTest, ComputerPortIsReadAndWrittenBack)
{
    struct Case {
        int parameter1;
        int computerPort;
        int after1;
        int after2;
    };
    // Parameter 1 holds the computer port: 20 and 0 read and write back as 1, while 6 and 16 are
    // kept. Parameter 2, set to 3, comes back as 6 except when the port is 16.
    const Case cases[] = {
        { 6, 6, 6, 6 },
        { 20, 1, 1, 6 },
        { 0, 1, 1, 6 },
        { 16, 16, 16, 3 },
    };
    for (const Case& c : cases) {
        DevicePorts ports(withParameters({ { 1, c.parameter1 }, { 2, 3 } }));
        EXPECT_EQ(ports.computerPort(), c.computerPort) << c.parameter1;
        const OptionValues out = ports.result();
        EXPECT_EQ(out.parameter(1), c.after1) << c.parameter1;
        EXPECT_EQ(out.parameter(2), c.after2) << c.parameter1;
    }
}

TEST(DevicePortsTest, PortSettingsDecodeAndEncode)
{
    struct Case {
        int value;
        const char* baud;
        const char* wordSize;
    };
    // Parameter 4 is port 3's format: the units digit indexes the baud rate and the tens digit the
    // word size, so 37 is baud 7 with word size 3. Out-of-range digits still decode to a listed
    // entry, so the lookups below stay inside the lists.
    const Case cases[] = {
        { 37, "115200", "8 data, even parity, 2 stop" },
        { 76, "57600", "7 data, no parity, 2 stop" }, { 5, "38400", "8 data, no parity, 1 stop" },
        { 9, "9600", "8 data, no parity, 1 stop" }, // baud index 9 is out of range
        { 125, "38400", "8 data, no parity, 1 stop" }, // word size 12 is out of range
    };
    for (const Case& c : cases) {
        DevicePorts ports(withParameters({ { 4, c.value } }));
        EXPECT_STREQ(DeviceLists::baudRates()[std::size_t(ports.baudIndex(3))].name, c.baud)
            << c.value;
        EXPECT_STREQ(DeviceLists::wordSizes()[std::size_t(ports.wordSizeIndex(3))].name, c.wordSize)
            << c.value;
    }
    DevicePorts ports(withParameters({}));
    // Encoding is the reverse: 7 and 3 combine as 3 * 10 + 7 = 37.
    ports.setPortFormat(3, 7, 3);
    EXPECT_EQ(ports.result().parameter(4), 37);
}

TEST(DevicePortsTest, EditedSlotsAreWrittenToTheirParameters)
{
    DevicePorts ports(withParameters({ { 10, 4 }, { 9, 3 } }));
    // The receipt printer on COM 4 becomes kitchen printer 3 with model 12.
    ports.setType(4, 4);
    ports.setNumber(4, 3);
    ports.setModel(4, 12);
    EXPECT_EQ(ports.slot(4), (PortSlot { 4, 12, 30, 29, 3 }));
    // A scanner 2 on COM 5 and an EFT terminal of unknown model on COM 6.
    ports.setType(5, 5);
    ports.setNumber(5, 2);
    ports.setType(6, 8);
    ports.setModel(6, -1);

    // Moving the receipt printer zeroes its old parameters 10 and 9, scanner number 2 writes 57
    // rather than 56, and model -1 is stored as 255 in the low byte of 96.
    const OptionValues out = ports.result();
    EXPECT_EQ(out.parameter(30), 4);
    EXPECT_EQ(out.parameter(29), 12);
    EXPECT_EQ(out.parameter(10), 0);
    EXPECT_EQ(out.parameter(9), 0);
    EXPECT_EQ(out.parameter(57), 5);
    EXPECT_EQ(out.parameter(56), 0);
    EXPECT_EQ(out.parameter(97), 6);
    EXPECT_EQ(out.parameter(96) & 0xFF, 255);
}

TEST(DevicePortsTest, ClearedSlotAndDuplicateDevices)
{
    DevicePorts ports(withParameters({ { 10, 1 }, { 9, 3 }, { 93, 2 } }));
    ports.clearSlot(2);
    EXPECT_TRUE(ports.slot(2).empty());
    // The same device on two ports: the higher port wins.
    ports.setType(3, 1);
    const OptionValues out = ports.result();
    EXPECT_EQ(out.parameter(93), 0);
    EXPECT_EQ(out.parameter(10), 3);
}

TEST(DevicePortsTest, DerivedParameters)
{
    struct Case {
        int type;
        int number;
        int port;
        int model;
    };
    // Kitchen printers (type 4) step four parameters per number, so numbers 1, 3 and 8 give 22, 30
    // and 50; number 9 falls back to number 1. Types without a model parameter give 0, and type 0
    // has no port parameter, -1.
    const Case cases[] = {
        { 1, 1, 10, 9 },
        { 2, 1, 14, 13 },
        { 3, 1, 18, 17 },
        { 4, 1, 22, 21 },
        { 4, 8, 50, 49 },
        { 4, 9, 22, 21 },
        { 5, 1, 56, 0 },
        { 5, 2, 57, 0 },
        { 6, 1, 67, 0 },
        { 7, 1, 93, 92 },
        { 8, 1, 97, 96 },
        { 9, 1, 122, 0 },
        { 10, 1, 126, 0 },
        { 0, 1, -1, 0 },
    };
    for (const Case& c : cases) {
        const int port = DevicePorts::portParameterOf(c.type, c.number);
        EXPECT_EQ(port, c.port) << c.type << "/" << c.number;
        EXPECT_EQ(DevicePorts::modelParameterOf(c.type, port), c.model) << c.type;
    }
}

} // namespace
