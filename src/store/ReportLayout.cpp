/*
 * Converts a report layout to and from its 56 raw bytes; input shorter than 56 bytes leaves the
 * rest zero, and longer input is cut.
 */
#include "store/ReportLayout.h"

namespace tillwise::store {

ReportLayout ReportLayout::fromBytes(const QByteArray& bytes)
{
    ReportLayout layout;
    const int n = qMin(int(bytes.size()), Size);
    for (int i = 0; i < n; ++i)
        layout.m_bytes[i] = std::uint8_t(bytes[i]);
    return layout;
}

QByteArray ReportLayout::toBytes() const
{
    return QByteArray(reinterpret_cast<const char*>(m_bytes.data()), Size);
}

} // namespace tillwise::store
