/*
 * Parses the store report line by line: each line is cut, split by fields, checked for the reload
 * marker and, when it is a sale line, turned into a Sale through articleNumber and quantity. read
 * only puts a bounded file read in front of parse.
 */
#include "reports/StoreReport.h"

#include "base/BoundedFile.h"
#include "base/ReadLimits.h"

using namespace tillwise::base;

namespace tillwise::reports {

namespace {
constexpr int kMaxLine = 511;
constexpr int kSaleFields = 8;
constexpr int kReloadFields = 6;
constexpr int kNumberField = 4; // field 5
constexpr int kQuantityField = 7; // field 8

std::optional<qint64> articleNumber(const QByteArray& text)
{
    // At most 18 digits, so toLongLong cannot overflow qint64.
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    return text.toLongLong();
}
} // namespace

QList<QByteArray> StoreReport::fields(const QByteArray& line)
{
    QList<QByteArray> out;
    QByteArray current;
    bool quoted = false;
    for (const char c : line) {
        if (c == '"')
            quoted = !quoted;
        if (c == ';' && !quoted) {
            out << current;
            current.clear();
        } else {
            current += c;
        }
    }
    // The last field is always added: "a;b;" gives three fields, an empty line one empty field.
    out << current;
    return out;
}

long double StoreReport::quantity(const QByteArray& text, bool decimalPoint)
{
    QByteArray number;
    for (const char c : text) {
        // Example with "," as decimal point: "1.234,50" keeps "1234" and "50" and becomes
        // "1234.50".
        if ((c >= '0' && c <= '9') || c == '-')
            number += c;
        else if (c == (decimalPoint ? '.' : ','))
            number += '.';
    }
    if (number.isEmpty())
        return 0;
    bool ok = false;
    const double value = number.toDouble(&ok);
    // A text that still does not parse, such as one with "-" in the middle, counts as 0.
    return ok ? value : 0;
}

StoreReport StoreReport::parse(const QByteArray& bytes, bool decimalPoint)
{
    StoreReport report;
    for (QByteArray line : bytes.split('\n')) {
        line.truncate(kMaxLine);
        if (line.endsWith('\r'))
            line.chop(1);
        const QList<QByteArray> f = fields(line);
        // The fields must match exactly, so a quoted "0" does not count.
        if (f.size() >= kReloadFields && f.at(0) == "0" && f.at(1) == "0" && f.at(2) == "0"
            && f.at(3) == "0" && f.at(4) == "10")
            report.reload = true;
        // Lines with fewer than eight fields are ignored even when they start with "2".
        if (f.size() >= kSaleFields && f.at(0) == "2")
            report.sales.append({ articleNumber(f.at(kNumberField)),
                quantity(f.at(kQuantityField), decimalPoint) });
    }
    return report;
}

StoreReport StoreReport::read(const QString& path, bool decimalPoint)
{
    const Result<QByteArray> bytes = BoundedFile::readAll(path, ReadLimits::ReportFile);
    if (!bytes) {
        StoreReport report;
        report.reload = true;
        return report;
    }
    return parse(*bytes, decimalPoint);
}

} // namespace tillwise::reports
