#include "keyboard/KeyboardLevels.h"

#include "base/Errors.h"
#include "base/UiTextTable.h"
#include "common/AnsiText.h"
#include "store/ApplicationConfig.h"
#include "store/RegisterFileId.h"

#include <QFile>

using namespace tillwise::base;
using namespace tillwise::store;

namespace tillwise::keyboard {

namespace KeyboardLevels {
namespace {

constexpr int KeyTableOffset = 1522; // key codes of keys 1..128 in the configuration

QByteArray nameSlot(const QByteArray& name, int length)
{
    QByteArray slot = AnsiText::untilNul(name).left(qBound(0, length, NameSize - 1));
    slot.resize(NameSize, '\0');
    return slot;
}

// A file error with the path after the caption on the same line.
Error keyFileError(ErrorKind kind, const QString& path)
{
    const int captionId = fileErrorCaptionId(kind);
    return Error { uiCaption(captionId) + QStringLiteral(": ") + path, captionId, kind, path };
}

} // namespace

int packedKeysPerLevel(int keyboardType)
{
    return keyboardType == 11 ? 40 : keyboardType == 17 ? 42 : 0;
}

QByteArray defaultRecord(int fileNumber, int index, const ApplicationConfig& config)
{
    const bool first = index == 0;
    switch (fileNumber) {
    case RegisterFileId::KeyboardLevels:
        return QByteArray(NameSize, '\0')
            + (first ? config.bytes(KeyTableOffset, 256) : QByteArray(256, '\0'));
    case RegisterFileId::UpperKeyCodes:
        return first ? config.bytes(3918, 256) : QByteArray(UpperRecordSize, '\0');
    case RegisterFileId::LevelsExtraKeyboard:
        return QByteArray(ExtraRecordSize, '\0');
    default:
        return {};
    }
}

Result<Level> readLevel(const QString& v23Path, int index)
{
    QFile file(v23Path);
    if (!file.open(QIODevice::ReadOnly))
        return keyFileError(ErrorKind::FileRead, v23Path);
    if (!file.seek(qint64(index) * LevelRecordSize))
        return keyFileError(ErrorKind::FileRead, v23Path);
    const QByteArray record = file.read(LevelRecordSize);
    if (record.size() != LevelRecordSize)
        return keyFileError(ErrorKind::FileRead, v23Path);
    return Level { AnsiText::untilNul(record.left(NameSize)), record.mid(NameSize, 256) };
}

Status writeLevel(
    const QString& v23Path, int index, const Level& level, int keyboardType, int nameLength)
{
    QFile file(v23Path);
    if (!file.open(QIODevice::ReadWrite))
        return keyFileError(ErrorKind::FileCreate, v23Path);
    QByteArray codes = level.codes.left(256);
    codes.resize(256, '\0');
    const int packed = packedKeysPerLevel(keyboardType);
    // With packed levels, record 0's code area holds levels 1..3 side by side: level 1
    // writes only its own share of it.
    const QByteArray record = nameSlot(level.name, nameLength)
        + (packed > 0 && index == 0 ? codes.left(packed * 2) : codes);
    if (!file.seek(qint64(index) * LevelRecordSize) || file.write(record) != record.size())
        return keyFileError(ErrorKind::FileWrite, v23Path);
    if (packed > 0 && index > 0 && index < 3) {
        const qint64 at = NameSize + qint64(index) * packed * 2;
        if (!file.seek(at) || file.write(codes.left(packed * 2)) != packed * 2)
            return keyFileError(ErrorKind::FileWrite, v23Path);
    }
    return {};
}

void importLevelCodes(ApplicationConfig& config, const QString& v23Path)
{
    if (config.u16(3529) < 2)
        return;
    QFile file(v23Path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray record = file.read(LevelRecordSize);
    if (record.size() < LevelRecordSize)
        return;
    // Types 11 and 17 keep their first levels packed one after another in the code area;
    // either way the whole code area becomes the configuration's key table.
    config.setBytes(KeyTableOffset, record.mid(NameSize, 256));
}

} // namespace KeyboardLevels

} // namespace tillwise::keyboard
