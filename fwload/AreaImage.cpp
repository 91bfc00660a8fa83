/*
 * Classifies 32 KB area images by size and mark. Font and logo images need either the "-" header
 * form or a little-endian CRC-32 tail computed by FirmwareCrc32, while configuration images need
 * only the "VV" pair and no mark at all.
 */
#include "AreaImage.h"

#include "FirmwareCrc32.h"

namespace fwload {

bool AreaImage::hasValidMark(const QByteArray& image)
{
    // The "-" form is tested first and skips the CRC entirely. Any image of at least 16 bytes with
    // '-' at 1, a blank at 14 and zero at 15 passes.
    if (image.size() >= 16 && image[1] == '-' && image[14] == ' ' && image[15] == '\0')
        return true;
    if (image.size() < 4)
        return false;
    // The CRC covers the bytes before the 4-byte tail, and compute drops any partial word. For
    // example, with a 10-byte body only the first 8 bytes count.
    const qsizetype body = image.size() - 4;
    const auto* tail = reinterpret_cast<const unsigned char*>(image.constData() + body);
    const uint32_t stored = uint32_t(tail[0]) | (uint32_t(tail[1]) << 8) | (uint32_t(tail[2]) << 16)
        | (uint32_t(tail[3]) << 24);
    return FirmwareCrc32::compute(image.constData(), body) == stored;
}

bool AreaImage::isFont(const QByteArray& image)
{
    return image.size() == AreaSize && hasValidMark(image);
}

bool AreaImage::isLogo(const QByteArray& image)
{
    return !image.isEmpty() && image.size() <= AreaSize && hasValidMark(image);
}

bool AreaImage::isConfig(const QByteArray& image)
{
    return image.size() <= AreaSize && image.size() >= 18 && image[16] == 'V' && image[17] == 'V';
}

} // namespace fwload
