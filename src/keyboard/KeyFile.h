#pragma once

#include "common/Result.h"
#include "keyboard/KeyRecord.h"

#include <QByteArray>
#include <QList>

namespace tillwise::keyboard {

/// An exported keyboard (`.vkb2`, older `.vkb`): type, picture state, key and system
/// codes of key numbers 1..256, the current level's key records in grid order and,
/// optionally, its pictures.
struct KeyFile {
    static constexpr int CodesOffset = 16;
    static constexpr int SystemCodesOffset = 528;
    static constexpr int RecordsOffset = 784;

    enum PictureState { NoPictures = 0, Pictures256 = 1, Pictures64K = 2 };

    int keyboardType = 0;
    int pictureState = NoPictures;
    QByteArray keyCodes = QByteArray(512, '\0');
    QByteArray systemCodes = QByteArray(256, '\0');
    QList<KeyRecord> records; ///< grid row 0 (top) first, columns left to right
    QByteArray pictures; ///< keysPerLevel slots when pictureState is not 0

    /// Number of key records: rows x (columns + screen-area columns).
    static int recordCount(int keyboardType);
    /// Bytes of the picture part.
    static int pictureBytes(int keyboardType, int pictureState);

    QByteArray toBytes() const;
    /// Reads a file for a keyboard of `currentType` whose pictures have `currentDepth`
    /// (1 or 2 bytes per pixel). `oldFormat` (".vkb") converts point sizes to size codes
    /// on touch types. Errors: "File Read Error" for a wrong header or short file, "Wrong
    /// Keyboard Type" (code 1163) for another type or picture depth.
    static Result<KeyFile> fromBytes(const QByteArray& bytes, int currentType, int currentDepth,
        bool oldFormat, const QString& fileName);
};

} // namespace tillwise::keyboard
