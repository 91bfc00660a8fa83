/*
 * Builds an IPv4 address editor as a row of four number fields separated by dot labels, and moves
 * an Ipv4Address into and out of it. setAddress, address() and field() all index the fields in the
 * same order, so octet i always lives in field i.
 */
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
        // Caps the field at its minimum width plus one average character, so the four fields stay
        // compact next to each other.
        field->setMaximumWidth(field->minimumWidth() + field->fontMetrics().averageCharWidth());
        layout->addWidget(field);
        m_fields[static_cast<std::size_t>(i)] = field;
    }
}

void AddressFields::setAddress(const Ipv4Address& address)
{
    // A first octet of 0 blanks all four fields instead of showing the remaining octets.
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

Ipv4Address AddressFields::address() const
{
    Ipv4Address out {};
    for (std::size_t i = 0; i < 4; ++i)
        out[i] = static_cast<std::uint8_t>(std::clamp(m_fields[i]->value(), 0, 255));
    return out;
}

} // namespace tillwise::comms
