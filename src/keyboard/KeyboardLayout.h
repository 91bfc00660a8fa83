#pragma once

#include "common/Result.h"
#include "keyboard/KeyDataFile.h"
#include "keyboard/KeyFile.h"
#include "keyboard/KeyNames.h"
#include "keyboard/KeyPictures.h"
#include "keyboard/KeyRecord.h"
#include "keyboard/KeyboardGrid.h"
#include "store/ApplicationConfig.h"

#include <QColor>
#include <QImage>
#include <QStringList>

#include <array>
#include <map>
#include <memory>
#include <set>

namespace tillwise::keyboard {

/// The files of an application's keyboards, and the backups the editor takes before it
/// opens and puts back on Cancel.
namespace KeyboardBackups {
/// Copies each existing keyboard file (`.V23`, `.V58`, `.V57`, `.V57V2`, `.V65`; extra:
/// `.V35`, `.V66`) to its backup (`.B23`...).
void make(const QString& applicationPath, bool extra);
/// Puts every existing backup back over its file (`.V58` only with large keyboards).
void restore(const QString& applicationPath, bool extra, bool largeKeyboards);
/// Deletes the backups.
void drop(const QString& applicationPath, bool extra);
/// The path of a file of the application with another extension (".V57V2").
QString sibling(const QString& applicationPath, const QString& extension);
} // namespace KeyboardBackups

/// One editing session of a keyboard: the key codes and system codes of every key, the
/// key records and pictures of the shown level, the screen-area colours, the levels and
/// the keyboard type, with the editor's rules for changing them, saving them (level files,
/// key data file, key pictures, change list) and discarding them. Cells are addressed by
/// grid row (0 = top) and column.
class KeyboardLayout final {
public:
    struct Options {
        QString applicationPath;
        bool extra = false; ///< the extra keyboard (`.V35`, `.V66`)
        KeyFont font;
    };

    KeyboardLayout(store::ApplicationConfig& config, Options options);
    ~KeyboardLayout();
    KeyboardLayout(const KeyboardLayout&) = delete;
    KeyboardLayout& operator=(const KeyboardLayout&) = delete;

    /// Reads the codes, the first level, the key data file and the pictures. A key data
    /// file that cannot be prepared is returned; the layout then shows empty keys.
    Status open();

    int type() const { return m_type; }
    bool extra() const { return m_options.extra; }
    bool touch() const;
    int levelCount() const { return m_levelCount; }
    int level() const { return m_level; }
    QString levelName() const { return m_levelName; }
    int levelNameLength() const;
    bool picturesSixteenBit() const { return m_pictures.sixteenBit(); }
    const QString& applicationPath() const { return m_options.applicationPath; }
    int rows() const;
    int columns() const;

    KeyboardGrid::CellKind cellKind(int row, int column) const;
    int keyIndex(int row, int column) const;
    int keyCode(int row, int column) const;
    quint8 systemCode(int row, int column) const;
    int keyCodeOfIndex(int index) const;
    quint8 systemCodeOfIndex(int index) const;
    /// The text of the key's code (fixed text or record name).
    QString text(int row, int column) const;
    /// The key record; a cleared record where none could be read.
    KeyRecord record(int row, int column) const;
    bool hasRecord(int row, int column) const;
    /// The key's picture, null when its slot lies beyond the pictures.
    QImage picture(int row, int column) const;
    /// The lines a default-text key shows.
    QStringList defaultLines(int row, int column) const;
    /// Characters per line and lines of a key's text.
    int lineWidth(int row, int column) const;
    int lineLimit(int row, int column) const;
    /// The carrying cell of a span part; the cell itself otherwise.
    void spanCarrier(int* row, int* column) const;

    QColor areaBackground(int area) const { return m_areaBackground.at(size_t(area)); }
    QColor areaText(int area) const { return m_areaText.at(size_t(area)); }
    void setAreaColour(int area, bool background, const QColor& colour);

    KeyNames& names() { return *m_names; }

    // Key codes.
    /// Applies a key code: refused with "Invalid Keycode" when it has no text.
    Status setKeyCode(int row, int column, int code);
    void setSystemCode(int row, int column, quint8 code);

