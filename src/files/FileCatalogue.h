#pragma once

#include "store/RegisterFileTable.h"

#include <QString>

#include <optional>
#include <span>

namespace tillwise::files {

/// The catalogue of register files: the store's table of register files, with the names
/// as shown and the PC file extensions.
class FileCatalogue final {
public:
    using Keep = store::RegisterFileTable::Keep;
    using Entry = store::RegisterFileTable::Entry;

    /// The catalogue entry of file `n`; nullopt for a number that is not a register file.
    static std::optional<Entry> entry(int n);
    /// Every catalogued file, in file-number order.
    static std::span<const Entry> entries();
    /// PC record size of file `n`, 0 when the PC keeps no such file.
    static int pcRecordSize(int n);
    /// Register file number of file `n`, 0 when none.
    static int registerFile(int n);
    /// The file's name as shown: its UI text with every '&' removed.
    static QString displayName(int n);
    /// The file's extension: ".V" and the two-digit file number.
    static QString extension(int n);
};

} // namespace tillwise::files
