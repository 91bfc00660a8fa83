#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace tillwise::keyboard {

/// The key bitmap file (`.V65`) held whole in memory: one slot per key and level, pixels
/// as RGB565 or as 3-3-2 palette indexes.
class KeyPictures final {
public:
    KeyPictures(int keyboardType, bool sixteenBit);

    /// Reads the file; a missing or short file gives a zero-filled buffer of at least the
    /// minimum size for `levelCount` levels.
    void load(const QString& path, int levelCount);
    Status save(const QString& path) const;

    int type() const { return m_type; }
    bool sixteenBit() const { return m_sixteenBit; }
    int slotBytes() const;
    const QByteArray& bytes() const { return m_bytes; }
    /// Replaces the whole buffer (a key file's pictures put in place).
    void setBytes(const QByteArray& bytes) { m_bytes = bytes; }
    /// Grows the buffer (zero-filled) to hold `levelCount` levels.
    void reserveLevels(int levelCount);

    /// The picture of a slot at the size of its column; a null image for a slot beyond
    /// the buffer.
    QImage picture(int slot, int column) const;
    /// Stores a picture (scaled to the column's picture size when it differs) in a slot;
    /// false for a slot that cannot be held.
    bool setPicture(int slot, int column, const QImage& picture);

    /// Another keyboard type: the buffer keeps its content up to the new minimum size.
    void changeType(int keyboardType, int levelCount);
    /// Converts every slot to the other pixel size.
    void convertDepth(bool sixteenBit);

    /// Bytes a buffer for `levelCount` levels holds at least.
    static qint64 minimumSize(int keyboardType, bool sixteenBit, int levelCount);

private:
    int m_type = 0;
    bool m_sixteenBit = false;
    QByteArray m_bytes;
};

} // namespace tillwise::keyboard