    // Key actions.
    void setDefaultText(int row, int column);
    void resetToDefault(int row, int column);
    void setUserText(int row, int column, const QStringList& lines);
    void clearKey(int row, int column);
    void setBackground(int row, int column, quint32 colour);
    void setTextColour(int row, int column, quint32 colour);
    /// Touch types: the size code from 12/14/16/18 points; other types: the font.
    void setFont(int row, int column, const QByteArray& name, int points, quint8 style,
        quint32 characterSet, quint32 colour);
    void toggleAlphaBold(int row, int column);
    /// Fill Range: gives the cells, in the order given, codes counting up from `startCode`
    /// (300 or more, of a record kind); a code whose record does not exist puts 0 on its
    /// cell and the count starts again at the kind's first record. "Invalid Keycode"
    /// for another start.
    Status fillRange(const QList<QPair<int, int>>& cells, int startCode);
    /// Stores a picture fitted to the key's picture size; false when its slot cannot be held.
    bool setPicture(int row, int column, const QImage& picture);

    enum SpanKind { NoSpan = 0, Horizontal = 1, Vertical = 2, Block = 3 };
    bool canSpan(int row, int column, int kind) const;
    void setSpan(int row, int column, int kind);
    void deleteSpan(int row, int column);

    void copy(int row, int column);
    bool canPaste(int row, int column) const;
    /// The clipboard of the layout is empty each time it opens.
    void paste(int row, int column);

    /// Save to KeyFile: type, codes, the shown level's records in grid order (screen-area
    /// cells carry their area's colours) and, when a key shows one, the level's pictures.
    KeyFile toKeyFile() const;
    /// Load from KeyFile: records, codes, system codes, screen-area colours and pictures
    /// replace those of the shown level, which counts as changed.
    void applyKeyFile(const KeyFile& file);

    void setLevelName(const QString& name);
    /// Writes the shown level and reads level `index`.
    Status selectLevel(int index);

    /// The question changing to `newType` asks first, empty when none.
    QString typeChangeQuestion(int newType) const;
    void changeType(int newType);

    bool hasChanges() const;
    /// A level's codes, records or name changed (what the extra keyboard asks about).
    bool levelsChanged() const { return !m_changedLevels.empty() || levelCodesChanged(); }
    /// OK: writes codes, levels, pictures and `.V57`, and records the change entries.
    Status save();
    /// Cancel: the configuration as it was when the layout opened.
    void discard();

private:
    /// A copied key.
    struct Clipboard {
        bool full = false;
        int level = 0;
        int code = 0;
        quint8 system = 255;
        KeyRecord record;
        QImage picture;
    };
    struct Cell {
        KeyRecord record;
        bool valid = false;
    };

    Cell& cell(int row, int column) { return m_cells[size_t(row * 16 + column)]; }
    const Cell& cell(int row, int column) const { return m_cells[size_t(row * 16 + column)]; }
    void loadRecords();
    void writeRecord(int row, int column, const KeyRecord& record);
    void setCodes(int row, int column, int code, quint8 system);
    KeyRecord defaultRecord(int row, int column, int code) const;
    void loadCodesFromConfig();
    void storeCodesInConfig();
    Status readLevel(int index);
    Status writeLevel();
    bool levelCodesChanged() const;
    int pictureSlot(int row, int column) const;
    bool inSpanRange(int row, int column, int kind) const;
    QString dataPath() const;
    void markLevel() { m_changedLevels.insert(m_level); }

    store::ApplicationConfig& m_config;
    store::ApplicationConfig m_original;
    Options m_options;
    int m_type = 0;
    int m_originalType = 0;
    int m_levelCount = 1;
    int m_level = 0;
    Clipboard m_clipboard;
    QString m_levelName;
    std::array<quint16, 256> m_codes {};
    std::array<quint8, 256> m_system {};
    std::array<quint16, 256> m_loadedCodes {};
    std::array<quint8, 256> m_originalSystem {};
    bool m_systemChanged = false;
    std::set<int> m_changedLevels;
    std::map<int, std::set<int>> m_changedSlots; ///< level -> key indexes
    bool m_areasChanged = false;
    std::array<QColor, 8> m_areaBackground;
    std::array<QColor, 8> m_areaText;
    std::array<Cell, 256> m_cells;
    std::unique_ptr<KeyDataFile> m_data;
    bool m_dataUsable = false;
    /// The first key record that could not be written to the key data file.
    Status m_dataError;
    KeyPictures m_pictures;
    std::unique_ptr<KeyNames> m_names;
};

} // namespace tillwise::keyboard
