/*
 * Keeps key records in a flat file: a 9-byte header, then, for each level, a 16 x 16 block of
 * fixed-size records whose rows are stored from the bottom of the keyboard. offsetOf turns level,
 * stored row and column into a byte position. read and write take a grid row counted from the top,
 * flip it, and open the file afresh on each call. prepare creates a missing file or appends empty
 * levels to an existing one. The two convert functions pass a whole file through copyRecords,
 * rewriting the size flags of each record for touch types.
 */
#include "keyboard/KeyDataFile.h"

#include "base/BoundedFile.h"
#include "base/Errors.h"
#include "base/ReadLimits.h"
#include "base/UiTextTable.h"
#include "keyboard/KeyCodes.h"
#include "keyboard/KeyboardTypes.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace tillwise::base;

namespace tillwise::keyboard {

namespace {

// A file error with the path after the caption on the same line.
Error keyFileError(ErrorKind kind, const QString& path)
{
    const int captionId = fileErrorCaptionId(kind);
    // The message shows the caption followed by the path; the caption id, kind and path are also
    // kept as separate fields.
    return Error { uiCaption(captionId) + QStringLiteral(": ") + path, captionId, kind, path };
}

quint16 codeOfKey(const QByteArray& codes, int keyIndex)
{
    // Key codes are two bytes each, low byte first; the bytes 0x10, 0x27 give 0x2710.
    const int at = keyIndex * 2;
    // A negative index, or one whose second byte lies past the end, gives code 0.
    if (keyIndex < 0 || at + 1 >= codes.size())
        return 0;
    return quint16(quint8(codes.at(at)) | (quint8(codes.at(at + 1)) << 8));
}

} // namespace

KeyDataFile::KeyDataFile(QString path, int keyboardType)
    : m_path(std::move(path))
    , m_type(keyboardType)
{
}

QByteArray KeyDataFile::header()
{
    // Eight characters plus the terminating NUL, matching the HeaderSize of 9.
    return QByteArray("VKEY1.00", 9);
}

qint64 KeyDataFile::offsetOf(int level, int storedRow, int column)
{
    // Level 1, stored row 2, column 3 gives 9 + 41984 + 2 * 16 * 164 + 3 * 164 = 47733.
    return HeaderSize + qint64(level) * LevelSize + qint64(storedRow) * 16 * KeyRecord::Size
        + qint64(column) * KeyRecord::Size;
}

KeyRecord KeyDataFile::defaultRecord(int keyCode, int keyboardType, const KeyFont& font)
{
    KeyRecord record;
    record.setBackground(KeyCodes::defaultBackground(keyCode, keyboardType));
    record.setCharacterSet(font.characterSet);
    record.setFontStyle(font.style);
    record.setFontName(font.name);
    if (KeyboardTypes::isTouch(keyboardType)) {
        record.setTextColour(0);
        record.setSizeFlags(quint32(KeyRecord::sizeCodeOfPoints(font.points)));
    } else {
        record.setTextColour(font.colour);
        record.setSizeFlags(quint32(font.points));
    }
    return record;
}

int KeyDataFile::levelCount() const
{
    // A missing file has size 0 and so no levels; a partial level at the end is not counted.
    const qint64 size = QFileInfo(m_path).size();
    return size < HeaderSize ? 0 : int((size - HeaderSize) / LevelSize);
}

Status KeyDataFile::prepare(int levelCount, const KeyFont& font, const QByteArray& keyCodesOfLevel1)
{
    QFile file(m_path);
    if (!file.exists()) {
        const KeyboardTypes::Info& info = KeyboardTypes::keyboardTypeInfo(m_type);
        // Places outside the type's rows and columns stay as zero-filled records.
        QByteArray level(LevelSize, '\0');
        for (int row = 0; row < 16; ++row) {
            for (int column = 0; column < 16; ++column) {
                if (row >= info.rows || column >= info.columns + info.extraColumns)
                    continue;
                const auto index = KeyboardTypes::keyIndexAt(m_type, { row, column });
                // Places with no key index get the defaults of code 0.
                const int code = index ? codeOfKey(keyCodesOfLevel1, *index) : 0;
                const KeyRecord record = defaultRecord(code, m_type, font);
                // offsetOf counts the header, which this in-memory level does not contain, hence
                // the subtraction.
                level.replace(
                    int(offsetOf(0, row, column) - HeaderSize), KeyRecord::Size, record.bytes());
            }
        }
        // The file appears only after commit succeeds, so a failed write leaves no partial file
        // behind.
        QSaveFile out(m_path);
        if (!out.open(QIODevice::WriteOnly))
            return keyFileError(ErrorKind::FileCreate, m_path);
        out.write(header());
        out.write(level);
        // Level 1 is always written, even when levelCount is 0 or 1; only the later levels are
        // empty.
        for (int l = 1; l < levelCount; ++l)
            out.write(QByteArray(LevelSize, '\0'));
        if (!out.commit())
            return keyFileError(ErrorKind::FileWrite, m_path);
        return {};
    }
    if (!file.open(QIODevice::ReadWrite))
        return keyFileError(ErrorKind::FileCreate, m_path);
    // A file with another header, or one too short to hold a header, is reported as success and
    // left untouched.
    if (file.read(HeaderSize) != header())
        return {}; // used as it stands
    const int present = this->levelCount();
    if (present < levelCount) {
        // Empty levels are appended after the last whole level, so any bytes of a partial level at
        // the end are overwritten.
        file.seek(HeaderSize + qint64(present) * LevelSize);
        for (int l = present; l < levelCount; ++l) {
            if (file.write(QByteArray(LevelSize, '\0')) != LevelSize)
                return keyFileError(ErrorKind::FileWrite, m_path);
        }
    }
    return {};
}

bool KeyDataFile::gridRowValid(int gridRow) const
{
    return gridRow >= 0 && gridRow < KeyboardTypes::keyboardTypeInfo(m_type).rows;
}

Result<KeyRecord> KeyDataFile::read(int level, int gridRow, int column) const
{
    if (!gridRowValid(gridRow) || column < 0 || column >= 16 || level < 0)
        return Error { QStringLiteral("key outside the keyboard"), 0, ErrorKind::Other };
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return keyFileError(ErrorKind::FileRead, m_path);
    // Grid row 0 is the top, but the file stores the bottom row first: with 8 rows, grid row 0 is
    // stored row 7.
    const int storedRow = KeyboardTypes::keyboardTypeInfo(m_type).rows - 1 - gridRow;
    file.seek(offsetOf(level, storedRow, column));
    return KeyRecord::fromBytes(file.read(KeyRecord::Size));
}

Status KeyDataFile::write(int level, int gridRow, int column, const KeyRecord& record)
{
    if (!gridRowValid(gridRow) || column < 0 || column >= 16 || level < 0)
        return Error { QStringLiteral("key outside the keyboard"), 0, ErrorKind::Other };
    QFile file(m_path);
    // ReadWrite creates the file if it does not exist.
    if (!file.open(QIODevice::ReadWrite))
        return keyFileError(ErrorKind::FileCreate, m_path);
    const int storedRow = KeyboardTypes::keyboardTypeInfo(m_type).rows - 1 - gridRow;
    if (!file.seek(offsetOf(level, storedRow, column))
        || file.write(record.bytes()) != KeyRecord::Size)
        return keyFileError(ErrorKind::FileWrite, m_path);
    return {};
}

namespace {

/// Copies a key data file record by record through `convert`, replacing the target.
template <typename Convert>
Status copyRecords(const QString& from, const QString& to, Convert convert)
{
    // The whole source is read at once, capped by the keyboard file read limit.
    const Result<QByteArray> read
        = base::BoundedFile::readAll(from, base::ReadLimits::KeyboardFile);
    if (!read)
        return read.error().kind == ErrorKind::FileRead ? keyFileError(ErrorKind::FileRead, from)
                                                        : read.error();
    const QByteArray& source = *read;
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly))
        return keyFileError(ErrorKind::FileCreate, to);
    // Starting from a copy keeps the header, and any trailing bytes shorter than a record, as they
    // were.
    QByteArray target = source;
    for (qint64 at = KeyDataFile::HeaderSize; at + KeyRecord::Size <= source.size();
         at += KeyRecord::Size) {
        // The offset is passed on so a converter can find the record at the same place in another
        // file.
        const KeyRecord converted
            = convert(KeyRecord::fromBytes(source.mid(at, KeyRecord::Size)), at);
        target.replace(at, KeyRecord::Size, converted.bytes());
    }
    out.write(target);
    if (!out.commit())
        return keyFileError(ErrorKind::FileWrite, to);
    return {};
}

} // namespace

