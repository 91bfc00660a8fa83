#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class QIODevice;

namespace tillwise::extras {

/// One marker of the help file: its key ("P4", "S3", "I12", "E"), the offset of the byte
/// before its first number sign, and the offset of the first byte after it.
struct HelpRow {
    QByteArray key;
    qint64 start = 0;
    qint64 text = 0;
    bool operator==(const HelpRow&) const = default;
};

/// Finds the markers `#$K:<key>#` of a help file. Bytes may come in blocks of any size;
/// a marker that spans two blocks is found all the same. Keys have at most 5 characters.
class HelpIndexer final {
public:
    void feed(const char* data, qsizetype size);
    /// The rows found, in file order, and one empty row at the end.
    QList<HelpRow> finish();

    /// Indexes a whole device, read in blocks of 1024 bytes.
    static QList<HelpRow> index(QIODevice& device);

private:
    QList<HelpRow> m_rows;
    QByteArray m_collected;
    bool m_collecting = false;
    qint64 m_offset = 0;
    qint64 m_markerAt = 0;
};

/// The help file as the viewer reads it: the index, titles and entry texts. Rows are
/// counted from 1; row 0 is "none".
class HelpDocument final {
public:
    HelpDocument();
    ~HelpDocument();
    HelpDocument(HelpDocument&&) noexcept;
    HelpDocument& operator=(HelpDocument&&) noexcept;

    /// Opens the file (kept open while the document lives) and indexes it.
    static Result<HelpDocument> open(const QString& path);
    /// A document over bytes in memory.
    static HelpDocument fromBytes(const QByteArray& bytes);

    const QList<HelpRow>& rows() const { return m_rows; }
    /// The number of index rows, the final empty one included.
    int rowCount() const { return int(m_rows.size()); }
    /// The key of row r, empty for a row out of range.
    QByteArray key(int row) const;
    /// The first line of row r's entry, read with at most `limit` bytes; nothing when the
    /// entry cannot be read.
    std::optional<QString> title(int row, int limit) const;
    /// The entry's text without its title line and the empty lines after it; nothing when
    /// it cannot be read. The last entry of the file gives at most 4096 bytes.
    std::optional<QString> text(int row) const;
    /// The first row at or after `from` and before `end` whose key is `key`, 0 when none.
    int find(const QByteArray& key, int from, int end) const;

private:
    QByteArray read(qint64 offset, qint64 length) const;

    std::unique_ptr<QIODevice> m_device;
    QList<HelpRow> m_rows;
};

/// The entries chosen for a topic number: subject P = topic / 100000, section S = the
/// next three digits' thousands, item I = the last three digits. 0 for a level not found
/// and every level after it; `endRow` bounds the item lookup (the first "S2" after "S1").
struct HelpTopicRows {
    int subject = 0;
    int section = 0;
    int item = 0;
    int endRow = 0;
    bool operator==(const HelpTopicRows&) const = default;
};
HelpTopicRows locateTopic(const HelpDocument& document, int topic);

/// What the parameters and options window shows, for listing only the help items of
/// the parameters or options on its current tab: each list holds help offsets in the
/// window's order, consecutive repeats removed.
struct HelpFilter {
    int section = 0; ///< the window's tab; 0 when it is not open, 1 for all entries
    QList<int> parameterOffsets;
    QList<int> optionOffsets;
};

/// One line of the table of contents.
struct HelpListEntry {
    int row = 0;
    QString title;
    bool operator==(const HelpListEntry&) const = default;
};

/// What the viewer shows after a navigation step.
struct HelpView {
    int subject = 0;
    int section = 0;
    int item = 0;
    QString subjectTitle, subjectKey;
    QString sectionTitle, sectionKey;
    QString itemTitle, itemKey;
    char listLevel = 0; ///< 'P', 'S' or 'I' while a list shows, else 0
    QList<HelpListEntry> list;
    std::optional<QString> text; ///< the entry shown, when one is
    /// 27 with nothing chosen, 45 with a section title, 65 with an item title.
    int headingHeight = 27;
};

/// Walks a help document: topics, the three-level table of contents and the
/// parameters/options filter. No widgets.
class HelpNavigator final {
public:
    enum class FilterKind { Parameters, Options };

    HelpNavigator(const HelpDocument& document, HelpFilter filter);

    /// Opens a topic: 0 is the table of contents.
    HelpView openTopic(int topic);
    /// Shows the chosen rows; lists the next level when one is missing and has entries.
    HelpView show(int subject, int section, int item);
    /// A line of the list chosen: its row fills the first empty level.
    HelpView choose(int row);
    /// The subject title clicked: the subject's sections, the filter off.
    HelpView subjectLink();
    /// The section title clicked: the section's items.
    HelpView sectionLink();
    /// The Index button: the subjects, the filter off.
    HelpView index();

    /// The entries of `level` ('P', 'S' or 'I') after `parent` (0 for subjects).
    QList<HelpListEntry> list(char level, int parent) const;

    bool filterOn() const { return m_filterOn; }
    FilterKind filterKind() const { return m_filterKind; }
    const HelpView& view() const { return m_view; }

private:
    const HelpDocument& m_document;
    HelpFilter m_filter;
    bool m_filterOn = false;
    FilterKind m_filterKind = FilterKind::Parameters;
    int m_endRow = 0;
    HelpView m_view;
};

/// Finds `needle` in `text` from position `from` to the end; the hit's position, or -1.
qsizetype findInHelpText(
    const QString& text, const QString& needle, qsizetype from, bool matchCase, bool wholeWord);

/// Where the help file is: the "help" folder's "<program>_ger.doc" for a language whose
/// name contains "german" or "deutsch" (case as written), its "<program>.DOC" for the
/// others, and "<program>.DOC" beside the program when there is no "help" folder.
QString helpFilePath(const QString& languageName);
/// The same rule with the folders given.
QString helpFilePath(const QString& helpFolder, const QString& programFolder,
    const QString& baseName, const QString& languageName);

} // namespace tillwise::extras
