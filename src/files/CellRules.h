#pragma once

#include "files/RecordContext.h"

#include <QByteArray>

namespace tillwise::store {
class ApplicationConfig;
}

namespace tillwise::files {

/// The rules a typed cell of the file editor must pass before it reaches the record: the
/// price format (decimals and separator of the configuration), the ranges checked in
/// language mode 1 and the texts that are limited in length. No widgets: the CSV and stock
/// code and the command line apply the same rules.
namespace CellRules {

/// The configuration values the rules depend on.
struct Settings {
    int priceDecimals = 2; ///< parameter 59, low three bits
    char separator = ','; ///< '.' when option 2 is set
    bool fiscalPrintLock = false; ///< Sweden, Belgium, Norway: Print1 bits 3 and 4 stay on

    static Settings fromConfig(const store::ApplicationConfig& config);
};

/// What became of a typed text.
struct Check {
    enum class Outcome {
        Accepted, ///< `text` is the cell text to show and store
        Restore, ///< the old text comes back without a message
        OutOfRange, ///< "Value must be in Range" with 1 - `maximum`
        Invalid ///< "Invalid Entry"
    };
    Outcome outcome = Outcome::Accepted;
    QByteArray text;
    qint64 maximum = 0;
};

/// Whether the column of field `code` in file `n` holds a price or cost (typed with the
/// decimal separator, stored without it).
bool isPrice(int n, int code);
/// Whether it is the balance limit of the Table, Room or Account Totals.
bool isBalanceLimit(int n, int code);
/// The most characters that may be typed into the column, 0 for no limit.
int maxLength(int n, int code, const RecordContext& context);

/// The shown form of a stored price: the digits left-padded with zeros to more than the
/// decimals and the separator put in that many places from the right.
QByteArray shownPrice(const QByteArray& digits, const Settings& settings);
/// The stored form of a shown price: the separator taken out.
QByteArray storedPrice(const QByteArray& shown, const Settings& settings);

/// Checks a text typed into the column of field `code` of file `n` whose cell showed
/// `oldText`: the language-mode-1 ranges of Departments and PLU, then the price, cost and
/// balance-limit format.
Check check(int n, int code, const QByteArray& oldText, const QByteArray& typed,
    const Settings& settings, const RecordContext& context);

} // namespace CellRules

} // namespace tillwise::files
