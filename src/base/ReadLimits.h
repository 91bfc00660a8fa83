#pragma once

#include "base/BoundedFile.h"

namespace tillwise::base {

/// The most each kind of file from outside the program may have, far above any real file
/// of its kind: a larger file is refused, not read. One row per kind of file.
namespace ReadLimits {

inline constexpr qint64 KB = 1024;
inline constexpr qint64 MB = 1024 * KB;

/// A list of registers for `--fleet`: a few hundred lines of names and links.
inline constexpr ReadLimit FleetFile { 1 * MB, "a fleet file" };
/// A register file exported as CSV for import: at most 45 fields of 59 characters for each
/// record of the largest register file.
inline constexpr ReadLimit ExchangeCsv { 256 * MB, "a CSV import file" };
/// The texts of one text-editor mode: a line for each of at most a few hundred entries.
inline constexpr ReadLimit TextsFile { 1 * MB, "a texts file" };
/// A line file of program texts (a translation sheet): 2000 lines of at most 511 bytes.
inline constexpr ReadLimit LineFile { 16 * MB, "a line file" };
/// A report retrieved from a register, electronic journal included; also the stock lists
/// and the store report read from reports.
inline constexpr ReadLimit ReportFile { 512 * MB, "a report file" };
/// A register file of an application (the PLU file the store management keeps the stock
/// in), at most some hundred thousand records of a few hundred bytes.
inline constexpr ReadLimit RegisterFile { 256 * MB, "a register file" };
/// A language file: a header and 82000 bytes of texts.
inline constexpr ReadLimit LanguageFile { 1 * MB, "a language file" };
/// The program's help text.
inline constexpr ReadLimit HelpFile { 64 * MB, "a help file" };
/// A logo or key picture, before it is converted to the register's size.
inline constexpr ReadLimit Picture { 64 * MB, "a picture" };
/// The key pictures of a touch keyboard: a picture for every key of every level.
inline constexpr ReadLimit KeyPictures { 64 * MB, "a key pictures file" };
/// A register memory backup: the records and the register's memory image.
inline constexpr ReadLimit MemoryBackup { 256 * MB, "a memory backup" };
/// An application container (ZIP), which may unpack to no more than 256 MB.
inline constexpr ReadLimit Container { 512 * MB, "an application container" };
/// A container's lock file or its settings ("default.set"): a few short lines.
inline constexpr ReadLimit ContainerSettings { 64 * KB, "a container's settings or lock file" };
/// A keyboard file or key data file of the keyboard editor.
inline constexpr ReadLimit KeyboardFile { 16 * MB, "a keyboard file" };
/// A firmware image or font module for the updater.
inline constexpr ReadLimit FirmwareImage { 64 * MB, "a firmware image" };

} // namespace ReadLimits

} // namespace tillwise::base
