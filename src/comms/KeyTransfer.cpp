/*
 * Sends or receives the key records of a touch keyboard, and the key pictures flagged in them,
 * over the job's link. transfer picks the keys for a mode, opens the local key data file
 * (converting from the older format when needed) and moves each key with transferKey, which queues
 * the keys whose record carries the picture flag. transferPictures then moves those pictures in
 * fixed-size chunks between the link and the picture file. The keyboard type, level count and keys
 * per level are set at the start of transfer and read by the other methods, so they rely on
 * transfer running first. Failures are recorded on the job with fail(), and the steps check
 * failed() before going on.
 */
#include "comms/KeyTransfer.h"

#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "common/AnsiText.h"
#include "comms/BlockTransfer.h"
#include "comms/JobContext.h"
#include "comms/LinkFileNumbers.h"
#include "keyboard/KeyCodes.h"
#include "keyboard/KeyDataFile.h"
#include "keyboard/KeyboardLevels.h"
#include "keyboard/KeyboardTypes.h"
#include "keyboard/RegisterKeyRecord.h"
#include "store/ApplicationConfig.h"
#include "store/RegisterFileId.h"

using namespace tillwise::base;
using namespace tillwise::store;
using namespace tillwise::keyboard;

namespace tillwise::comms {

namespace {

// Pictures move in blocks of this many bytes; the last block of a slot may be shorter.
constexpr int PictureChunk = 256;
// Only pictures of keys on the first eight levels are queued.
constexpr int MaxNotedLevels = 8;
constexpr int ColourPicturesBit = 0x20;
constexpr int LocalReadFailed = 1;
constexpr int ReceiveFailed = 4;

} // namespace

// Any type not listed gets 56 keys per level.
int KeyTransfer::keysPerLevel(int keyboardType)
{
    switch (keyboardType) {
    case 9:
        return 79;
    case 10:
        return 94;
    case 14:
    case 15:
        return 76;
    case 16:
        return 101;
    case 18:
        return 48;
    case 19:
        return 64;
    default:
        return 56;
    }
}

// Example: type 16 with colour pictures gives 4368 * 2 = 8736 bytes per key slot.
int KeyTransfer::slotBytes(int keyboardType, bool colourPictures)
{
    const int bytes = keyboardType == 9 ? 3408 : keyboardType == 16 ? 4368 : 4823;
    return colourPictures ? bytes * 2 : bytes;
}

bool KeyTransfer::colourPictures() const
{
    return m_job.config().u8(ApplicationConfig::GeneralFlagsOffset) & ColourPicturesBit;
}

// Backup jobs use the .vb0 file as it is. Otherwise the .V57V2 sibling is the file read and
// written. When sending and only a .V57 exists, it is converted first; a failed conversion fails
// the job, yet the path is still returned.
QString KeyTransfer::keyDataPath()
{
    if (m_job.backupKeyFiles())
        return BlockTransfer::sibling(m_job.applicationPath(), QStringLiteral(".vb0"));
    const QString v2 = BlockTransfer::sibling(m_job.applicationPath(), QStringLiteral(".V57V2"));
    const QString v1 = BlockTransfer::sibling(m_job.applicationPath(), QStringLiteral(".V57"));
    // Without the converted copy the keys would silently stay behind.
    if (m_job.sending() && !QFile::exists(v2) && QFile::exists(v1)
        && !convertKeyDataToV2(v1, v2, m_type))
        m_job.fail(LocalReadFailed);
    return v2;
}

QString KeyTransfer::picturePath() const
{
    return BlockTransfer::sibling(m_job.applicationPath(),
        m_job.backupKeyFiles() ? QStringLiteral(".vb1") : QStringLiteral(".V65"));
}

// Level 1, and keys beyond 128, use the configuration's key codes. Other levels read the .V23 file
// once and cache its codes until another level is asked for; a missing or short level falls back
// to the configuration. Codes are two bytes, low byte first: key 3 reads bytes 4 and 5.
int KeyTransfer::keyCode(int level, int keyNumber)
{
    const ApplicationConfig& config = m_job.config();
    if (level <= 1 || keyNumber > 128)
        return config.keyCode(keyNumber);
    if (m_levelCodesOf != level) {
        m_levelCodesOf = level;
        auto read = KeyboardLevels::readLevel(
            BlockTransfer::sibling(m_job.applicationPath(), QStringLiteral(".V23")), level - 1);
        m_levelCodes = read ? read->codes : QByteArray();
    }
    const int at = (keyNumber - 1) * 2;
    if (at + 1 >= m_levelCodes.size())
        return config.keyCode(keyNumber);
    return quint8(m_levelCodes.at(at)) | (quint8(m_levelCodes.at(at + 1)) << 8);
}

// key.index is 0-based, while key numbers on the link are 1-based. The record's place in the local
// file comes from the key's row and column for the keyboard type; a key without a position gets
// offset -1.
bool KeyTransfer::transferKey(QFile& file, const Key& key)
{
    const int keyNumber = key.index + 1;
    const auto position = KeyboardTypes::positionOfKey(m_type, key.index);
    const qint64 offset = position
        ? KeyDataFile::offsetOf(key.level - 1, position->rowFromBottom, position->column)
        : -1;
    RegisterKeyRecord wire;
    if (m_job.sending()) {
        if (offset < 0 || !file.seek(offset)) {
            m_job.fail(LocalReadFailed);
            return false;
        }
        const QByteArray bytes = file.read(KeyRecord::Size);
        if (bytes.size() != KeyRecord::Size) {
            m_job.fail(LocalReadFailed);
            return false;
        }
        const KeyRecord record = KeyRecord::fromBytes(bytes);
        // A key without user text sends the default text of its key code as its single line.
        const QList<QByteArray> lines = record.displayKind() == KeyRecord::UserText
            ? record.lines()
            : QList<QByteArray> { AnsiText::encode(
                KeyCodes::defaultKeyText(keyCode(key.level, keyNumber))) };
        wire = registerKeyRecordFromKeyRecord(record, m_type, keyNumber, lines);
        m_job.transact(
            LinkRequest::writeBlock(LinkFileNumber::Keys, keyNumber, key.level, wire.bytes()));
    } else {
        const QByteArray reply
            = m_job.transact(LinkRequest::readBlock(LinkFileNumber::Keys, keyNumber, key.level));
        if (m_job.failed())
            return false;
        // The key record follows the reply header.
        wire = RegisterKeyRecord::fromBytes(
            reply.mid(BlockTransfer::ReplyHeaderSize, RegisterKeyRecord::Size));
        const KeyRecord record = keyRecordFromRegisterKeyRecord(wire, m_type, keyNumber, false);
        // The offset is checked only after the read, so a key without a position is still fetched
        // before the job fails.
        if (offset < 0 || !file.seek(offset) || file.write(record.bytes()) != KeyRecord::Size) {
            m_job.fail(ReceiveFailed);
            return false;
        }
    }
    if (m_job.failed())
        return false;
    // Bit 0x80 of the record's flags marks a picture. On receive it is the register's flag; on
    // send it is the flag of the record built from the local file.
    if ((wire.flags() & 0x80) && key.level <= MaxNotedLevels)
        m_pictures.push_back(key);
    return true;
}

// Returns 0 on failure or when there is nothing to do (not a touch keyboard, no key data to send,
// or OneKey with n below 1). It returns 1 when keys were moved and 3 when pictures were moved as
// well. For EndMarkers, n is a bit mask: bit 0 ends the key file and bit 1 the picture file.
int KeyTransfer::transfer(Mode mode, int n)
{
    if (m_job.failed())
        return 0;
    m_type = KeyboardTypes::normalisedType(m_job.config().keyboardType());
    if (!KeyboardTypes::isTouch(m_type))
        return 0;
    m_keysPerLevel = keysPerLevel(m_type);
    // At least one level, even when the configuration counts none.
    m_levels = qMax(1, m_job.config().records(RegisterFileId::KeyboardLevels));
    const bool sending = m_job.sending();

    if (mode == Mode::EndMarkers) {
        if (n & 1)
            m_job.transact(LinkRequest::endMarker(LinkFileNumber::Keys));
        if (n & 2)
            m_job.transact(LinkRequest::endMarker(pictureFile()));
        return m_job.failed() ? 0 : 1;
    }

    std::vector<Key> keys;
    if (mode == Mode::OneKey) {
        if (n < 1)
            return 0;
        // Example: with 56 keys per level, key 60 is level 2, index 3.
        keys.push_back({ (n - 1) / m_keysPerLevel + 1, (n - 1) % m_keysPerLevel });
    } else {
        const int first = mode == Mode::OneLevel ? n : 1;
        const int last = mode == Mode::OneLevel ? n : m_levels;
        for (int level = qMax(1, first); level <= last; ++level)
            for (int index = 0; index < m_keysPerLevel; ++index)
                keys.push_back({ level, index });
    }

    const QString path = keyDataPath();
    if (m_job.failed())
        return 0;
    QFile file(path);
    if (sending) {
        if (!file.open(QIODevice::ReadOnly))
            return 0; // an application without key data: nothing to send
    } else {
        // Receiving truncates the key file and fills it with the header and zeroed levels, so each
        // key can be written at its own offset.
        const QByteArray empty(qsizetype(m_levels) * KeyDataFile::LevelSize, '\0');
        if (!file.open(QIODevice::ReadWrite | QIODevice::Truncate)
            || file.write(KeyDataFile::header()) != KeyDataFile::HeaderSize
            || file.write(empty) != empty.size()) {
            m_job.fail(ReceiveFailed);
            return 0;
        }
    }
    m_job.showItem(64, uiCaption(TextId::Keyboard), qint64(keys.size()));
    for (const Key& key : keys) {
        // The first key that fails stops the loop; the file is still closed below.
        if (!transferKey(file, key))
            break;
    }
    file.close();
    // Outside backups, received V2 data is converted back into the .V57 file.
    if (!sending && !m_job.backupKeyFiles() && !m_job.failed()
        && !convertKeyDataToV1(
            path, BlockTransfer::sibling(m_job.applicationPath(), QStringLiteral(".V57")), m_type))
        m_job.fail(ReceiveFailed);
    if (m_job.failed())
        return 0;
    // A single key is sent without an end marker.
    if (sending && mode != Mode::OneKey)
        m_job.transact(LinkRequest::endMarker(LinkFileNumber::Keys));

    if (m_pictures.empty() || m_job.failed())
        return m_job.failed() ? 0 : 1;
    // When the picture file cannot be opened for sending, transferPictures returns false without
    // failing the job, so the result is 1.
    return transferPictures(mode) && !m_job.failed() ? 3 : (m_job.failed() ? 0 : 1);
}

bool KeyTransfer::transferPictures(Mode mode)
{
    // The progress lines are saved so a OneKey transfer can put them back at the end.
    const JobProgressLines saved = m_job.lines();
    const bool colour = colourPictures();
    const int slot = slotBytes(m_type, colour);
    const bool sending = m_job.sending();
    // Every slot of every level starts as 0xFF. On send, the stored file overwrites the start, so
    // a shorter file leaves the rest at 0xFF.
    QByteArray buffer(qsizetype(m_levels) * m_keysPerLevel * slot, char(0xFF));
    if (sending) {
        QFile pictures(picturePath());
        if (!pictures.open(QIODevice::ReadOnly))
            return false;
        const QByteArray stored = pictures.read(buffer.size());
        buffer.replace(0, stored.size(), stored);
    }
    // Rounded up: a 4368-byte slot gives 18 chunks, the last of them 16 bytes.
    const int chunkCount = (slot + PictureChunk - 1) / PictureChunk;
    m_job.showItem(64, uiCaption(TextId::KeyboardBitmaps),
        qint64(m_pictures.size()) * (slot / PictureChunk + 1));
    const int file = pictureFile();
    for (const Key& key : m_pictures) {
        if (m_job.failed())
            break;
        // Slots run level by level. Example: level 2, index 3 with 56 keys per level is slot 59,
        // which goes over the link as block number 60.
        const int slotIndex = (key.level - 1) * m_keysPerLevel + key.index;
        const qsizetype base = qsizetype(slotIndex) * slot;
        // The skipped key does not fail the job.
        if (base + slot > buffer.size())
            continue; // a level beyond the configured ones
        for (int chunk = 0; chunk < chunkCount && !m_job.failed(); ++chunk) {
            const int size = qMin(PictureChunk, slot - chunk * PictureChunk);
            const qsizetype at = base + qsizetype(chunk) * PictureChunk;
            if (sending) {
                m_job.transact(
                    LinkRequest::writeBlock(file, slotIndex + 1, chunk + 1, buffer.mid(at, size)));
            } else {
                const QByteArray reply
                    = m_job.transact(LinkRequest::readBlock(file, slotIndex + 1, chunk + 1));
                // A short reply is padded with 0xFF to the chunk size, and the chunk is stored
                // only when the exchange did not fail.
                QByteArray part = reply.mid(BlockTransfer::ReplyHeaderSize, size);
                part.append(QByteArray(size - part.size(), char(0xFF)));
                if (!m_job.failed())
                    buffer.replace(at, size, part);
            }
        }
    }
    // The whole buffer is written, so slots not received are stored as 0xFF.
    if (!sending && !m_job.failed()) {
        QFile pictures(picturePath());
        if (!pictures.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || pictures.write(buffer) != buffer.size())
            m_job.fail(ReceiveFailed);
    }
    if (sending && !m_job.failed() && mode != Mode::OneKey)
        m_job.transact(LinkRequest::endMarker(file));
    // A OneKey transfer puts back the item, total and count that were shown before the pictures.
    if (mode == Mode::OneKey) {
        m_job.restoreLines(saved);
        m_job.showItem(302, saved.name, saved.total);
        m_job.setCount(saved.count);
    }
    return !m_job.failed();
}

} // namespace tillwise::comms
