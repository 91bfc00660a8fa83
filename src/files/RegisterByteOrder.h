#pragma once

#include "files/RecordContext.h"

#include <QByteArray>

#include <vector>

namespace tillwise::files {

/// Converts register file records between the PC byte order and the big-endian order of
/// family-1 registers by reversing the bytes of their numeric fields. The conversion is
/// its own inverse except for Macro's, whose key-code list depends on an option bit that is
/// always tested in PC byte order.
namespace RegisterByteOrder {

struct Field {
    int offset;
    int width; ///< bytes: 2 or 4
};

/// The numeric fields of a record of file `n`; `storeKeyCodes` selects the Macro's key-code
/// list. Files without numbers to convert give an empty list.
std::vector<Field> fields(int n, const RecordContext& context, bool storeKeyCodes = false);
/// A record of file `n` in PC order converted for a family-1 register.
QByteArray toRegisterOrder(int n, const QByteArray& record, const RecordContext& context);
/// A record of file `n` received from a family-1 register converted to PC order.
QByteArray fromRegisterOrder(int n, const QByteArray& record, const RecordContext& context);

} // namespace RegisterByteOrder

} // namespace tillwise::files
