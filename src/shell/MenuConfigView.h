#pragma once

#include <QByteArray>
#include <QtGlobal>

/// Answers the questions the main menu and status bar ask of the open application's
/// configuration record (record counts, file flags, logo and zone counts, country,
/// memory used, login number), read from the record's bytes.
class MenuConfigView final {
public:
    static constexpr int RecordSize = 5111;

    /// A record of fewer than RecordSize bytes reads as zero where it is short.
    MenuConfigView() = default;
    explicit MenuConfigView(QByteArray record);

    /// Number of records of register file n (1..41); 0 for unknown files.
    quint32 records(int file) const;
    /// Tables (16), Rooms (17), Accounts (18): the record count and the file's own
    /// settings make the file worth showing.
    bool balanceFileShown(int file) const;
    /// Bit 0 of the Menu file's flags.
    bool menuFlagSet() const;
    /// The PLU file's "Store Management" flag (PLU flags bit 10).
    bool storeManagement() const;
    /// Graphic logo 1, graphic logo 2, screen logo kinds.
    quint8 logo1() const { return u8(3902); }
    quint8 logo2() const { return u8(3903); }
    quint8 screenLogo() const { return u8(3904); }
    quint8 timeZoneCount() const { return u8(2354); }
    quint8 dayOfWeekCount() const { return u8(2499); }
    quint8 dayOfMonthCount() const { return u8(2514); }
    quint8 dateCount() const { return u8(2577); }
    quint16 countryId() const { return u16(4548); }
    char familyLetter() const { return char(u8(1)); }
    qint32 memoryUsed() const { return qint32(u32(1906)); }
    quint32 dealerId() const { return u32(4302); }
    /// "VBC Activated": bit 1 of the configuration flags.
    bool vbcActivated() const { return (u16(4758) & 0x02) != 0; }
    /// The first of the three network addresses (the register's IP address).
    quint32 registerAddress() const { return u32(4306); }

    /// Writes the login number into a record (grown to RecordSize when shorter).
    static void setDealerId(QByteArray& record, quint32 value);

    quint8 u8(int offset) const;
    quint16 u16(int offset) const;
    quint32 u32(int offset) const;

private:
    QByteArray m_record;
};
