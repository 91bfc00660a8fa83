#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>

namespace tillwise::store {

/// The 56-byte report construction of one file: for each of 4 periods, 7 report pointers
/// of a size byte (computed) and a selection byte (which totalizers are kept).
class ReportLayout final {
public:
    static constexpr int Size = 56;
    static constexpr int Periods = 4;
    static constexpr int Pointers = 7;

    /// The report pointers, in record order.
    enum Pointer { Standard = 0, Clerk, Salesperson, TimeZone, DayOfWeek, DayOfMonth, DateToDate };

    /// Selection bits of one pointer.
    enum Selection : std::uint8_t {
        CustomerCount = 0x01,
        Quantity = 0x02,
        Amount = 0x04,
        ReturnQuantity = 0x08,
        Discount = 0x10,
        Surcharge = 0x20,
        Tax = 0x40,
        Cost = 0x80,
    };

    ReportLayout() { m_bytes.fill(0); }
    /// The first 56 bytes of `bytes` (missing bytes read as zero).
    static ReportLayout fromBytes(const QByteArray& bytes);
    QByteArray toBytes() const;

    /// Period 0..3, pointer 0..6.
    std::uint8_t size(int period, int pointer) const { return m_bytes[index(period, pointer)]; }
    void setSize(int period, int pointer, std::uint8_t value)
    {
        m_bytes[index(period, pointer)] = value;
    }
    std::uint8_t selection(int period, int pointer) const
    {
        return m_bytes[index(period, pointer) + 1];
    }
    void setSelection(int period, int pointer, std::uint8_t value)
    {
        m_bytes[index(period, pointer) + 1] = value;
    }

    bool operator==(const ReportLayout&) const = default;

private:
    static int index(int period, int pointer) { return 14 * period + 2 * pointer; }
    std::array<std::uint8_t, Size> m_bytes {};
};

} // namespace tillwise::store
