#pragma once

#include "store/TextModes.h"

#include <QByteArray>
#include <QList>

#include <cstdint>

namespace tillwise::store {

class ApplicationConfig;

/// The texts of one text-editor mode as the editor shows them: one row per entry with its
/// label, default text, text and print attribute, the chosen number of "Text Lines", the
/// changed marks and the rules by which the rows are read from and written back to their
/// bytes. No widgets: the window shows the sheet and hands each edit to it.
class TextSheet final {
public:
    /// How the entries of a mode lie in their bytes and how the editor shows them.
    struct Layout {
        TextMode mode = TextMode::Header;
        TextPlace place = TextPlace::ReceiptBlock;
        int width = 0; ///< entry width w
        int entries = 0; ///< number of entries
        int stride = 0; ///< bytes from one entry to the next
        int keep = 0; ///< characters of a text that are read and saved
        int attributeAt = -1; ///< byte of the print attribute, -1 without the column
        bool defaults = false; ///< the built-in default texts are shown beside
        bool selector = false; ///< the "Text Lines" selector is shown
        /// Characters a cell takes while typing (the endorsement text size), -1 unlimited.
        int typingLimit = -1;
        bool hasAttributes() const { return attributeAt >= 0; }
    };

    struct Row {
        QByteArray label; ///< number, or the owner-data label
        QByteArray defaultText;
        QByteArray text;
        QByteArray attribute; ///< as shown: the stored attribute + 1
        bool changed = false;
    };

    /// The layout of `mode` for the configuration; in language mode 1 the header and
    /// trailer have 3 entries.
    static Layout layoutFor(TextMode mode, const ApplicationConfig& config, int languageMode);

    /// The sheet of the entries in `block` (entry i at i x stride); `defaults` are the
    /// built-in texts of the block's entries for the modes that show them.
    static TextSheet read(
        const Layout& layout, const QByteArray& block, const QList<QByteArray>& defaults = {});
    /// `block` with the sheet written over it: shown rows by the rules of the layout, the
    /// rows beyond "Text Lines" emptied (first byte and attribute zero).
    QByteArray write(QByteArray block) const;

    const Layout& layout() const { return m_layout; }
    int rowCount() const { return int(m_rows.size()); }
    const Row& row(int i) const { return m_rows.at(i); }
    const QList<Row>& rows() const { return m_rows; }

    /// The rows shown: the chosen "Text Lines", or every entry without the selector.
    int shownLines() const { return m_layout.selector ? m_lines : rowCount(); }
    int initialLines() const { return m_initialLines; }
    void setShownLines(int lines);

    /// Edits of one cell: a text that differs marks the row changed and the sheet modified.
    void setText(int i, const QByteArray& text);
    void setAttribute(int i, const QByteArray& attribute);
    /// "Duplicate Left": the row's default text becomes its text, marked changed.
    void duplicateDefault(int i);
    /// After an import: every row counts as changed.
    void markAllChanged();

    /// The endorsement print word ("Print1" bits 0..7, "Print2" bits 8..15).
    std::uint16_t printWord() const { return m_printWord; }
    void setPrintWord(std::uint16_t word);
    void loadPrintWord(std::uint16_t word) { m_printWord = word; }

    bool modified() const { return m_modified; }
    /// Once something changed, the next endorsement record shown counts as modified too.
    void setModified() { m_modified = true; }
    /// Some rows hold a default text because their stored entry held the blank marker.
    bool noteVisible() const { return m_note; }
    /// Something to write: "Text Lines" moved from its initial value or a cell changed.
    bool hasChanges() const
    {
        return (m_layout.selector && m_lines != m_initialLines) || m_modified;
    }

    /// The byte an attribute cell is stored as: n - 1 for 1..8, else 0.
    static std::uint8_t attributeByte(const QByteArray& cell);

private:
    explicit TextSheet(const Layout& layout)
        : m_layout(layout)
    {
    }
    QByteArray entryBytes(int i, QByteArray entry) const;

    Layout m_layout;
    QList<Row> m_rows;
    int m_lines = 0;
    int m_initialLines = 0;
    std::uint16_t m_printWord = 0;
    bool m_modified = false;
    bool m_note = false;
};

} // namespace tillwise::store
