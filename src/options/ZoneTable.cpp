/*
 * Maps each zone table and the tare table onto fixed byte offsets of the configuration. It also
 * converts between the stored numbers and the texts the editor grid shows. rows turns the stored
 * count, values and price levels into text. apply parses typed text, clamps it per table and
 * writes it back at the same offsets, which valueOffset and levelOffset derive from layoutOf.
 */
#include "options/ZoneTable.h"

#include "store/ApplicationConfig.h"
#include "store/RegisterFileId.h"

using namespace tillwise::store;

namespace tillwise::options {

namespace {

/// Count offset, first value, first price level of each zone table.
struct Layout {
    int countOffset;
    int valueOffset;
    int levelOffset;
};

constexpr Layout layoutOf(ZoneTable::Mode mode)
{
    switch (mode) {
    case ZoneTable::Time:
        return { 2354, 2355, 2451 };
    case ZoneTable::DayOfWeek:
        return { 2499, 2500, 2507 };
    case ZoneTable::DayOfMonth:
        return { 2514, 2515, 2546 };
    case ZoneTable::DateToDate:
        return { 2577, 2578, 2602 };
    case ZoneTable::Tare:
        // Tare always has 10 rows and no price levels, so its count and level offsets are -1 and
        // are never read.
        return { -1, 4326, -1 };
    }
    return { -1, -1, -1 };
}

int leadingNumber(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // The whole trimmed text must be a decimal number; "12abc", negatives and empty text give 0.
    return ok && value > 0 ? value : 0;
}

/// Stored MMDD <-> shown DDMM (the same swap both ways).
int swapDayMonth(int value)
{
    // Stored 1225 (MMDD) shows as 2512, and 2512 swapped again gives 1225; stored 0105 shows as
    // 501.
    return value / 100 + (value % 100) * 100;
}

} // namespace

int ZoneTable::captionTextId() const
{
    return m_mode == Tare ? 942 : 365 + int(m_mode);
}

int ZoneTable::helpTopic() const
{
    return m_mode == Tare ? 614000 : 602000 + 1000 * int(m_mode);
}

int ZoneTable::rowCount(const ApplicationConfig& config) const
{
    if (m_mode == Tare)
        return 10;
    // The array is indexed by mode (Time 1 .. DateToDate 4), so the stored count byte is capped at
    // 48, 7, 31 or 12 rows.
    constexpr int limits[] = { 0, 48, 7, 31, 12 };
    return qMin<int>(config.u8(layoutOf(m_mode).countOffset), limits[m_mode]);
}

bool ZoneTable::showsLevels(const ApplicationConfig& config) const
{
    return m_mode != Tare && config.records(RegisterFileId::PriceLevels) >= 2;
}

int ZoneTable::valueOffset(int row) const
{
    // Wide tables take two bytes per row, so Time row 3 is at 2355 + 6 = 2361.
    return layoutOf(m_mode).valueOffset + row * (wideValues() ? 2 : 1);
}

int ZoneTable::levelOffset(int row) const
{
    return layoutOf(m_mode).levelOffset + row;
}

QList<ZoneTable::Row> ZoneTable::rows(const ApplicationConfig& config) const
{
    QList<Row> result;
    for (int row = 0; row < rowCount(config); ++row) {
        const int value = wideValues() ? config.u16(valueOffset(row)) : config.u8(valueOffset(row));
        Row shown;
        if (m_mode == DateToDate)
            shown.value = QString::number(swapDayMonth(value));
        else if (m_mode == Tare)
            shown.value = QStringLiteral("%1.%2")
                              .arg(value / 1000)
                              .arg(value % 1000, 3, 10, QLatin1Char('0'));
        else
            shown.value = QString::number(value);
        if (m_mode != Tare) {
            const int level = config.u8(levelOffset(row));
            shown.level = level ? QString::number(level) : QString();
        }
        result.append(shown);
    }
    return result;
}

void ZoneTable::apply(ApplicationConfig& config, const QList<Row>& rows) const
{
    const int levels = config.records(RegisterFileId::PriceLevels);
    // Typed rows beyond the row count are ignored, and rows not typed keep their stored values.
    const int count = qMin<int>(rows.size(), rowCount(config));
    for (int row = 0; row < count; ++row) {
        const Row& typed = rows.at(row);
        switch (m_mode) {
        case Time:
            config.setU16(valueOffset(row), std::uint16_t(qMin(leadingNumber(typed.value), 2400)));
            break;
        case DayOfWeek:
            config.setU8(valueOffset(row), std::uint8_t(qMin(leadingNumber(typed.value), 7)));
            break;
        case DayOfMonth:
            config.setU8(valueOffset(row), std::uint8_t(qMin(leadingNumber(typed.value), 31)));
            break;
        case DateToDate:
            config.setU16(valueOffset(row),
                std::uint16_t(qMin(swapDayMonth(leadingNumber(typed.value)), 1231)));
            break;
        case Tare: {
            QString text = typed.value.trimmed();
            const qsizetype dot = text.indexOf(QLatin1Char('.'));
            // The first dot is removed, so "1.250" is stored as 1250 grams; 65536 grams or more
            // are stored as 0.
            if (dot >= 0)
                text.remove(dot, 1);
            const qint64 grams = leadingNumber(text);
            config.setU16(valueOffset(row), std::uint16_t(grams >= 65536 ? 0 : grams));
            break;
        }
        }
        if (m_mode != Tare) {
            const int level = leadingNumber(typed.level);
            // With 3 Price Levels records, a typed level 4 is stored as 0.
            config.setU8(levelOffset(row), std::uint8_t(level > levels ? 0 : level));
        }
    }
}

} // namespace tillwise::options
