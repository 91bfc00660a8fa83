#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QString>

namespace tillwise::store {
class ApplicationConfig;
}

namespace tillwise::keyboard {

/// The keyboard level files: `.V23` (levels of the standard keyboard), `.V58` (key codes
/// 129..256 per level, with large keyboards) and `.V35` (levels of the extra keyboard),
/// their default records, and the import of level 1's codes when an application loads.
namespace KeyboardLevels {

constexpr int NameSize = 26;
constexpr int LevelRecordSize = 282; ///< `.V23`: name, codes of keys 1..128
constexpr int UpperRecordSize = 256; ///< `.V58`: codes of keys 129..256
constexpr int ExtraHeadSize = 256; ///< `.V35`: system codes of keys 1..256
constexpr int ExtraRecordSize = 538; ///< `.V35`: name, codes 1..128, codes 129..256

/// Keys per packed level in record 0 of `.V23` for types 11 (40) and 17 (42); 0 otherwise.
int packedKeysPerLevel(int keyboardType);

/// One level of the standard keyboard as `.V23` keeps it.
struct Level {
    QByteArray name; ///< up to the configured name length
    QByteArray codes; ///< 256 bytes: u16 codes of keys 1..128
};

/// The default record of a keyboard level file (23, 35 or 58) for record `index`: an
/// empty name and the configuration's current key codes for the first level, empty codes
/// for the others. Empty for other files.
QByteArray defaultRecord(int fileNumber, int index, const store::ApplicationConfig& config);

/// Reads level `index` (0-based) of `.V23`.
Result<Level> readLevel(const QString& v23Path, int index);
/// Writes level `index`; for types 11 and 17 the first three levels are also packed into
/// record 0's code area. The name is cut to `nameLength` characters.
Status writeLevel(
    const QString& v23Path, int index, const Level& level, int keyboardType, int nameLength);

/// When the application has two or more levels, fills the key code table of the
/// configuration from record 0 of `.V23` (types 11 and 17: the packed codes of every level
/// one after another; other types: the 256 bytes as they stand). A missing file changes
/// nothing.
void importLevelCodes(store::ApplicationConfig& config, const QString& v23Path);

} // namespace KeyboardLevels

} // namespace tillwise::keyboard
