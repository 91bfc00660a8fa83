#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace tillwise::reports {

/// The store report as store management reads it: whether the register asks for its PLU
/// file to be reloaded first (a line beginning "0;0;0;0;10;"), and the sale lines (first
/// field "2") with the article number in field 5 and the quantity sold in field 8.
struct StoreReport {
    struct Sale {
        /// The PLU number or article code; none when the field holds anything but digits.
        std::optional<qint64> number;
        long double quantity = 0;
    };

    bool reload = false;
    QList<Sale> sales;

    /// Reads the report at `path`; `decimalPoint` is option 2 ("." is the decimal point,
    /// else ","). A report that cannot be opened asks for a reload and sold nothing.
    static StoreReport read(const QString& path, bool decimalPoint);
    /// The same from the report's bytes.
    static StoreReport parse(const QByteArray& bytes, bool decimalPoint);
    /// The fields of a line, split at ";" outside double quotes; the quotes stay.
    static QList<QByteArray> fields(const QByteArray& line);
    /// A quantity field: digits and "-" are kept, the decimal point is "." with
    /// `decimalPoint` (and "," is dropped), else "," (and "." is dropped); empty is 0.
    static long double quantity(const QByteArray& text, bool decimalPoint);
};

} // namespace tillwise::reports
