/*
 * Simulates a device on the loader link, keyed by two command letters. It holds flash and RAM
 * areas keyed by an area byte, attached modules keyed by a device number, touch screen state and
 * an in-memory file store. handle strips an optional "MD" frame and passes the letters to
 * command(). command() answers directly, routes to the memory, touch or file handlers, or forwards
 * "XD"/"XC" to a module through handleRaw. Each answer is a status byte and data, prefixed "MX"
 * and NUL when framed; a silent reply sends nothing.
 */
#include "LoaderDevice.h"

#include "common/LinkBytes.h"

using namespace tillwise;

namespace {
constexpr int Ack = LinkBytes::Ack;
constexpr int Nak = LinkBytes::Nak;
constexpr int Eot = LinkBytes::Eot;
// Offset in area 17 where the constructor stores the machine number.
constexpr uint32_t MachineNumberAddress = 1904;
constexpr int ScreenMain = 256;
constexpr int ScreenUpdating = 700;
constexpr int ScreenUpdated = 655;
// Number of "ZM" polls after key 517 before the screen reports ScreenUpdated.
constexpr int UpdatePolls = 2;

// Little-endian: bytes 01 02 03 04 at `at` give 0x04030201. Callers must check that four bytes
// exist.
uint32_t u32(const QByteArray& data, qsizetype at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(data[at + i]);
    return value;
}

uint16_t u16(const QByteArray& data, qsizetype at)
{
    return uint16_t(
        static_cast<unsigned char>(data[at]) | (static_cast<unsigned char>(data[at + 1]) << 8));
}

// Keeps only the low 16 bits, low byte first: 0x1234 gives 34 12.
QByteArray le16(uint32_t value)
{
    return QByteArray(1, char(value & 0xFF)) + char((value >> 8) & 0xFF);
}

bool isTouchType(int type)
{
    return type >= 96 && type <= 99;
}

// The main flash size of a loader type; touch terminals and program-only types get a
// small memory since nothing is written there.
uint32_t mainFlashSize(int type)
{
    switch (type) {
    case 21:
        return 0x80000;
    case 23:
    case 32:
    case 36:
    case 44:
    case 46:
        return 0x200000;
    case 64:
        return 0x30000;
    case 70:
        return 0x30000;
    default:
        return 0x100000;
    }
}

bool hasSecondFlash(int type)
{
    return type == 21 || type == 23 || type == 32 || type == 36;
}
} // namespace

LoaderDevice::LoaderDevice(const Options& options)
    : m_options(options)
    , m_programRunning(options.startsInProgram)
{
    const int type = options.typeCode;
    // Touch types get a 0x10000 main area whatever mainFlashSize says.
    const uint32_t mainSize = isTouchType(type) ? 0x10000 : mainFlashSize(type);
    m_areas[17] = std::make_unique<LoaderFlash>(mainSize, 0x10000);
    m_areas[16] = std::make_unique<LoaderFlash>(0x30000, 0x4000);
    if (hasSecondFlash(type))
        m_areas[19] = std::make_unique<LoaderFlash>(0x20000, 0x10000);
    m_areas[32] = std::make_unique<LoaderFlash>(0x20000, 0x10000, LoaderFlash::Kind::Ram);
    // At most 8 bytes are stored; "ZS" returns the same cut.
    m_areas[17]->preset(MachineNumberAddress, options.machineNumber.left(8));
}

void LoaderDevice::attach(int device, std::unique_ptr<LoaderDevice> module)
{
    // A module already at this device number is replaced and destroyed.
    m_modules[device] = std::move(module);
}

LoaderDevice* LoaderDevice::module(int device)
{
    const auto it = m_modules.find(device);
    return it == m_modules.end() ? nullptr : it->second.get();
}

LoaderFlash* LoaderDevice::area(int areaByte)
{
    const auto it = m_areas.find(areaByte);
    return it == m_areas.end() ? nullptr : it->second.get();
}

