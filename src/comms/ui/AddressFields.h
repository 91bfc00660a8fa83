#pragma once

#include "common/Ipv4Address.h"

#include <QWidget>

namespace tillwise::comms {

class NumberField;

/// Four octet fields of one IPv4 address, most significant first; an address whose first
/// octet is 0 is shown blank.
class AddressFields final : public QWidget {
    Q_OBJECT
public:
    /// The fields are named `<baseName>1` .. `<baseName>4`.
    AddressFields(const QString& baseName, QWidget* parent = nullptr);

    /// Field n shows octet n of the address.
    void setAddress(const Ipv4Address& address);
    void clear();
    /// Empty or non-numeric fields count as 0.
    Ipv4Address address() const;
    NumberField* field(int index) const { return m_fields[static_cast<std::size_t>(index)]; }

private:
    std::array<NumberField*, 4> m_fields {};
};

} // namespace tillwise::comms
