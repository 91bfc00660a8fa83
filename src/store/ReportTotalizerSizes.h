#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>

namespace tillwise::store {

/// The byte sizes of the report totalizers for each of the 4 report periods: customer
/// count, quantity, amount and currency (16 bytes, period p at 4p).
class ReportTotalizerSizes final {
public:
    static constexpr int Size = 16;
    enum Kind { CustomerCount = 0, Quantity = 1, Amount = 2, Currency = 3 };

    ReportTotalizerSizes() { m_bytes.fill(0); }
    static ReportTotalizerSizes fromBytes(const QByteArray& bytes)
    {
        ReportTotalizerSizes sizes;
        for (int i = 0; i < Size && i < bytes.size(); ++i)
            sizes.m_bytes[i] = std::uint8_t(bytes[i]);
        return sizes;
    }
    QByteArray toBytes() const
    {
        return QByteArray(reinterpret_cast<const char*>(m_bytes.data()), Size);
    }

    /// Period 0..3.
    std::uint8_t size(int period, Kind kind) const { return m_bytes[4 * period + kind]; }
    void setSize(int period, Kind kind, std::uint8_t value) { m_bytes[4 * period + kind] = value; }

    bool operator==(const ReportTotalizerSizes&) const = default;

private:
    std::array<std::uint8_t, Size> m_bytes {};
};

} // namespace tillwise::store
