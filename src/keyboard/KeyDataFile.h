#pragma once

#include "common/Result.h"
#include "keyboard/KeyRecord.h"

#include <QString>

namespace tillwise::keyboard {

/// The editor's key font: what a default key record takes over.
struct KeyFont {
    QByteArray name = "Courier New";
    quint32 characterSet = 1;
    quint8 style = 0;
    int points = 12;
    quint32 colour = 0;
};

/// A key data file (`.V57V2`, `.V57`, `.V66`): "VKEY1.00" and 16 x 16 key records per
/// level, addressed by level, stored row (from the bottom) and column. Records stay on disk.
class KeyDataFile final {
public:
    static constexpr int HeaderSize = 9;
    static constexpr int LevelSize = 16 * 16 * KeyRecord::Size; // 41984

    KeyDataFile(QString path, int keyboardType);

    /// Creates the file when missing (level 1 with default records inside the grid, empty
    /// records elsewhere, further levels empty) and appends empty levels up to
    /// `levelCount`. A file with another header is used as it stands.
    Status prepare(int levelCount, const KeyFont& font, const QByteArray& keyCodesOfLevel1);

    /// Levels in the file: (size - 9) / 41984.
    int levelCount() const;
    /// The record at a grid place (grid row 0 = top); fails outside the type's rows.
    Result<KeyRecord> read(int level, int gridRow, int column) const;
    Status write(int level, int gridRow, int column, const KeyRecord& record);

    /// Byte offset of a record in the file.
    static qint64 offsetOf(int level, int storedRow, int column);
    /// The default record of a key with this code.
    static KeyRecord defaultRecord(int keyCode, int keyboardType, const KeyFont& font);
    static QByteArray header();

private:
    bool gridRowValid(int gridRow) const;

    QString m_path;
    int m_type = 0;
};

/// Copies `.V57` (point sizes) to `.V57V2` (packed flags); the layout bits of an
/// equal-sized old `.V57V2` are kept.
Status convertKeyDataToV2(const QString& v57Path, const QString& v57v2Path, int keyboardType);
/// Copies `.V57V2` back to `.V57`.
Status convertKeyDataToV1(const QString& v57v2Path, const QString& v57Path, int keyboardType);

} // namespace tillwise::keyboard
