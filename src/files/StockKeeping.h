#pragma once

#include "files/CellRules.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace tillwise::files {

class FileEditor;

/// The PLU editor as a small stock keeper (PLU file with "Store Management"): the cost
/// column holds the piece cost, the inventory columns the stock quantity, the stock value
/// (the unit size of a linked article) and the minimum. Booking goods in and out keeps an
/// average piece cost; the inventory and order lists are written as semicolon-separated
/// files. Works on the editor's cells, so changes are saved with the editor's OK.
namespace StockKeeping {

/// Whether the editor shows the PLU file in stock mode (PLU flag bit 10).
bool stockMode(const FileEditor& editor);

/// A number as the panel reads it ("," taken as the decimal point); 0 when unreadable.
double number(const QByteArray& text);
/// Whether a stock quantity names a linked article: its text ends with "A" (or "a").
bool isLinked(const QByteArray& quantity);

enum class Colour { Normal, Red, Blue };
/// The colour of a stock quantity cell: blue for a link, red when negative or (with a
/// minimum set) at or below the minimum.
Colour colour(const QByteArray& quantity, const QByteArray& minimum);

/// A value with the price decimals and `separator`.
QByteArray formatted(double value, int decimals, char separator);

/// The stock columns of the editor (-1 where it has none).
struct Columns {
    int cost = -1;
    int quantity = -1;
    int amount = -1;
    int minimum = -1;
};
Columns columns(const FileEditor& editor);

/// Books `amount` at piece cost `pieceCost` into row r (or, with `subtract`, takes it out):
/// the average piece cost when a cost is given, the new stock and value; the row is marked.
/// False when nothing changed (a zero amount, a linked article, no stock columns).
bool book(FileEditor& editor, int r, const QByteArray& amount, const QByteArray& pieceCost,
    bool subtract);
/// Recomputes the value of row r: quantity x cost, or "1.00" for a linked article when the
/// unit size option is clear.
void updateValue(FileEditor& editor, int r, bool unitSizeOption);

/// The rows a report takes.
struct ReportChoice {
    bool range = false; ///< else all rows
    qint64 from = 0;
    qint64 to = 0;
    int department = 0; ///< position in the department list, 0 for all
    QString departmentEntry; ///< its text, for the file name
};

/// "StoreReport_" or "OrderReport_", the department entry and "_" when one is chosen, the
/// date as YYYYMMDD, "_", the time as HHMM and ".csv".
QString reportFileName(bool order, const ReportChoice& choice, const QDateTime& when);
/// The inventory list: title, date, time, captions, an empty line, the rows and the total.
QByteArray inventoryReport(
    const FileEditor& editor, const ReportChoice& choice, const QDateTime& when);
/// The order list: the rows at or below their minimum (or negative).
QByteArray orderReport(const FileEditor& editor, const ReportChoice& choice, const QDateTime& when);

/// The department list of the report choice: "ALL", then "caption=number" per department.
QStringList departmentList(const QString& applicationPath, const RecordContext& context);

} // namespace StockKeeping

} // namespace tillwise::files
