/*
 * Holds the editor's working copy of one keyboard and writes it back to the register's files. It
 * covers key codes and system codes per key index (0..255), the current level's key records in a
 * 16x16 cell grid, the key pictures and the eight screen-area colours. open() must run first: it
 * reads colours and codes from the configuration and the level files, converts the key data file
 * to the packed-flags layout and reads the current level's records. Every record edit goes through
 * writeRecord, which stores the cell, writes it to the data file at once and marks the level
 * changed. selectLevel writes the current level's codes before reading another. save() writes the
 * configuration, level files and pictures, converts the key data back and lists each changed item
 * in the update file.
 */
#include "keyboard/KeyboardLayout.h"

#include "base/UiTextTable.h"
#include "common/AnsiText.h"
#include "keyboard/KeyCodes.h"
#include "keyboard/KeyColors.h"
#include "keyboard/KeyboardLevels.h"
#include "keyboard/KeyboardTypes.h"
#include "store/UpdateFile.h"

#include <QFile>
#include <QFileInfo>

#include <tuple>

using namespace tillwise::base;
using namespace tillwise::store;

namespace tillwise::keyboard {

namespace {

// Byte offsets into the application configuration: level count (u16), level-name length (u8),
// large-keyboard flag (bit 0), the extra keyboard's level count and name length, and the
// screen-area colours. The colours are 15 RGB565 words: one for area 0 and two for each of areas
// 1..7.
constexpr int LevelCountOffset = 3529;
constexpr int LevelNameLengthOffset = 3533;
constexpr int LargeKeyboardsOffset = 3534;
constexpr int ExtraLevelCountOffset = 4346;
constexpr int ExtraNameLengthOffset = 4350;
constexpr int AreaColoursOffset = 4352;
// The bit in the general flags byte that says pictures are stored with 16-bit pixels.
constexpr quint8 ColourPicturesBit = 0x20;

// System codes that are cleared when a level-1 key gets a code outside the follow set:
// the function codes among the ones a system code follows, not the digits.
bool clearsWithCode(int system)
{
    return KeyCodes::systemCodeFollowsKeyCode(system) && (system < 48 || system > 57);
}

// Greedy word wrap. A word joins the current line while it fits after one space. A word longer
// than width first closes the current line, then is cut into width-sized pieces, and its remainder
// goes on as a normal word. At width 8, "CHEESE BURGER" gives "CHEESE", "BURGER", and "HAMBURGERS"
// gives "HAMBURGE", "RS". Only the first maxLines lines are returned.
QStringList wrapped(const QString& text, int width, int maxLines)
{
    QStringList lines;
    QString current;
    for (QString word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        while (word.size() > width) {
            if (!current.isEmpty()) {
                lines << current;
                current.clear();
            }
            lines << word.left(width);
            word = word.mid(width);
        }
        if (current.isEmpty())
            current = word;
        else if (current.size() + 1 + word.size() <= width)
            current += QLatin1Char(' ') + word;
        else {
            lines << current;
            current = word;
        }
    }
    if (!current.isEmpty())
        lines << current;
    return lines.mid(0, maxLines);
}

// Each working file with its backup extension. The extra keyboard has its own, shorter list.
const char* const kBackupPairs[][2] = {
    { ".V23", ".B23" },
    { ".V58", ".B58" },
    { ".V57", ".B57" },
    { ".V57V2", ".B57V2" },
    { ".V65", ".B65" },
};
const char* const kExtraBackupPairs[][2] = {
    { ".V35", ".B35" },
    { ".V66", ".B66" },
};

template <typename Fn> void forPairs(bool extra, Fn fn)
{
    if (extra) {
        for (const auto& pair : kExtraBackupPairs)
            fn(QString::fromLatin1(pair[0]), QString::fromLatin1(pair[1]));
    } else {
        for (const auto& pair : kBackupPairs)
            fn(QString::fromLatin1(pair[0]), QString::fromLatin1(pair[1]));
    }
}

void replaceFile(const QString& from, const QString& to)
{
    // The target is removed first because QFile::copy does not overwrite an existing file.
    QFile::remove(to);
    QFile::copy(from, to);
}

} // namespace

namespace KeyboardBackups {

QString sibling(const QString& applicationPath, const QString& extension)
{
    // Same folder and base name up to the last dot, with a new extension: "/x/app.cfg" with ".V23"
    // gives "/x/app.V23".
    const QFileInfo info(applicationPath);
    return info.path() + QLatin1Char('/') + info.completeBaseName() + extension;
}

void make(const QString& applicationPath, bool extra)
{
    // A file that does not exist leaves its old backup in place.
    forPairs(extra, [&](const QString& file, const QString& backup) {
        const QString source = sibling(applicationPath, file);
        if (QFile::exists(source))
            replaceFile(source, sibling(applicationPath, backup));
    });
}

void restore(const QString& applicationPath, bool extra, bool largeKeyboards)
{
    // The upper-codes file is restored only on large keyboards. A missing backup leaves the
    // current file as it is.
    forPairs(extra, [&](const QString& file, const QString& backup) {
        if (file == QLatin1String(".V58") && !largeKeyboards)
            return;
        const QString saved = sibling(applicationPath, backup);
        if (QFile::exists(saved))
            replaceFile(saved, sibling(applicationPath, file));
    });
}

void drop(const QString& applicationPath, bool extra)
{
    // Removes every backup of the chosen list, whether or not its working file exists.
    forPairs(extra, [&](const QString&, const QString& backup) {
        QFile::remove(sibling(applicationPath, backup));
    });
}

} // namespace KeyboardBackups

// The pictures start as an empty 8-bit buffer of type 0 until open() replaces them.
KeyboardLayout::KeyboardLayout(ApplicationConfig& config, Options options)
    : m_config(config)
    , m_original(config)
    , m_options(std::move(options))
    , m_pictures(0, false)
{
}

KeyboardLayout::~KeyboardLayout() = default;

bool KeyboardLayout::touch() const
{
    return KeyboardTypes::isTouch(m_type);
}

int KeyboardLayout::rows() const
{
    return KeyboardGrid::gridRows(m_type);
}

int KeyboardLayout::columns() const
{
    return KeyboardGrid::gridColumns(m_type);
}

int KeyboardLayout::levelNameLength() const
{
    // One configuration byte, separate for the main and the extra keyboard. It caps level names in
    // writeLevel and setLevelName.
    return m_config.u8(m_options.extra ? ExtraNameLengthOffset : LevelNameLengthOffset);
}

QString KeyboardLayout::dataPath() const
{
    return KeyboardBackups::sibling(m_options.applicationPath,
        m_options.extra ? QStringLiteral(".V66") : QStringLiteral(".V57V2"));
}

Status KeyboardLayout::open()
{
    // Clears the clipboard and builds the name lookup from this configuration; text(), setKeyCode
    // and fillRange depend on it.
    m_clipboard = Clipboard {};
    m_names = std::make_unique<KeyNames>(
        m_options.applicationPath, files::RecordContext::fromConfig(m_config));

    // Screen areas: RGB565 in the configuration; all zero reads as white on black.
    bool anySet = false;
    for (int offset = AreaColoursOffset; offset < AreaColoursOffset + 30; offset += 2)
        anySet = anySet || m_config.u16(offset) != 0;
    // Area 0 has only a background word, at the offset itself. Area n (1..7) has background and
    // text at offset+2+4*(n-1) and the word after it, so area 3 uses offset+10 and offset+12. Area
    // 0's text is always black.
    for (int area = 0; area < 8; ++area) {
        const int background
            = area == 0 ? AreaColoursOffset : AreaColoursOffset + 2 + 4 * (area - 1);
        m_areaBackground[size_t(area)]
            = anySet ? KeyColors::colourFromRgb565(m_config.u16(background)) : QColor(Qt::white);
        m_areaText[size_t(area)] = anySet && area > 0
            ? KeyColors::colourFromRgb565(m_config.u16(background + 2))
            : QColor(Qt::black);
    }

    if (m_options.extra) {
        // The extra keyboard's type comes from the model family, and its level count is at least
        // 1. Its system codes are the first 256 bytes of its level file; a shorter read fills only
        // that many.
        m_type = m_config.modelFamily() == '2' ? 8 : 3;
        m_levelCount = qMax(1, int(m_config.u16(ExtraLevelCountOffset)));
        QFile head(KeyboardBackups::sibling(m_options.applicationPath, QStringLiteral(".V35")));
        if (head.open(QIODevice::ReadOnly)) {
            const QByteArray system = head.read(256);
            for (int i = 0; i < system.size(); ++i)
                m_system[size_t(i)] = quint8(system.at(i));
        }
        // The extra keyboard's level 0 always reads; a missing head leaves it empty.
        std::ignore = readLevel(0);
    } else {
        // The main keyboard first takes its codes from the configuration. System codes come from
        // key attributes 1..256, which are 1-based.
        m_type = KeyboardTypes::normalisedType(m_config.keyboardType());
        m_levelCount = qMax(1, int(m_config.u16(LevelCountOffset)));
        loadCodesFromConfig();
        for (int i = 0; i < 256; ++i)
            m_system[size_t(i)] = m_config.keyAttribute(i + 1);
        // Without a readable level file the configuration's codes stand.
        if (m_levelCount >= 2)
            std::ignore = readLevel(0);
        // Baseline for levelCodesChanged().
        m_loadedCodes = m_codes;
    }
    // Baselines for hasChanges() and save().
    m_originalType = m_type;
    m_originalSystem = m_system;

    // Pictures: kept with 16-bit pixels for every type but 4 and 5.
    const bool colour = m_config.u8(ApplicationConfig::GeneralFlagsOffset) & ColourPicturesBit;
    // Pictures load at the depth the configuration's flag names, then every type but 4 and 5 is
    // widened to 16 bits. save() later sets the flag to match the buffer's depth.
    m_pictures = KeyPictures(m_type, KeyboardTypes::bytesPerPixel(m_type, colour) == 2);
    m_pictures.load(
        KeyboardBackups::sibling(m_options.applicationPath, QStringLiteral(".V65")), m_levelCount);
    if (m_type != 4 && m_type != 5)
        m_pictures.convertDepth(true);

    // The key data file; the editor works on the packed-flags layout.
    if (!m_options.extra) {
        const QString v57
            = KeyboardBackups::sibling(m_options.applicationPath, QStringLiteral(".V57"));
        // The register's own file is the one a receive or a save wrote last.
        // Editing a copy that failed to convert would write it back over the register's
        // own file on save.
        if (QFile::exists(v57)) {
            // A failed conversion returns before the data file object is made, so no records are
            // read or written.
            if (const Status converted = convertKeyDataToV2(v57, dataPath(), m_type); !converted)
                return converted;
        }
    }
    m_data = std::make_unique<KeyDataFile>(dataPath(), m_type);
    // Level-1 codes for prepare(): 128 codes as little-endian 16-bit words.
    QByteArray level1(256, '\0');
    for (int i = 0; i < 128; ++i) {
        level1[2 * i] = char(m_codes[size_t(i)] & 0xFF);
        level1[2 * i + 1] = char(m_codes[size_t(i)] >> 8);
    }
    const Status prepared = m_data->prepare(m_levelCount, m_options.font, level1);
    // When prepare fails, every cell reads as cleared and edits are kept in memory only, because
    // writeRecord skips the file. open() still returns the failure.
    m_dataUsable = prepared.ok();
    loadRecords();
    return prepared;
}

void KeyboardLayout::loadCodesFromConfig()
{
    // Configuration key codes are 1-based, so index 0 is key 1.
    for (int i = 0; i < 256; ++i)
        m_codes[size_t(i)] = m_config.keyCode(i + 1);
}

void KeyboardLayout::storeCodesInConfig()
{
    for (int i = 0; i < 256; ++i)
        m_config.setKeyCode(i + 1, m_codes[size_t(i)]);
}

void KeyboardLayout::loadRecords()
{
    // Rebuilds all 256 cells for m_level. A cell whose read fails stays invalid and reads as
    // cleared, so this must run after every change of level or type.
    for (int row = 0; row < 16; ++row) {
        for (int column = 0; column < 16; ++column) {
            Cell& c = cell(row, column);
            c = Cell {};
            if (!m_dataUsable)
                continue;
            Result<KeyRecord> read = m_data->read(m_level, row, column);
            if (read.ok()) {
                c.record = *read;
                c.valid = true;
            }
        }
    }
}

Status KeyboardLayout::readLevel(int index)
{
    const QString& app = m_options.applicationPath;
    // m_level changes before any read, even when the read then fails.
    m_level = index;
    if (m_options.extra) {
        QFile file(KeyboardBackups::sibling(app, QStringLiteral(".V35")));
        // A missing file or a short record reports success and leaves the codes and name as they
        // were.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // Records follow the head at a fixed stride. Each is a name slot followed by 256 codes as
        // little-endian words.
        file.seek(KeyboardLevels::ExtraHeadSize + qint64(index) * KeyboardLevels::ExtraRecordSize);
        const QByteArray record = file.read(KeyboardLevels::ExtraRecordSize);
        if (record.size() < KeyboardLevels::ExtraRecordSize)
            return {};
        m_levelName = AnsiText::decode(AnsiText::untilNul(record.left(KeyboardLevels::NameSize)));
        for (int i = 0; i < 256; ++i) {
            const int at = KeyboardLevels::NameSize + 2 * i;
            m_codes[size_t(i)] = quint16(quint8(record.at(at)) | (quint8(record.at(at + 1)) << 8));
        }
        m_loadedCodes = m_codes;
        return {};
    }
    const QString v23 = KeyboardBackups::sibling(app, QStringLiteral(".V23"));
    Result<KeyboardLevels::Level> level = KeyboardLevels::readLevel(v23, index);
    // A read error returns before the codes, the name or the configuration change.
    if (!level.ok())
        return level.error();
    QByteArray codes = level->codes;
    const int packed = KeyboardLevels::packedKeysPerLevel(m_type);
    // On types that pack several levels into level 0's record, levels 0..2 take their slice of it.
    // With 40 keys per level, level 2 reads bytes 160..239 of level 0.
    if (packed > 0 && index < 3) {
        Result<KeyboardLevels::Level> first = KeyboardLevels::readLevel(v23, 0);
        if (first.ok())
            codes = first->codes.mid(index * packed * 2, packed * 2);
    }
    // Padding with zeros makes codes past a short slice read as 0.
    codes.resize(256, '\0');
    m_levelName = AnsiText::decode(level->name);
    for (int i = 0; i < 128; ++i)
        m_codes[size_t(i)] = quint16(quint8(codes.at(2 * i)) | (quint8(codes.at(2 * i + 1)) << 8));
    // With the large-keyboard bit set, codes 128..255 come from 256 bytes per level in the
    // upper-codes file. Only whole byte pairs that were read are used. Without the file, the upper
    // codes keep their previous values.
    if (m_config.u8(LargeKeyboardsOffset) & 1) {
        QFile upper(KeyboardBackups::sibling(app, QStringLiteral(".V58")));
        if (upper.open(QIODevice::ReadOnly) && upper.seek(qint64(index) * 256)) {
            const QByteArray high = upper.read(256);
            for (int i = 0; i + 1 < high.size(); i += 2)
                m_codes[size_t(128 + i / 2)]
                    = quint16(quint8(high.at(i)) | (quint8(high.at(i + 1)) << 8));
        }
    }
    // The configuration mirrors the level just read, which save() then compares against.
    storeCodesInConfig();
    m_loadedCodes = m_codes;
    return {};
}

Status KeyboardLayout::writeLevel()
{
    const QString& app = m_options.applicationPath;
    // The name is cut to the configured length; codeBytes packs a run of codes as little-endian
    // words.
    const QByteArray name = AnsiText::encode(m_levelName).left(levelNameLength());
    auto codeBytes = [&](int from, int count) {
        QByteArray bytes(count * 2, '\0');
        for (int i = 0; i < count; ++i) {
            bytes[2 * i] = char(m_codes[size_t(from + i)] & 0xFF);
            bytes[2 * i + 1] = char(m_codes[size_t(from + i)] >> 8);
        }
        return bytes;
    };
    // The extra keyboard rewrites the 256-byte system-code head at the start of the file, then the
    // current level's name slot and all 256 codes. A file that cannot be opened reports success
    // without writing.
    if (m_options.extra) {
        QFile file(KeyboardBackups::sibling(app, QStringLiteral(".V35")));
        if (!file.open(QIODevice::ReadWrite))
            return {};
        QByteArray head(256, '\0');
        for (int i = 0; i < 256; ++i)
            head[i] = char(m_system[size_t(i)]);
        QByteArray nameSlot = name.left(KeyboardLevels::NameSize - 1);
        nameSlot.resize(KeyboardLevels::NameSize, '\0');
        file.write(head);
        file.seek(
            KeyboardLevels::ExtraHeadSize + qint64(m_level) * KeyboardLevels::ExtraRecordSize);
        file.write(nameSlot + codeBytes(0, 256));
        return {};
    }
    const QString v23 = KeyboardBackups::sibling(app, QStringLiteral(".V23"));
    // A missing level file is not an error and nothing is written.
    if (!QFile::exists(v23))
        return {};
    // Codes 0..127 go to the level file; a failure there returns before the upper codes are
    // written.
    if (Status written = KeyboardLevels::writeLevel(
            v23, m_level, { name, codeBytes(0, 128) }, m_type, levelNameLength());
        !written)
        return written;
    // Codes 128..255 go to the upper-codes file only on large keyboards. A failure there is not
    // reported.
    if (m_config.u8(LargeKeyboardsOffset) & 1) {
        QFile upper(KeyboardBackups::sibling(app, QStringLiteral(".V58")));
        if (upper.open(QIODevice::ReadWrite) && upper.seek(qint64(m_level) * 256))
            upper.write(codeBytes(128, 128));
    }
    return {};
}

bool KeyboardLayout::levelCodesChanged() const
{
    return m_codes != m_loadedCodes;
}

KeyboardGrid::CellKind KeyboardLayout::cellKind(int row, int column) const
{
    return KeyboardGrid::cellKind(m_type, row, column);
}

int KeyboardLayout::keyIndex(int row, int column) const
{
    // Screen areas, power buttons and holes give -1 even where the grid has an index, so every
    // per-key setter ignores them.
    if (cellKind(row, column) != KeyboardGrid::CellKind::Key)
        return -1;
    return KeyboardGrid::keyIndex(m_type, row, column);
}

int KeyboardLayout::keyCodeOfIndex(int index) const
{
    // -1 and any other index outside 0..255 give 0.
    return index >= 0 && index < 256 ? m_codes[size_t(index)] : 0;
}

quint8 KeyboardLayout::systemCodeOfIndex(int index) const
{
    return index >= 0 && index < 256 ? m_system[size_t(index)] : 0;
}

int KeyboardLayout::keyCode(int row, int column) const
{
    return keyCodeOfIndex(keyIndex(row, column));
}

quint8 KeyboardLayout::systemCode(int row, int column) const
{
    return systemCodeOfIndex(keyIndex(row, column));
}

QString KeyboardLayout::text(int row, int column) const
{
    const int code = keyCode(row, column);
    // Code 0 means the key has no text.
    return code == 0 ? QString() : m_names->cellText(code);
}

KeyRecord KeyboardLayout::record(int row, int column) const
{
    // Cells outside 16x16, or not read from the data file, give a cleared record.
    if (row < 0 || row >= 16 || column < 0 || column >= 16)
        return KeyRecord::cleared();
    const Cell& c = cell(row, column);
    return c.valid ? c.record : KeyRecord::cleared();
}

bool KeyboardLayout::hasRecord(int row, int column) const
{
    return row >= 0 && row < 16 && column >= 0 && column < 16 && cell(row, column).valid;
}

int KeyboardLayout::pictureSlot(int row, int column) const
{
    // The slot depends on the level as well as the cell; -1 when KeyboardTypes gives none.
    const auto slot = KeyboardTypes::bitmapSlot(m_type, row, column, m_level);
    return slot ? *slot : -1;
}

QImage KeyboardLayout::picture(int row, int column) const
{
    const int slot = pictureSlot(row, column);
    return slot < 0 ? QImage() : m_pictures.picture(slot, column);
}

int KeyboardLayout::lineWidth(int row, int column) const
{
    (void)row;
    // Non-touch keys wrap at 8 characters.
    if (!touch())
        return 8;
    // Touch cells are 10 wide on type 18 and from column 4 on (except types 9 and 16), else 8.
    // Size codes 1 and 3 halve that, so a size-3 key in column 5 of type 10 wraps at 5.
    const bool wide = m_type == 18 || (column >= 4 && m_type != 9 && m_type != 16);
    const int width = wide ? 10 : 8;
    const int size = record(row, column).sizeCode();
    return size == 1 || size == 3 ? width / 2 : width;
}

int KeyboardLayout::lineLimit(int row, int column) const
{
    if (!touch())
        return 4;
    // Size codes 2 and 3 fit one line and smaller sizes three; non-touch keys fit four.
    const int size = record(row, column).sizeCode();
    return size >= 2 ? 1 : 3;
}

QStringList KeyboardLayout::defaultLines(int row, int column) const
{
    // The key's name text, wrapped to the cell's width and line limit.
    return wrapped(text(row, column), lineWidth(row, column), lineLimit(row, column));
}

KeyRecord KeyboardLayout::defaultRecord(int row, int column, int code) const
{
    KeyRecord fresh = KeyDataFile::defaultRecord(code, m_type, m_options.font);
    (void)row;
    (void)column;
    return fresh;
}

void KeyboardLayout::writeRecord(int row, int column, const KeyRecord& written)
{
    if (row < 0 || row >= 16 || column < 0 || column >= 16)
        return;
    KeyRecord rec = written;
    // The cell holds the new record for a moment so defaultLines measures with its size code. The
    // old record goes back before the final store.
    if (rec.displayKind() == KeyRecord::DefaultText) {
        // The stored lines follow what the key shows.
        Cell& c = cell(row, column);
        const KeyRecord previous = c.record;
        c.record = rec;
        const QStringList lines = defaultLines(row, column);
        for (int i = 0; i < KeyRecord::LineCount; ++i)
            rec.setLine(i, i < lines.size() ? AnsiText::encode(lines.at(i)) : QByteArray());
        c.record = previous;
    }
    Cell& c = cell(row, column);
    c.record = rec;
    c.valid = true;
    // Only the first failed write is kept, so save() reports that one.
    if (m_dataUsable) {
        // Kept for save() to report: the edit itself goes on.
        if (const Status written = m_data->write(m_level, row, column, rec);
            !written && m_dataError.ok())
            m_dataError = written;
    }
    // Touch types also note the key index so save() can list that key's picture slot.
    markLevel();
    const int index = keyIndex(row, column);
    if (touch() && index >= 0)
        m_changedSlots[m_level].insert(index);
}

void KeyboardLayout::setCodes(int row, int column, int code, quint8 system)
{
    // Non-key cells are ignored.
    const int index = keyIndex(row, column);
    if (index < 0 || index >= 256)
        return;
    m_codes[size_t(index)] = quint16(code);
    // The code is always written, but m_systemChanged is set only when the system code really
    // changes.
    if (m_system[size_t(index)] != system) {
        m_system[size_t(index)] = system;
        m_systemChanged = true;
    }
}

Status KeyboardLayout::setKeyCode(int row, int column, int code)
{
    const int index = keyIndex(row, column);
    if (index < 0 || code < 0 || code > 0xFFFF)
        return Error { uiText(216), 216, ErrorKind::Refused };
    if (m_codes[size_t(index)] == code)
        return {};
    const QString newText = code == 0 ? QString() : m_names->textOf(code).value_or(QString());
    if (newText.isEmpty() && code != 0)
        return Error { uiText(216), 216, ErrorKind::Refused };
    quint8 system = m_system[size_t(index)];
    // On level 0, a code that system codes follow becomes the system code. When the new code is
    // not one of those, a function system code is cleared.
    if (m_level == 0) {
        if (KeyCodes::systemCodeFollowsKeyCode(code))
            system = quint8(code);
        else if (clearsWithCode(system))
            system = 0;
    }
    setCodes(row, column, code, system);
    KeyRecord fresh = defaultRecord(row, column, code);
    const KeyRecord old = record(row, column);
    // A touch span keeps its kind and part bits (0x78) while the new record's size code stays.
    if (touch() && old.spanKind() != NoSpan) {
        // A span's cells keep their span flags.
        fresh.setSizeFlags((fresh.sizeFlags() & 0x03) | (old.sizeFlags() & 0x78));
    }
    writeRecord(row, column, fresh);
    // When this cell carries a span (part 0), each covered cell gets the same codes and a copy of
    // the record.
    if (touch() && old.spanKind() != NoSpan && old.spanPart() == 0) {
        const int kind = old.spanKind();
        for (int dr = 0; dr <= 1; ++dr) {
            for (int dc = 0; dc <= 1; ++dc) {
                if ((dr == 0 && dc == 0) || !inSpanRange(dr, dc, kind))
                    continue;
                setCodes(row + dr, column + dc, code, system);
                KeyRecord covered = fresh;
                // Part is dr*2+dc: 1 for the right neighbour, 2 for the cell below, 3 for
                // below-right. spanCarrier reverses this.
                covered.setSizeFlags((fresh.sizeFlags() & ~0x60u) | quint32((dr * 2 + dc) << 5));
                writeRecord(row + dr, column + dc, covered);
            }
        }
    }
    return {};
}

void KeyboardLayout::setSystemCode(int row, int column, quint8 code)
{
    const int index = keyIndex(row, column);
    if (index < 0)
        return;
    if (m_system[size_t(index)] != code) {
        m_system[size_t(index)] = code;
        m_systemChanged = true;
    }
}

void KeyboardLayout::setDefaultText(int row, int column)
{
    KeyRecord rec = record(row, column);
    // Pictures, and records with no font name, are rebuilt from the default. Otherwise colours and
    // font stay, the show-picture bit 0x80 is cleared, and writeRecord fills in the wrapped
    // default lines.
    if (rec.displayKind() == KeyRecord::Picture || rec.fontName().isEmpty()) {
        resetToDefault(row, column);
        return;
    }
    rec.setDisplayKind(KeyRecord::DefaultText);
    rec.setSizeFlags(rec.sizeFlags() & ~0x80u);
    writeRecord(row, column, rec);
}

void KeyboardLayout::resetToDefault(int row, int column)
{
    KeyRecord fresh = defaultRecord(row, column, keyCode(row, column));
    const KeyRecord old = record(row, column);
    // Touch types keep the old span bits, so resetting a cell does not break its span.
    if (touch())
        fresh.setSizeFlags((fresh.sizeFlags() & 0x03) | (old.sizeFlags() & 0x78));
    writeRecord(row, column, fresh);
}

void KeyboardLayout::setUserText(int row, int column, const QStringList& lines)
{
    KeyRecord rec = record(row, column);
    for (int i = 0; i < KeyRecord::LineCount; ++i) {
        // Lines are cut to 25 bytes. A given but empty line is stored as one space, which keeps it
        // apart from lines past the list's end; those are stored empty.
        QByteArray line = i < lines.size() ? AnsiText::encode(lines.at(i)).left(25) : QByteArray();
        if (line.isEmpty() && i < lines.size())
            line = " ";
        rec.setLine(i, line);
    }
    rec.setDisplayKind(KeyRecord::UserText);
    rec.setSizeFlags(rec.sizeFlags() & ~0x80u);
    writeRecord(row, column, rec);
}

void KeyboardLayout::clearKey(int row, int column)
{
    const KeyRecord old = record(row, column);
    // A touch carrier (part 0) clears its covered cells too. A covered cell, or any non-touch key,
    // clears only itself, setting codes and system code to 0 with a cleared record.
    const bool carries = touch() && old.spanKind() != NoSpan && old.spanPart() == 0;
    for (int dr = 0; dr <= 1; ++dr) {
        for (int dc = 0; dc <= 1; ++dc) {
            if ((dr || dc) && !(carries && inSpanRange(dr, dc, old.spanKind())))
                continue;
            setCodes(row + dr, column + dc, 0, 0);
            writeRecord(row + dr, column + dc, KeyRecord::cleared());
        }
    }
}

void KeyboardLayout::setBackground(int row, int column, quint32 colour)
{
    KeyRecord rec = record(row, column);
    rec.setBackground(colour);
    writeRecord(row, column, rec);
}

void KeyboardLayout::setTextColour(int row, int column, quint32 colour)
{
    KeyRecord rec = record(row, column);
    rec.setTextColour(colour);
    writeRecord(row, column, rec);
}

void KeyboardLayout::setFont(int row, int column, const QByteArray& name, int points, quint8 style,
    quint32 characterSet, quint32 colour)
{
    KeyRecord rec = record(row, column);
    // Touch types keep only a size code made from the points (14/16/18 give 1/2/3, anything else
    // 0). There the name, style, character set and colour are ignored. Non-touch types store the
    // points whole in the size field.
    if (touch()) {
        rec.setSizeFlags((rec.sizeFlags() & ~0x03u) | quint32(KeyRecord::sizeCodeOfPoints(points)));
    } else {
        rec.setFontName(name);
        rec.setSizeFlags(quint32(points));
        rec.setFontStyle(style);
        rec.setCharacterSet(characterSet);
        rec.setTextColour(colour);
    }
    writeRecord(row, column, rec);
}

void KeyboardLayout::toggleAlphaBold(int row, int column)
{
    KeyRecord rec = record(row, column);
    rec.setAlphaBold(!rec.alphaBold());
    writeRecord(row, column, rec);
}

Status KeyboardLayout::fillRange(const QList<QPair<int, int>>& cells, int startCode)
{
    // The start code must be at least 300 and of a known key kind.
    if (startCode < 300 || KeyCodes::keyKindOfCode(startCode) == 0)
        return Error { uiText(216), 216, ErrorKind::Refused };
    const int base = KeyCodes::codeOffset(startCode);
    int code = startCode;
    // Codes rise one per key cell in list order, and non-key cells use none. A code with no name
    // writes 0 to its cell and restarts the run at the start code's offset plus one. The first
    // refusal stops the fill, and earlier cells stay set.
    for (const auto& [row, column] : cells) {
        if (keyIndex(row, column) < 0)
            continue;
        const bool named = m_names->textOf(code).has_value();
        if (const Status set = setKeyCode(row, column, named ? code : 0); !set)
            return set;
        code = named ? code + 1 : base + 1;
    }
    return {};
}

bool KeyboardLayout::setPicture(int row, int column, const QImage& image)
{
    const int slot = pictureSlot(row, column);
    // The picture is stored first, so a slot that cannot hold it leaves the record unchanged.
    // Touch types also set the show-picture bit 0x80.
    if (slot < 0 || !m_pictures.setPicture(slot, column, image))
        return false;
    KeyRecord rec = record(row, column);
    rec.setDisplayKind(KeyRecord::Picture);
    if (touch())
        rec.setSizeFlags(rec.sizeFlags() | 0x80u);
    writeRecord(row, column, rec);
    return true;
}

void KeyboardLayout::setAreaColour(int area, bool background, const QColor& colour)
{
    // Area 0 has no text colour, so that call is ignored.
    if (area < 0 || area > 7 || (!background && area == 0))
        return;
    (background ? m_areaBackground : m_areaText)[size_t(area)] = colour;
    m_areasChanged = true;
}

bool KeyboardLayout::inSpanRange(int dr, int dc, int kind) const
{
    // Offsets are 0 or 1 from the carrier. Horizontal covers the right neighbour, vertical the
    // cell below, and block all three. Any other kind covers only the carrier.
    switch (kind) {
    case Horizontal:
        return dr == 0 && dc <= 1;
    case Vertical:
        return dc == 0 && dr <= 1;
    case Block:
        return true;
    default:
        return dr == 0 && dc == 0;
    }
}

void KeyboardLayout::spanCarrier(int* row, int* column) const
{
    const KeyRecord rec = record(*row, *column);
    if (!touch() || rec.spanKind() == NoSpan)
        return;
    // Moves a covered cell back to its carrier: part 1 one left, part 2 one up, part 3 both.
    const int part = rec.spanPart();
    if (part == 1 || part == 3)
        --*column;
    if (part == 2 || part == 3)
        --*row;
}

bool KeyboardLayout::canSpan(int row, int column, int kind) const
{
    // Needs a touch type, a kind from horizontal to block, and a key cell not already in a span.
    if (!touch() || kind < Horizontal || kind > Block || keyIndex(row, column) < 0
        || record(row, column).spanKind() != NoSpan)
        return false;
    const auto size = KeyboardTypes::pictureSize(m_type, column);
    for (int dr = 0; dr <= 1; ++dr) {
        for (int dc = 0; dc <= 1; ++dc) {
            if ((dr == 0 && dc == 0) || !inSpanRange(dr, dc, kind))
                continue;
            const int r = row + dr;
            const int c = column + dc;
            // Every covered cell must lie in the grid, be a key and be span-free, with the same
            // picture size as the carrier's column.
            if (r >= rows() || keyIndex(r, c) < 0 || record(r, c).spanKind() != NoSpan)
                return false;
            const auto other = KeyboardTypes::pictureSize(m_type, c);
            if (other.width != size.width || other.height != size.height)
                return false;
        }
    }
    return true;
}

void KeyboardLayout::setSpan(int row, int column, int kind)
{
    if (!canSpan(row, column, kind))
        return;
    KeyRecord carrier = record(row, column);
    // The carrier keeps part 0 and gets the kind in bits 3..4. Each covered cell copies its record
    // and codes, with its own part in bits 5..6.
    carrier.setSizeFlags((carrier.sizeFlags() & ~0x78u) | quint32(kind << 3));
    writeRecord(row, column, carrier);
    const int code = keyCode(row, column);
    const quint8 system = systemCode(row, column);
    for (int dr = 0; dr <= 1; ++dr) {
        for (int dc = 0; dc <= 1; ++dc) {
            if ((dr == 0 && dc == 0) || !inSpanRange(dr, dc, kind))
                continue;
            KeyRecord covered = carrier;
            covered.setSizeFlags((carrier.sizeFlags() & ~0x60u) | quint32((dr * 2 + dc) << 5));
            setCodes(row + dr, column + dc, code, system);
            writeRecord(row + dr, column + dc, covered);
        }
    }
}

void KeyboardLayout::deleteSpan(int row, int column)
{
    // Works from any cell of the span, since it first moves to the carrier.
    spanCarrier(&row, &column);
    KeyRecord carrier = record(row, column);
    const int kind = carrier.spanKind();
    if (!touch() || kind == NoSpan)
        return;
    carrier.setSizeFlags(carrier.sizeFlags() & ~0x78u);
    writeRecord(row, column, carrier);
    for (int dr = 0; dr <= 1; ++dr) {
        for (int dc = 0; dc <= 1; ++dc) {
            if ((dr == 0 && dc == 0) || !inSpanRange(dr, dc, kind))
                continue;
            // Covered cells lose their codes and get the default record for code 0.
            setCodes(row + dr, column + dc, 0, 0);
            writeRecord(row + dr, column + dc, defaultRecord(row + dr, column + dc, 0));
        }
    }
}

void KeyboardLayout::copy(int row, int column)
{
    if (keyIndex(row, column) < 0)
        return;
    // The clipboard holds one key, replaced on each copy.
    Clipboard& board = m_clipboard;
    board.full = true;
    board.level = m_level;
    board.code = keyCode(row, column);
    board.system = systemCode(row, column);
    board.record = record(row, column);
    // A picture travels with its key.
    board.picture
        = board.record.displayKind() == KeyRecord::Picture ? picture(row, column) : QImage();
}

bool KeyboardLayout::canPaste(int row, int column) const
{
    const Clipboard& board = m_clipboard;
    // The target must be a key outside any span. On touch types a span on the clipboard must also
    // fit there.
    if (!board.full || keyIndex(row, column) < 0 || record(row, column).spanKind() != NoSpan)
        return false;
    const int kind = touch() ? board.record.spanKind() : int(NoSpan);
    return kind == NoSpan || canSpan(row, column, kind);
}

void KeyboardLayout::paste(int row, int column)
{
    if (!canPaste(row, column))
        return;
    const Clipboard board = m_clipboard;
    const int kind = touch() ? board.record.spanKind() : int(NoSpan);
    KeyRecord rec = board.record;
    // Span bits are cleared because canSpan refuses a cell that already has a span kind. setSpan
    // then rebuilds the span from this cell, and the covered cells get matching codes and records.
    if (touch())
        rec.setSizeFlags(rec.sizeFlags() & ~0x78u);
    setCodes(row, column, board.code, board.system);
    // A copied picture goes into the target's own slot before the record is written.
    if (!board.picture.isNull())
        m_pictures.setPicture(pictureSlot(row, column), column, board.picture);
    writeRecord(row, column, rec);
    if (kind != NoSpan)
        setSpan(row, column, kind);
}

KeyFile KeyboardLayout::toKeyFile() const
{
    KeyFile file;
    file.keyboardType = m_type;
    for (int i = 0; i < 256; ++i) {
        file.keyCodes[2 * i] = char(m_codes[size_t(i)] & 0xFF);
        file.keyCodes[2 * i + 1] = char(m_codes[size_t(i)] >> 8);
        file.systemCodes[i] = char(m_system[size_t(i)]);
    }
    bool pictures = false;
    // Records are listed row-major over the type's grid, which applyKeyFile reads back by
    // position. Screen-area cells carry their area's colours in the background and text fields.
    for (int row = 0; row < rows(); ++row) {
        for (int column = 0; column < columns(); ++column) {
            KeyRecord rec = record(row, column);
            const int area = KeyboardGrid::screenArea(m_type, row, column);
            if (area >= 0) {
                rec.setBackground(KeyColors::toColorRef(m_areaBackground[size_t(area)]));
                rec.setTextColour(KeyColors::toColorRef(m_areaText[size_t(area)]));
            }
            pictures = pictures
                || (keyIndex(row, column) >= 0 && rec.displayKind() == KeyRecord::Picture);
            file.records.append(rec);
        }
    }
    // Pictures go in only when a key cell shows one. Then only the current level's slots are
    // included: keysPerLevel slots starting at level*keysPerLevel.
    if (pictures) {
        file.pictureState = m_pictures.sixteenBit() ? KeyFile::Pictures64K : KeyFile::Pictures256;
        const int keys = KeyboardTypes::keyboardTypeInfo(m_type).keysPerLevel;
        file.pictures = m_pictures.bytes().mid(
            qint64(m_level) * keys * m_pictures.slotBytes(), qint64(keys) * m_pictures.slotBytes());
    }
    return file;
}

void KeyboardLayout::applyKeyFile(const KeyFile& file)
{
    int at = 0;
    for (int row = 0; row < rows(); ++row) {
        for (int column = 0; column < columns(); ++column, ++at) {
            // Past the end of the list, every remaining cell is skipped and keeps its record.
            if (at >= file.records.size())
                break;
            const KeyRecord& rec = file.records.at(at);
            const int area = KeyboardGrid::screenArea(m_type, row, column);
            // Screen-area cells set the area colours instead of a record.
            if (area >= 0) {
                setAreaColour(area, true, KeyColors::fromColorRef(rec.background()));
                setAreaColour(area, false, KeyColors::fromColorRef(rec.textColour()));
            } else {
                writeRecord(row, column, rec);
            }
        }
    }
    // Codes are little-endian words, and the system codes are one byte each.
    for (int i = 0; i < 256; ++i) {
        m_codes[size_t(i)]
            = quint16(quint8(file.keyCodes.at(2 * i)) | (quint8(file.keyCodes.at(2 * i + 1)) << 8));
        if (m_system[size_t(i)] != quint8(file.systemCodes.at(i))) {
            m_system[size_t(i)] = quint8(file.systemCodes.at(i));
            m_systemChanged = true;
        }
    }
    if (file.pictureState != KeyFile::NoPictures) {
        const int keys = KeyboardTypes::keyboardTypeInfo(m_type).keysPerLevel;
        // The buffer is first grown to hold this level. The file's pictures are cut to what fits
        // from the level's first slot, and every slot of the level is marked changed.
        m_pictures.reserveLevels(m_level + 1);
        QByteArray buffer = m_pictures.bytes();
        const qint64 start = qint64(m_level) * keys * m_pictures.slotBytes();
        const QByteArray part = file.pictures.left(buffer.size() - start);
        buffer.replace(start, part.size(), part);
        m_pictures.setBytes(buffer);
        for (int index = 0; index < keys; ++index)
            m_changedSlots[m_level].insert(index);
    }
    markLevel();
}

void KeyboardLayout::setLevelName(const QString& name)
{
    if (name == m_levelName)
        return;
    // Cut to the configured name length.
    m_levelName = name.left(levelNameLength());
    markLevel();
}

Status KeyboardLayout::selectLevel(int index)
{
    // An index out of range, or the current level, does nothing.
    if (index < 0 || index >= m_levelCount || index == m_level)
        return {};
    if (levelCodesChanged())
        markLevel();
    // Codes are written only where there are level files: two or more levels, or the extra
    // keyboard. A write error keeps the current level.
    if (m_levelCount >= 2 || m_options.extra) {
        if (Status written = writeLevel(); !written)
            return written;
    }
    // The read error is returned after the records reload. m_level is the new index either way.
    const Status read = readLevel(index);
    m_level = index;
    m_pictures.reserveLevels(m_levelCount);
    loadRecords();
    return read;
}

QString KeyboardLayout::typeChangeQuestion(int newType) const
{
    // Asks only when the change converts the pictures' depth. Going from 16-bit to type 4 or 5
    // warns that it cannot be undone, and leaving 4 or 5 asks to convert to 16-bit. Otherwise the
    // text is empty.
    const bool paletteType = newType == 4 || newType == 5;
    const bool fromPalette = m_type == 4 || m_type == 5;
    if (m_pictures.sixteenBit() && paletteType && !fromPalette)
        return uiTextOr(1070, "Convert to") + QLatin1Char(' ')
            + uiTextOr(1069, "256 Color Key Bitmaps") + QStringLiteral("?\n")
            + uiTextOr(751, "Changes can't be undone are you sure?");
    if (!m_pictures.sixteenBit() && !paletteType && fromPalette)
        return uiTextOr(1070, "Convert to") + QLatin1Char(' ')
            + uiTextOr(1068, "64K Color Key Bitmaps") + QLatin1Char('?');
    return {};
}

void KeyboardLayout::changeType(int newType)
{
    newType = KeyboardTypes::normalisedType(newType);
    // The extra keyboard's type is fixed.
    if (newType == m_type || m_options.extra)
        return;
    // Codes and system codes stay with their key index; the key records stay in their
    // stored places.
    m_type = newType;
    // Pictures are resized for the new type and converted to 8-bit for types 4 and 5, 16-bit for
    // the others. Then the data file is reopened under the new type and the current level's
    // records reread.
    m_pictures.changeType(newType, m_levelCount);
    m_pictures.convertDepth(newType != 4 && newType != 5);
    m_data = std::make_unique<KeyDataFile>(dataPath(), m_type);
    loadRecords();
}

bool KeyboardLayout::hasChanges() const
{
    // True if any level is marked or the current level's codes are unsaved, or if the system
    // codes, the type or the area colours changed.
    return !m_changedLevels.empty() || levelCodesChanged() || m_systemChanged
        || m_system != m_originalSystem || m_type != m_originalType || m_areasChanged;
}

Status KeyboardLayout::save()
{
    const QString& app = m_options.applicationPath;
    // Entries naming each changed item are added after loading; the file is saved only if it holds
    // any.
    UpdateFile changes(UpdateFile::pathFor(app));
    changes.load();
    const bool systemChanged = m_systemChanged || m_system != m_originalSystem;
    const int storedType = KeyboardTypes::normalisedType(m_config.keyboardType());

    // Area colours go back as RGB565, and only when the stored type is a touch type other than 4
    // and 5.
    if (KeyboardTypes::isTouch(storedType) && storedType != 4 && storedType != 5
        && m_areasChanged) {
        for (int area = 0; area < 8; ++area) {
            const int background
                = area == 0 ? AreaColoursOffset : AreaColoursOffset + 2 + 4 * (area - 1);
            m_config.setU16(background, KeyColors::colourToRgb565(m_areaBackground[size_t(area)]));
            if (area > 0)
                m_config.setU16(
                    background + 2, KeyColors::colourToRgb565(m_areaText[size_t(area)]));
        }
        changes.add(QStringLiteral("254"));
    }

    Status status;
    // For the extra keyboard, the head and the current level are written when anything changed.
    // Entries name the head (14,0) and each changed level by its 1-based number.
    if (m_options.extra) {
        if (levelCodesChanged())
            markLevel();
        if (!m_changedLevels.empty() || systemChanged)
            status = writeLevel();
        if (systemChanged)
            changes.add(QStringLiteral("14,0"));
        for (int level : m_changedLevels)
            changes.add(QStringLiteral("14,%1").arg(level + 1));
    } else {
        // The picture flag follows the buffer's depth.
        const bool colour = m_pictures.sixteenBit();
        const quint8 flags = m_config.u8(ApplicationConfig::GeneralFlagsOffset);
        if (bool(flags & ColourPicturesBit) != colour) {
            m_config.setU8(ApplicationConfig::GeneralFlagsOffset,
                colour ? flags | ColourPicturesBit : flags & ~ColourPicturesBit);
            changes.add(QStringLiteral("15,0"));
        }
        bool differs = false;
        // Codes that differ from the configuration's copy also count as a level change.
        for (int i = 0; i < 256; ++i)
            differs = differs || m_codes[size_t(i)] != m_config.keyCode(i + 1);
        if (differs || levelCodesChanged())
            markLevel();
        const bool typeChanged = m_type != storedType;
        if (!m_changedLevels.empty() || typeChanged || systemChanged) {
            const int keysPerLevel = KeyboardTypes::keyboardTypeInfo(m_type).keysPerLevel;
            // With fewer than two levels the configuration holds the codes, and one entry stands
            // for all of them; touch slots are listed 1-based.
            if (m_levelCount < 2) {
                changes.add(QStringLiteral("254"));
                if (touch()) {
                    for (int slot : m_changedSlots[0])
                        changes.add(QStringLiteral("13,%1").arg(slot + 1));
                }
            } else {
                // With more levels, each changed level gets an entry, plus one for its upper-codes
                // file on large keyboards. Slot numbers count across levels: slot 4 of level index
                // 2 with 60 keys per level is 125.
                if (typeChanged || systemChanged)
                    changes.add(QStringLiteral("254"));
                status = writeLevel();
                const bool large = m_config.u8(LargeKeyboardsOffset) & 1;
                for (int level : m_changedLevels) {
                    changes.add(QStringLiteral("252,%1").arg(level + 1));
                    if (large)
                        changes.add(QStringLiteral("243,%1").arg(level + 1));
                    if (touch()) {
                        for (int slot : m_changedSlots[level])
                            changes.add(
                                QStringLiteral("13,%1").arg(slot + level * keysPerLevel + 1));
                    }
                }
            }
            // Codes, system codes and type go into the configuration after the level file is
            // written.
            storeCodesInConfig();
            for (int i = 0; i < 256; ++i)
                m_config.setKeyAttribute(i + 1, m_system[size_t(i)]);
            m_config.setKeyboardType(m_type);
        }
    }
    if (!changes.isEmpty())
        changes.save();

    // Pictures are always saved for the main keyboard, and for the extra keyboard only when its
    // picture file exists.
    if (!m_options.extra || QFile::exists(KeyboardBackups::sibling(app, QStringLiteral(".V65")))) {
        if (Status saved = m_pictures.save(KeyboardBackups::sibling(app, QStringLiteral(".V65")));
            !saved && status.ok())
            status = saved;
    }
    // The working key data is converted back to the register's own file. Each failure counts only
    // when no earlier step failed, and the first data write error from editing is reported last.
    if (!m_options.extra && m_dataUsable) {
        if (Status converted = convertKeyDataToV1(
                dataPath(), KeyboardBackups::sibling(app, QStringLiteral(".V57")), m_type);
            !converted && status.ok())
            status = converted;
    }
    if (!m_dataError.ok() && status.ok())
        status = m_dataError;
    return status;
}

void KeyboardLayout::discard()
{
    // Only the configuration is rolled back. Level, data and picture files already written by
    // edits or level changes stay as they are.
    m_config = m_original;
}

} // namespace tillwise::keyboard
