#include "comms/ui/AddressFields.h"

#include "comms/ui/NumberField.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tillwise::comms {

AddressFields::AddressFields(const QString& baseName, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            layout->addWidget(new QLabel(QStringLiteral("."), this));
        auto* field = new NumberField(3, 255, this);
        field->setObjectName(baseName + QString::number(i + 1));
        field->setMaximumWidth(field->minimumWidth() + field->fontMetrics().averageCharWidth());
        layout->addWidget(field);
        m_fields[static_cast<std::size_t>(i)] = field;
    }
}

void AddressFields::setAddress(const std::array<std::uint8_t, 4>& address)
{
    if (address[0] == 0) {
        clear();
        return;
    }
    for (std::size_t i = 0; i < 4; ++i)
        m_fields[i]->setValue(address[i]);
}

void AddressFields::clear()
{
    for (NumberField* field : m_fields)
        field->clear();
}

std::array<std::uint8_t, 4> AddressFields::address() const
{
    std::array<std::uint8_t, 4> out {};
    for (std::size_t i = 0; i < 4; ++i)
        out[i] = static_cast<std::uint8_t>(std::clamp(m_fields[i]->value(), 0, 255));
    return out;
}

std::array<std::uint8_t, 4> AddressFields::fromIpv4(std::uint32_t value)
{
    return { static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
        static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value) };
}

std::uint32_t AddressFields::toIpv4(const std::array<std::uint8_t, 4>& a)
{
    return (std::uint32_t(a[0]) << 24) | (std::uint32_t(a[1]) << 16) | (std::uint32_t(a[2]) << 8)
        | a[3];
}

} // namespace tillwise::comms
