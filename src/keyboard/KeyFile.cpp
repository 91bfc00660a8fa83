/*
 * Turns an exported keyboard into bytes and back. The layout is the 9-byte magic, a type byte, a
 * picture state byte and five padding bytes, then 512 bytes of key codes and 256 of system codes.
 * After those come one record per grid cell and, when present, the picture bytes. toBytes pads or
 * cuts every part to its fixed length, so the offset constants always hold; fromBytes checks the
 * magic, the type and the picture depth before reading the parts back.
 */
#include "keyboard/KeyFile.h"

#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "keyboard/KeyboardTypes.h"

using namespace tillwise::base;

namespace tillwise::keyboard {

namespace {
const QByteArray kMagic("VKBF1.00", 9);
}

int KeyFile::recordCount(int keyboardType)
{
    const KeyboardTypes::Info& info = KeyboardTypes::keyboardTypeInfo(keyboardType);
    return info.rows * (info.columns + info.extraColumns);
}

int KeyFile::pictureBytes(int keyboardType, int pictureState)
{
    if (pictureState == NoPictures)
        return 0;
    // Pictures64K uses two bytes per pixel and Pictures256 uses one.
    const int perPixel = pictureState == Pictures64K ? 2 : 1;
    return KeyboardTypes::keyboardTypeInfo(keyboardType).keysPerLevel
        * KeyboardTypes::slotPixels(keyboardType) * perPixel;
}

QByteArray KeyFile::toBytes() const
{
    QByteArray out = kMagic;
    // The type and the picture state are each stored as a single byte.
    out.append(char(keyboardType));
    out.append(char(pictureState));
    out.append(QByteArray(5, '\0'));
    // leftJustified with truncation makes each code block exactly its size, cutting longer input.
    out.append(keyCodes.leftJustified(512, '\0', true));
    out.append(systemCodes.leftJustified(256, '\0', true));
    const int count = recordCount(keyboardType);
    for (int i = 0; i < count; ++i)
        out.append(i < records.size() ? records.at(i).bytes() : KeyRecord().bytes());
    if (pictureState != NoPictures)
        out.append(pictures.leftJustified(pictureBytes(keyboardType, pictureState), '\0', true));
    return out;
}

Result<KeyFile> KeyFile::fromBytes(const QByteArray& bytes, int currentType, int currentDepth,
    bool oldFormat, const QString& fileName)
{
    if (bytes.size() < RecordsOffset || bytes.left(9) != kMagic)
        return Error { uiCaption(TextId::FileReadError), TextId::FileReadError, ErrorKind::Format };
    KeyFile file;
    file.keyboardType = quint8(bytes.at(9));
    file.pictureState = quint8(bytes.at(10));
    // A file without pictures fits any depth; otherwise its state (1 or 2) must equal the current
    // bytes per pixel.
    const bool depthDiffers = file.pictureState != NoPictures && file.pictureState != currentDepth;
    if (file.keyboardType != currentType || depthDiffers) {
        // The message names the keyboard type the file was made for.
        const QString name = uiText(KeyboardTypes::keyboardTypeInfo(file.keyboardType).nameTextId);
        return Error { fileName + QLatin1Char('\n') + uiText(TextId::KeyboardType)
                + QStringLiteral(": ") + name,
            TextId::WrongKeyboardType, ErrorKind::Format, fileName };
    }
    file.keyCodes = bytes.mid(CodesOffset, 512);
    file.systemCodes = bytes.mid(SystemCodesOffset, 256);
    const bool touch = KeyboardTypes::isTouch(currentType);
    // Records are read using the current type's count, which the check above makes equal to the
    // file's type.
    const int count = recordCount(currentType);
    for (int i = 0; i < count; ++i) {
        KeyRecord record
            = KeyRecord::fromBytes(bytes.mid(RecordsOffset + i * KeyRecord::Size, KeyRecord::Size));
        if (oldFormat && touch)
            record.setSizeFlags(quint32(KeyRecord::sizeCodeOfPoints(int(record.sizeFlags()))));
        file.records.append(record);
    }
    if (file.pictureState != NoPictures) {
        const int at = RecordsOffset + count * KeyRecord::Size;
        file.pictures = bytes.mid(at, pictureBytes(currentType, file.pictureState));
        // A picture part that is cut short is padded with zeros to its full size.
        file.pictures
            = file.pictures.leftJustified(pictureBytes(currentType, file.pictureState), '\0');
    }
    return file;
}

} // namespace tillwise::keyboard
