#pragma once

#include "files/RecordContext.h"

#include <vector>

namespace tillwise::files {

/// The columns the file editor shows for a register file, in order after the record-number
/// column, as the configuration selects them.
namespace FileColumns {

struct Column {
    int code = 0;
    int index = 0; ///< text line (1..) of repeated Caption columns, else 0

    bool operator==(const Column&) const = default;
};

std::vector<Column> columns(int n, const RecordContext& context);

} // namespace FileColumns

} // namespace tillwise::files
