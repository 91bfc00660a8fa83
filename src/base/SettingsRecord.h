#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

namespace tillwise::base {

/// The 194-byte connection settings of the open application (its `.VST` file) or of the
/// program (its `.SET` file): serial port, baud rate, LAN/WAN, modem, register addressing
/// and a few import and report options. A value type over the record's bytes.
class SettingsRecord final {
public:
    static constexpr int RecordSize = 194;
    static constexpr int FileSize = 203;
    static constexpr int MaxRegisters = 64;
    static const QByteArray FileHeader; ///< "VSET1.00" + NUL

    /// Bits of `linkFlags`.
    enum LinkFlag : std::uint16_t {
        SeveralRegisters = 0x01,
        SetClockAfterSend = 0x02,
        DialPrompting = 0x04,
        InventoryRegisterOneOnly = 0x08,
        Lan = 0x10,
        CloseOpenTransaction = 0x20,
        Wan = 0x40,
        WanByHostName = 0x80,
        ThaiFont = 0x100,
    };

    /// A record with the default values (baud index 6, register 1 selected...).
    SettingsRecord();
    /// A record from its 194 bytes (shorter data is padded with zeros), taken as is.
    static SettingsRecord fromBytes(const QByteArray& bytes);
    const QByteArray& bytes() const { return m_bytes; }
    bool operator==(const SettingsRecord& other) const = default;

    /// Resets every field to zero and then to the defaults.
    void setDefaults();
    /// Brings out-of-range values back: baud index > 7 -> 6, COM port index > 254 -> 0,
    /// register number > 24 -> 1, report format > 2 -> 0.
    void correct();

    /// The settings file: the application's `.VST` when `applicationPath` is given and that
    /// file exists, else the program's `.SET`.
    static QString loadPath(const QString& applicationPath);
    /// The file to write: the application's `.VST` when the `.VAP` file exists, else the
    /// program's `.SET`.
    static QString savePath(const QString& applicationPath);

    /// Loads the settings for the given application (or the program when empty). A
    /// missing, wrong or short file gives the defaults, which are written at once; the
    /// result is then that of the save.
    Status load(const QString& applicationPath);
    /// Writes header and record; a creation or write error is a file error of that kind
    /// about the path (shown under "File Create Error" / "File Write Error").
    Status save(const QString& applicationPath) const;

    // Fields, in record order.
    int baudIndex() const { return u16(0); }
    void setBaudIndex(int value) { setU16(0, value); }
    /// The baud rate of `baudIndex`, or 0 when the index is out of range.
    int baudRate() const;
    int comPortIndex() const { return u16(2); }
    void setComPortIndex(int value) { setU16(2, value); }
    std::uint16_t linkFlags() const { return static_cast<std::uint16_t>(u16(4)); }
    void setLinkFlags(std::uint16_t value) { setU16(4, value); }
    bool hasFlag(LinkFlag flag) const { return (linkFlags() & flag) != 0; }
    void setFlag(LinkFlag flag, bool on);
    int registerNumber() const { return u16(6); }
    void setRegisterNumber(int value) { setU16(6, value); }
    QByteArray reserved() const { return m_bytes.mid(8, 9); }

    QByteArray modemInit() const { return text(17, 40); }
    void setModemInit(const QByteArray& value) { setText(17, 40, value); }
    QByteArray wanHostName() const { return text(57, 40); }
    void setWanHostName(const QByteArray& value) { setText(57, 40, value); }
    QByteArray phoneNumber() const { return text(97, 20); }
    void setPhoneNumber(const QByteArray& value) { setText(97, 20, value); }

    int reportFormat() const { return u8(117); }
    void setReportFormat(int value) { setU8(117, value); }
    int csvMode() const { return u8(118); }
    void setCsvMode(int value) { setU8(118, value); }
    char csvFieldSeparator() const { return m_bytes.at(119); }
    void setCsvFieldSeparator(char value) { m_bytes[119] = value; }
    char csvTextDelimiter() const { return m_bytes.at(120); }
    void setCsvTextDelimiter(char value) { m_bytes[120] = value; }

    /// Register n (1..64) is selected for transfers.
    bool registerSelected(int registerNumber) const;
    void setRegisterSelected(int registerNumber, bool selected);
    /// The 64 selection bytes, register 1 first.
    QByteArray registerSelection() const { return m_bytes.mid(121, MaxRegisters); }

    /// Register IP address, most significant byte first.
    std::array<std::uint8_t, 4> ipBase() const { return address(185); }
    void setIpBase(const std::array<std::uint8_t, 4>& value) { setAddress(185, value); }
    std::array<std::uint8_t, 4> wanAddress() const { return address(189); }
    void setWanAddress(const std::array<std::uint8_t, 4>& value) { setAddress(189, value); }

    int fiscalModuleVersion() const { return u8(193); }
    void setFiscalModuleVersion(int value) { setU8(193, value); }

private:
    int u8(int offset) const { return static_cast<std::uint8_t>(m_bytes.at(offset)); }
    void setU8(int offset, int value) { m_bytes[offset] = static_cast<char>(value & 0xFF); }
    int u16(int offset) const { return u8(offset) | (u8(offset + 1) << 8); }
    void setU16(int offset, int value);
    QByteArray text(int offset, int size) const;
    void setText(int offset, int size, const QByteArray& value);
    std::array<std::uint8_t, 4> address(int offset) const;
    void setAddress(int offset, const std::array<std::uint8_t, 4>& value);

    QByteArray m_bytes;
};

} // namespace tillwise::base
