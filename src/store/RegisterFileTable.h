#pragma once

#include <optional>
#include <span>

namespace tillwise::store {

/// What the program knows of each register file besides its sizing: its name, the size of
/// its PC record, the register file number used on the link, whether the file editor
/// handles it and when the PC keeps a file for it. Files without a PC record exist in
/// register memory only. One row per file, in file-number order.
namespace RegisterFileTable {

/// When the PC keeps a file beside the application.
enum class Keep {
    Never, ///< register memory only
    WithRecords, ///< whenever the configuration gives it records
    WhenCarrying, ///< Table/Room/Account Totals: only when the file carries data
    WhenNonEmpty, ///< Levels Extra Keyboard, Card Table: only when it has records
    LargeKeyboards ///< upper key codes: only with "Support Large Keyboards"
};

struct Entry {
    int number = 0;
    int nameTextId = 0; ///< UI text of the file's name
    int pcRecordSize = 0; ///< 0 = no PC file
    int registerFile = 0; ///< 0 = not sent record by record
    bool editor = false; ///< edited in the file editor
    Keep keep = Keep::Never;
};

/// The row of file `n`; nullopt for a number that is not a register file.
std::optional<Entry> entry(int n);
/// Every row, in file-number order.
std::span<const Entry> entries();
/// PC record size of file `n`, 0 when the PC keeps no such file.
int pcRecordSize(int n);

} // namespace RegisterFileTable

} // namespace tillwise::store