Status convertKeyDataToV2(const QString& v57Path, const QString& v57v2Path, int keyboardType)
{
    const bool touch = KeyboardTypes::isTouch(keyboardType);
    QByteArray old;
    QFile existing(v57v2Path);
    if (existing.exists()) {
        // An old target of another size cannot line up with the source record by record, so it is
        // deleted; one of equal size is read so its layout bits can be kept.
        if (existing.size() != QFileInfo(v57Path).size())
            existing.remove();
        else if (Result<QByteArray> read
            = base::BoundedFile::readAll(v57v2Path, base::ReadLimits::KeyboardFile))
            old = std::move(read).value();
    }
    return copyRecords(v57Path, v57v2Path, [&](KeyRecord record, qint64 at) {
        if (touch) {
            // On touch types the record's point size becomes a size code; other types copy their
            // records unchanged.
            quint32 flags = quint32(KeyRecord::sizeCodeOfPoints(int(record.sizeFlags())));
            if (!old.isEmpty())
                flags |= KeyRecord::fromBytes(old.mid(at, KeyRecord::Size)).sizeFlags() & 0xFC;
            record.setSizeFlags(flags);
        }
        return record;
    });
}

Status convertKeyDataToV1(const QString& v57v2Path, const QString& v57Path, int keyboardType)
{
    const bool touch = KeyboardTypes::isTouch(keyboardType);
    // A target of another size is removed first; copyRecords replaces the target in either case.
    if (QFile::exists(v57Path) && QFileInfo(v57Path).size() != QFileInfo(v57v2Path).size())
        QFile::remove(v57Path);
    return copyRecords(v57v2Path, v57Path, [&](KeyRecord record, qint64) {
        // Flag bit 0x80 carries the picture mark over into the display kind.
        if (record.sizeFlags() & 0x80)
            record.setDisplayKind(record.displayKind() | KeyRecord::Picture);
        if (touch)
            record.setSizeFlags(quint32(KeyRecord::pointsOfSizeCode(record.sizeCode())));
        return record;
    });
}

} // namespace tillwise::keyboard
