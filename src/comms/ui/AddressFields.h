#pragma once

#include <QWidget>

#include <array>
#include <cstdint>

namespace tillwise::comms {

class NumberField;

/// Four octet fields of one IPv4 address, most significant first; an address whose first
/// octet is 0 is shown blank.
class AddressFields final : public QWidget {
    Q_OBJECT
public:
    /// The fields are named `<baseName>1` .. `<baseName>4`.
    AddressFields(const QString& baseName, QWidget* parent = nullptr);

    void setAddress(const std::array<std::uint8_t, 4>& address);
    void clear();
    /// Empty or non-numeric fields count as 0.
    std::array<std::uint8_t, 4> address() const;
    NumberField* field(int index) const { return m_fields[static_cast<std::size_t>(index)]; }

    static std::array<std::uint8_t, 4> fromIpv4(std::uint32_t value);
    static std::uint32_t toIpv4(const std::array<std::uint8_t, 4>& address);

private:
    std::array<NumberField*, 4> m_fields {};
};

} // namespace tillwise::comms