QByteArray LoaderDevice::identity() const
{
    // A 32-byte answer, zero apart from 'V', the type code at 1, the flash type at 14 and the
    // network flag at 21.
    QByteArray id(32, '\0');
    id[0] = 'V';
    id[1] = char(typeCode());
    id[14] = char(m_options.flashType);
    id[21] = m_options.networkModule ? 1 : 0;
    return id;
}

QByteArray LoaderDevice::handle(const QByteArray& request)
{
    const bool framed = request.startsWith("MD");
    const QByteArray body = framed ? request.mid(2) : request;
    // A body shorter than the two command letters gets no answer at all. By contrast, handleRaw
    // answers NAK.
    if (body.size() < 2)
        return {};
    // For example, "MDXI" gives body "XI" and the reply "MX", NUL, ACK and the identity.
    const Reply reply = command(body[0], body[1], body.mid(2));
    if (reply.silent)
        return {};
    QByteArray out;
    if (framed)
        out = QByteArray("MX") + '\0';
    out += char(reply.status);
    out += reply.data;
    return out;
}

QByteArray LoaderDevice::handleRaw(const QByteArray& command)
{
    if (command.size() < 2)
        return QByteArray(1, char(Nak));
    const Reply reply = this->command(command[0], command[1], command.mid(2));
    if (reply.silent)
        return {};
    return char(reply.status) + reply.data;
}

LoaderDevice::Reply LoaderDevice::command(char c, char s, const QByteArray& data)
{
    switch (c) {
    case 'X':
        if (s == 'D' || s == 'C') {
            if (data.isEmpty())
                return { Nak, {} };
            // The first data byte is the device number; the rest is the module's own command.
            LoaderDevice* target = module(static_cast<unsigned char>(data[0]));
            if (!target)
                return { Nak, {} };
            const QByteArray inner = target->handleRaw(data.mid(1));
            // An empty answer from the module, such as a silent "RB", is silent here too.
            if (inner.isEmpty())
                return { Ack, {}, true };
            return { Ack, inner };
        }
        return memoryCommand(s, data);
    case 'R':
        if (s == 'B' && !data.isEmpty())
            m_programRunning = data[0] == 2;
        return { Ack, {}, true };
    case 'S':
        return { s == 'I' ? Ack : Eot, {} };
    case 'Y':
        if (s == 'T' && data.size() == 8) {
            m_clock = data;
            return { Ack, {} };
        }
        if (s == 'C') {
            m_clockStarted = true;
            return { Ack, {} };
        }
        if (s == 'N' && data.size() == 12) {
            m_network = data;
            return { Ack, {} };
        }
        return { Nak, {} };
    case 'Z':
        return touchCommand(s, data);
    case 'D':
    case 'E':
        return fileCommand(s, data);
    default:
        return { Eot, {} };
    }
}

LoaderDevice::Reply LoaderDevice::memoryCommand(char s, const QByteArray& data)
{
    if (s == 'I')
        return { Ack, identity() };
    // Data layout: area byte, a 4-byte address, then a 2-byte length for R and W or a 4-byte
    // length for V. Short "XV" data gives EOT when verifying is off, matching the case below.
    if (data.size() < 5)
        return { s == 'V' && !m_options.verify ? Eot : Nak, {} };
    LoaderFlash* memory = area(static_cast<unsigned char>(data[0]));
    const uint32_t address = u32(data, 1);
    switch (s) {
    case 'R': {
        if (!memory || data.size() < 7)
            return { Nak, {} };
        const std::optional<QByteArray> bytes = memory->read(address, u16(data, 5));
        return bytes ? Reply { Ack, *bytes } : Reply { Nak, {} };
    }
    case 'W': {
        // The stated length must equal exactly the bytes that follow the 7-byte header.
        if (!memory || data.size() < 7 || data.size() - 7 != u16(data, 5))
            return { Nak, {} };
        return { memory->write(address, data.mid(7)) ? Ack : Nak, {} };
    }
    case 'V': {
        if (!m_options.verify)
            return { Eot, {} };
        if (!memory || data.size() < 9)
            return { Nak, {} };
        const std::optional<uint16_t> crc = memory->crc(address, u32(data, 5));
        return crc ? Reply { Ack, le16(*crc) } : Reply { Nak, {} };
    }
    default:
        return { Eot, {} };
    }
}

