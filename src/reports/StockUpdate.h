#pragma once

#include "common/Result.h"
#include "reports/StoreReport.h"

#include <QByteArray>
#include <QString>

namespace tillwise::reports {

/// Subtracts the sold quantities of a store report from the stock the PC keeps in its PLU
/// file, following linked articles. In article mode (the PLU file has a code size) the
/// records in use are matched by their code; in number mode a sale's number is the PLU
/// record number. With unit sizes (option 192) a linked article's inventory amount
/// multiplies what it sold.
namespace StockUpdate {

struct Options {
    bool articleMode = false;
    bool unitSizes = false;
};

/// Applies `sales` to the PLU records held in `records` (194 bytes each).
void apply(QByteArray& records, const QList<StoreReport::Sale>& sales, Options options);
/// Applies `sales` to the PLU file at `path`, written back in place; a file read or write
/// error when it cannot be opened (the stock is then unchanged).
Status applyToFile(const QString& path, const QList<StoreReport::Sale>& sales, Options options);
/// After a reload of the PLU file at `path`: when it has as many records as the stock copy
/// at `copyPath`, every record takes its cost and stock fields back from the copy.
/// False when the sizes differ (nothing is copied) or a file cannot be read or written.
bool restoreStockFields(const QString& path, const QString& copyPath);

} // namespace StockUpdate

} // namespace tillwise::reports
