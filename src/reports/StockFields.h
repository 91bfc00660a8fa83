#pragma once

#include <QByteArray>

#include <optional>

namespace tillwise::reports {

/// The stock fields of a PLU record as store management reads and writes them: the status
/// byte (16: in use), the article code, the cost and the three signed decimals inventory
/// quantity, inventory amount (the unit size of a linked article) and minimum. A signed
/// decimal is a status byte (0x80 negative, low four bits the decimals) and 16 BCD digits,
/// least significant byte first.
namespace StockFields {

constexpr int RecordSize = 194;
constexpr int StatusOffset = 0;
constexpr int CodeOffset = 1;
constexpr int CostOffset = 161;
constexpr int CostSize = 4;
constexpr int QuantityOffset = 167;
constexpr int AmountOffset = 176;
constexpr int MinimumOffset = 185;
constexpr int DecimalSize = 9;
/// The status byte of a record in use.
constexpr unsigned char InUse = 16;

/// The value of the signed decimal at `offset`.
long double read(const QByteArray& record, int offset);
/// Writes `value` at `offset`: three decimals at most, trailing zeros dropped, the status
/// byte 0x80 for a negative value plus the number of decimals.
void write(QByteArray& record, int offset, long double value);
/// The article code (BCD, least significant byte first).
quint64 code(const QByteArray& record);
/// Whether the inventory quantity holds a link to another article: its lowest digit has
/// the bits 0x0A set.
bool isLink(const QByteArray& record);
/// The article (code or PLU number) a linked quantity names: its digits without the lowest.
quint64 linkTarget(const QByteArray& record);

} // namespace StockFields

} // namespace tillwise::reports