LoaderDevice::Reply LoaderDevice::touchCommand(char s, const QByteArray& data)
{
    switch (s) {
    case 'K': {
        if (data.size() < 2)
            return { Nak, {} };
        const int key = u16(data, 0);
        m_keys << key;
        if (key == 496)
            m_screen = ScreenMain;
        else if (key == 517) {
            m_screen = ScreenUpdating;
            m_updatePolls = 0;
        }
        return { Ack, {} };
    }
    case 'M':
        // After key 517, the first poll still reports 700 and the second reports 655.
        if (m_screen == ScreenUpdating && ++m_updatePolls >= UpdatePolls)
            m_screen = ScreenUpdated;
        return { Ack, le16(uint32_t(m_screen)) };
    case 'S':
        return { Ack, m_options.machineNumber.left(8) };
    case 'D':
        return { Ack, {} };
    default:
        return { Eot, {} };
    }
}

LoaderDevice::Reply LoaderDevice::fileCommand(char s, const QByteArray& data)
{
    // Reads a NUL-terminated name from `from`; without a NUL it takes the rest of the data.
    const auto path = [&](qsizetype from) {
        const qsizetype end = data.indexOf('\0', from);
        return data.mid(from, end < 0 ? -1 : end - from);
    };
    switch (s) {
    case 'I': // DI
    case 'U': // DU
    case 'T': // DT
        return { Ack, {} };
    case 'M': // DM
        return { Ack,
            QByteArray(2, '\0') + QByteArray("\x00\x00\x00\x01", 4)
                + QByteArray("\x00\x00\x80\x00", 4) };
    case 'O': { // EO
        // data[0] is the open mode and the name starts at offset 2. Mode 'r' needs an existing
        // file, and 'a' creates an empty one.
        if (data.size() < 3)
            return { Nak, {} };
        const QByteArray name = path(2);
        if (data[0] == 'r' && !m_files.contains(name))
            return { Nak, {} };
        if (data[0] == 'a' && !m_files.contains(name))
            m_files.insert(name, {});
        // Handles wrap to 0..255. An opening after 256 reuses a number and replaces the name it
        // pointed to.
        const int handle = m_nextHandle++ & 0xFF;
        m_handles.insert(handle, name);
        return { Ack, QByteArray(1, char(handle)) };
    }
    case 'S': // ES
        return { m_handles.contains(static_cast<unsigned char>(data.isEmpty() ? 0 : data[0])) ? Ack
                                                                                              : Nak,
            {} };
    case 'W': { // EW
        if (data.size() < 6 || !m_handles.contains(static_cast<unsigned char>(data[0])))
            return { Nak, {} };
        // The 4-byte length is at offset 2 and the bytes start at 6. If fewer bytes arrived, only
        // those are appended, and the reply counts them.
        const QByteArray bytes = data.mid(6, u32(data, 2));
        m_files[m_handles.value(static_cast<unsigned char>(data[0]))] += bytes;
        return { Ack, QByteArray(1, '\0') + le16(uint32_t(bytes.size())) };
    }
    case 'C': // EC
        // Closing removes only the handle; the file's bytes stay in m_files.
        return { m_handles.remove(static_cast<unsigned char>(data.isEmpty() ? 0 : data[0])) > 0
                ? Ack
                : Nak,
            {} };
    case 'D': // ED
        // The name starts at offset 0; deleting leaves any open handles to it in place.
        return { m_files.remove(path(0)) > 0 ? Ack : Nak, {} };
    default:
        return { Eot, {} };
    }
}
