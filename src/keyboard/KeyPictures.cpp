/*
 * Holds a key picture file in memory as a flat run of fixed-size slots. Each slot is one picture,
 * stored either as 1-byte 3-3-2 palette indexes or as 2-byte little-endian RGB565 values. load
 * reads the whole file and pads it to the size the type and level count need; picture and
 * setPicture convert one slot to and from a QImage; save writes the whole buffer back.
 * convertDepth and changeType rewrite the buffer, and the two lookup tables make depth conversion
 * a single table read per pixel.
 */
#include "keyboard/KeyPictures.h"

#include "base/BoundedFile.h"
#include "base/Errors.h"
#include "base/ReadLimits.h"
#include "base/UiTextTable.h"
#include "keyboard/KeyColors.h"
#include "keyboard/KeyboardTypes.h"

#include <QFile>
#include <QSaveFile>

#include <array>

namespace tillwise::keyboard {

namespace {

// Pixel conversions between the two depths, worked out once: a picture file holds millions
// of pixels, but only 256 colours on one side and 65536 on the other.
const std::array<quint16, 256>& rgb565From332()
{
    // Built on the first call and kept for the rest of the program's run.
    static const auto table = [] {
        std::array<quint16, 256> t {};
        for (int i = 0; i < 256; ++i)
            t[std::size_t(i)] = KeyColors::pixelToRgb565(KeyColors::palette332(i));
        return t;
    }();
    return table;
}

const std::array<uchar, 65536>& nearest332FromRgb565()
{
    static const auto table = [] {
        std::array<uchar, 65536> t {};
        // Each of the 65536 values is read back without rounding and snapped to its nearest
        // palette entry.
        for (int v = 0; v < 65536; ++v)
            t[std::size_t(v)]
                = uchar(KeyColors::nearest332(KeyColors::pixelFromRgb565(quint16(v))));
        return t;
    }();
    return table;
}

} // namespace

KeyPictures::KeyPictures(int keyboardType, bool sixteenBit)
    : m_type(KeyboardTypes::normalisedType(keyboardType))
    , m_sixteenBit(sixteenBit)
{
}

int KeyPictures::slotBytes() const
{
    return KeyboardTypes::slotPixels(m_type) * (m_sixteenBit ? 2 : 1);
}

qint64 KeyPictures::minimumSize(int keyboardType, bool sixteenBit, int levelCount)
{
    const KeyboardTypes::Info& info = KeyboardTypes::keyboardTypeInfo(keyboardType);
    // Reserves slots for every cell of one level, times levelCount + 1; a level count below 1
    // counts as 1, so levelCount 3 reserves four sets of slots.
    return qint64(KeyboardTypes::slotPixels(keyboardType)) * (sixteenBit ? 2 : 1)
        * (info.columns + info.extraColumns) * info.rows * (qMax(levelCount, 1) + 1);
}

void KeyPictures::reserveLevels(int levelCount)
{
    const qint64 minimum = minimumSize(m_type, m_sixteenBit, levelCount);
    // Only grows the buffer; existing bytes beyond the minimum are kept.
    if (m_bytes.size() < minimum)
        m_bytes.resize(minimum, '\0');
}

void KeyPictures::load(const QString& path, int levelCount)
{
    Result<QByteArray> bytes = base::BoundedFile::readAll(path, base::ReadLimits::KeyPictures);
    // A missing or unreadable file gives an empty buffer, which reserveLevels then fills with zero
    // pixels; no error is reported.
    m_bytes = bytes ? std::move(bytes).value() : QByteArray();
    reserveLevels(levelCount);
}

Status KeyPictures::save(const QString& path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Error { base::uiCaption(base::fileErrorCaptionId(ErrorKind::FileCreate)), 0,
            ErrorKind::FileCreate, path };
    file.write(m_bytes);
    if (!file.commit())
        return Error { base::uiCaption(base::fileErrorCaptionId(ErrorKind::FileWrite)), 0,
            ErrorKind::FileWrite, path };
    return {};
}

QImage KeyPictures::picture(int slot, int column) const
{
    const KeyboardTypes::PictureSize size = KeyboardTypes::pictureSize(m_type, column);
    const qint64 start = qint64(slot) * slotBytes();
    // A slot outside the buffer gives a null image.
    if (slot < 0 || start + slotBytes() > m_bytes.size())
        return {};
    QImage image(size.width, size.height, QImage::Format_RGB32);
    // Only the smaller of the picture area and the slot is read; any pixels past that stay white.
    const int pixels = qMin(size.width * size.height, KeyboardTypes::slotPixels(m_type));
    const uchar* data = reinterpret_cast<const uchar*>(m_bytes.constData()) + start;
    image.fill(Qt::white);
    for (int i = 0; i < pixels; ++i) {
        // Sixteen-bit pixels are two bytes, low byte first.
        const QColor colour = m_sixteenBit
            ? KeyColors::pixelFromRgb565(quint16(data[2 * i] | (data[2 * i + 1] << 8)))
            : KeyColors::palette332(data[i]);
        // Pixels run row by row: with a width of 69, pixel 70 lands at column 1, row 1.
        image.setPixel(i % size.width, i / size.width, colour.rgb());
    }
    return image;
}

bool KeyPictures::setPicture(int slot, int column, const QImage& picture)
{
    const KeyboardTypes::PictureSize size = KeyboardTypes::pictureSize(m_type, column);
    const qint64 start = qint64(slot) * slotBytes();
    if (slot < 0 || picture.isNull())
        return false;
    // Writing past the end grows the buffer with zeros up to and including this slot.
    if (start + slotBytes() > m_bytes.size())
        m_bytes.resize(start + slotBytes(), '\0');
    // Other sizes are stretched to the picture size without keeping their aspect ratio.
    const QImage image = picture.size() == QSize(size.width, size.height)
        ? picture
        : picture.scaled(size.width, size.height);
    // Slot bytes past the picture area are left as they were.
    const int pixels = qMin(size.width * size.height, KeyboardTypes::slotPixels(m_type));
    char* data = m_bytes.data() + start;
    for (int i = 0; i < pixels; ++i) {
        const QColor colour = image.pixelColor(i % size.width, i / size.width);
        if (m_sixteenBit) {
            const quint16 value = KeyColors::pixelToRgb565(colour);
            data[2 * i] = char(value & 0xFF);
            data[2 * i + 1] = char(value >> 8);
        } else {
            // Eight-bit pixels take the nearest 3-3-2 entry, so most colours are only
            // approximated.
            data[i] = char(KeyColors::nearest332(colour));
        }
    }
    return true;
}

void KeyPictures::changeType(int keyboardType, int levelCount)
{
    m_type = KeyboardTypes::normalisedType(keyboardType);
    const qint64 minimum = minimumSize(m_type, m_sixteenBit, levelCount);
    // Resizes to exactly the new minimum, which can drop slots past it as well as add zeroed ones.
    m_bytes.resize(minimum, '\0');
}

void KeyPictures::convertDepth(bool sixteenBit)
{
    if (sixteenBit == m_sixteenBit)
        return;
    const int pixelsPerSlot = KeyboardTypes::slotPixels(m_type);
    const int oldSlotBytes = slotBytes();
    // Integer division drops any trailing partial slot.
    const qint64 slotCount = m_bytes.size() / oldSlotBytes;
    QByteArray converted(slotCount * pixelsPerSlot * (sixteenBit ? 2 : 1), '\0');
    const uchar* from = reinterpret_cast<const uchar*>(m_bytes.constData());
    char* to = converted.data();
    const auto& toSixteen = rgb565From332();
    const auto& toEight = nearest332FromRgb565();
    for (qint64 slot = 0; slot < slotCount; ++slot) {
        // Each slot is converted over its picture area, never more than the slot holds.
        const int pixels = qMin(slot < 16 ? 69 * 53 : 91 * 53, pixelsPerSlot);
        const uchar* source = from + slot * oldSlotBytes;
        char* target = to + slot * pixelsPerSlot * (sixteenBit ? 2 : 1);
        for (int i = 0; i < pixels; ++i) {
            if (sixteenBit) {
                const quint16 value = toSixteen[source[i]];
                target[2 * i] = char(value & 0xFF);
                target[2 * i + 1] = char(value >> 8);
            } else {
                const quint16 value = quint16(source[2 * i] | (source[2 * i + 1] << 8));
                target[i] = char(toEight[value]);
            }
        }
    }
    // The depth flag changes only after the buffer is replaced, since slotBytes above depends on
    // it.
    m_bytes = converted;
    m_sixteenBit = sixteenBit;
}

} // namespace tillwise::keyboard
