#pragma once

#include <QByteArray>

namespace fwload {

/// The checks of the 32 KB font, logo and configuration images.
class AreaImage final {
public:
    static constexpr qsizetype AreaSize = 0x8000;

    /// Exactly 32768 bytes with a valid CRC tail or the "-" form.
    static bool isFont(const QByteArray& image);
    /// At most 32768 bytes with a valid CRC tail or the "-" form.
    static bool isLogo(const QByteArray& image);
    /// At most 32768 bytes with "VV" at offsets 16 and 17.
    static bool isConfig(const QByteArray& image);

    /// The CRC-32 of all but the last 4 bytes equals the last 4 bytes (little-endian),
    /// or byte 1 is "-", byte 14 a blank and byte 15 zero.
    static bool hasValidMark(const QByteArray& image);
};

} // namespace fwload
