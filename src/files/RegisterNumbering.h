#pragma once

#include <optional>

namespace tillwise::files {

/// The register-wide numbering of records used by the update file and the transfers: the
/// register file number plus the record number, and the mapping of such a number back to
/// the file it belongs to.
namespace RegisterNumbering {

/// Register file number of file `n` plus record `record` (257 = Total Sales record 1);
/// nullopt for a file without a register file number.
std::optional<int> number(int fileNumber, int record);
/// The file a register-wide number (or a single register file number such as 249) belongs
/// to; nullopt when it names no file.
std::optional<int> fileOf(int number);
/// The record a register-wide number names (number minus the file's register number);
/// nullopt when the number names no file.
std::optional<int> recordOf(int number);
/// Files whose change entries use the pair form "F,r" because F + r would collide.
bool usesPairForm(int fileNumber);

} // namespace RegisterNumbering

} // namespace tillwise::files
