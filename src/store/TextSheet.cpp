/*
 * Turns the stored entries of one text-editor mode into editable rows and writes them back.
 * layoutFor works out, from the mode's place and the configuration, the gap between entries, how
 * many characters are kept, and whether there is an attribute byte and a "Text Lines" selector.
 * read slices a block into rows by that layout and puts default texts in place of blank-marker
 * entries. write lays each row back over the block's own bytes through entryBytes, so bytes
 * outside the kept text are left as they were. The setters mark rows changed and the sheet
 * modified, and hasChanges reads those marks.
 */
#include "store/TextSheet.h"

#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "store/ApplicationConfig.h"
#include "store/RegisterFileId.h"
#include "store/SizingField.h"
#include "store/TextRecord.h"

#include <algorithm>

using namespace tillwise::base;

namespace tillwise::store {

namespace {
// Receipt lines and owner data have nine entries; in language mode 1 the header and trailer have
// three.
constexpr int ReceiptEntries = 9;
constexpr int ReceiptEntriesLanguageOne = 3;
// Endorsement entries lie 41 bytes apart whatever the configured text size; the size is clamped to
// 40 and the line count to 99.
constexpr int EndorsementLineSize = 41;
constexpr int EndorsementMaxText = 40;
constexpr int EndorsementMaxLines = 99;

// A stored entry of exactly one of these numbers of blanks asks for the default text.
bool isBlankMarker(const QByteArray& text)
{
    // An empty entry is never a marker, so it keeps its empty text.
    const qsizetype n = text.size();
    return (n == 8 || n == 13 || n == 17 || n == 25)
        && std::all_of(text.cbegin(), text.cend(), [](char c) { return c == ' '; });
}

QByteArray ownerLabel(int line)
{
    if (line < 7)
        return UiTextTable::instance().text(TextId::OwnerName + line);
    return line == 8 ? UiTextTable::instance().text(TextId::DeptLinks) : QByteArray();
}

// The bytes before the first zero byte, or all of them when there is none.
QByteArray untilNul(const QByteArray& bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    return nul < 0 ? bytes : bytes.left(nul);
}
} // namespace

// Receipt lines keep width - 2 characters and hold the attribute in the last byte. Owner data and
// text-record entries keep width - 1 and have no attribute, since attributeAt stays -1. An
// endorsement entry is size + 1 wide on a 41-byte stride and keeps size characters, with the
// attribute right after them. Example: a TextSize of 30 gives width 31, keep 30, attributeAt 30
// and typingLimit 30.
TextSheet::Layout TextSheet::layoutFor(
    TextMode mode, const ApplicationConfig& config, int languageMode)
{
    Layout layout;
    layout.mode = mode;
    layout.place = TextModes::place(mode, config.countryId());
    switch (layout.place) {
    case TextPlace::ReceiptBlock:
        layout.width = ApplicationConfig::TextLineSize;
        layout.entries
            = languageMode == 1 && (mode == TextMode::Header || mode == TextMode::Trailer)
            ? ReceiptEntriesLanguageOne
            : ReceiptEntries;
        layout.stride = layout.width;
        layout.keep = layout.width - 2;
        layout.attributeAt = layout.width - 1;
        layout.selector = true;
        break;
    case TextPlace::OwnerData:
        layout.width = ApplicationConfig::TextLineSize;
        layout.entries = ReceiptEntries;
        layout.stride = layout.width;
        layout.keep = layout.width - 1;
        break;
    case TextPlace::TextRecordBlock: {
        const TextRecord::Block block = TextModes::recordBlock(mode);
        layout.width = TextRecord::entryWidth(block);
        layout.entries = TextRecord::entryCount(block);
        layout.stride = layout.width;
        layout.keep = layout.width - 1;
        layout.defaults = true;
        break;
    }
    case TextPlace::EndorsementFile: {
        // A negative or oversized sizing value is clamped, so width and attribute byte always stay
        // inside the 41-byte stride.
        const int size
            = std::clamp(int(config.sizing(RegisterFileId::Endorsement, SizingField::TextSize)), 0,
                EndorsementMaxText);
        layout.width = size + 1;
        layout.entries
            = std::clamp(int(config.sizing(RegisterFileId::Endorsement, SizingField::TextLines)), 0,
                EndorsementMaxLines);
        layout.stride = EndorsementLineSize;
        layout.keep = size;
        layout.attributeAt = size;
        layout.selector = true;
        layout.typingLimit = size;
        break;
    }
    }
    return layout;
}

// Each entry is cut at i x stride and padded with zeros to a full stride, so a block that is too
// short reads as empty entries past its end.
TextSheet TextSheet::read(
    const Layout& layout, const QByteArray& block, const QList<QByteArray>& defaults)
{
    TextSheet sheet(layout);
    bool lineCountKnown = false;
    for (int i = 0; i < layout.entries; ++i) {
        QByteArray entry = block.mid(qsizetype(i) * layout.stride, layout.stride);
        entry.resize(layout.stride, '\0');
        Row row;
        row.label
            = layout.place == TextPlace::OwnerData ? ownerLabel(i) : QByteArray::number(i + 1);
        row.text = untilNul(entry.left(layout.keep));
        // The initial "Text Lines" is the index of the first entry whose first byte is zero. For
        // example, entries 0 to 3 filled and entry 4 empty gives 4. When no entry is empty it is
        // the entry count, set after the loop.
        if (layout.selector && !lineCountKnown && entry.at(0) == '\0') {
            sheet.m_initialLines = i;
            lineCountKnown = true;
        }
        if (layout.hasAttributes())
            row.attribute = QByteArray::number((quint8(entry.at(layout.attributeAt)) & 7) + 1);
        if (layout.defaults) {
            row.defaultText = defaults.value(i);
            // A blank-marker entry that has a default is replaced at once and counts as an edit,
            // so the next write stores the default. m_note lets the editor say why.
            if (isBlankMarker(row.text) && !row.defaultText.isEmpty()) {
                row.text = row.defaultText;
                row.changed = true;
                sheet.m_modified = true;
                sheet.m_note = true;
            }
        }
        sheet.m_rows.append(row);
    }
    if (layout.selector && !lineCountKnown)
        sheet.m_initialLines = layout.entries;
    sheet.m_lines = sheet.m_initialLines;
    return sheet;
}

// `entry` holds the row's current stored bytes at full stride length. Rows past the shown lines
// are only emptied: their first byte and their attribute byte (or the last byte of the width)
// become zero, and the other bytes stay.
QByteArray TextSheet::entryBytes(int i, QByteArray entry) const
{
    const Layout& l = m_layout;
    if (i >= shownLines()) {
        entry[0] = '\0';
        entry[l.hasAttributes() ? l.attributeAt : l.width - 1] = '\0';
        return entry;
    }
    const Row& row = m_rows.at(i);
    // Text longer than keep is cut here, so it never overwrites the attribute byte.
    const QByteArray text = row.text.left(l.keep);
    switch (l.place) {
    case TextPlace::EndorsementFile:
        // Blanks fill the first 40 characters, and a non-empty text is ended with a zero right
        // after it; an empty text leaves only blanks before the attribute.
        std::fill(entry.begin(), entry.begin() + EndorsementMaxText, ' ');
        std::copy(text.cbegin(), text.cend(), entry.begin());
        if (!text.isEmpty() && text.size() < entry.size())
            entry[text.size()] = '\0';
        entry[l.attributeAt] = char(attributeByte(row.attribute));
        break;
    case TextPlace::ReceiptBlock:
        // An empty line inside the text is kept as blanks, so the lines after it stay
        // part of the text.
        std::fill(entry.begin(), entry.begin() + l.keep, text.isEmpty() ? ' ' : '\0');
        std::copy(text.cbegin(), text.cend(), entry.begin());
        // The byte before the attribute is always zero, which ends a text that fills all keep
        // characters.
        entry[l.width - 2] = '\0';
        entry[l.attributeAt] = char(attributeByte(row.attribute));
        break;
    case TextPlace::OwnerData:
    case TextPlace::TextRecordBlock:
        // The whole width is zeroed before the copy, so nothing of a longer old text is left
        // behind.
        std::fill(entry.begin(), entry.begin() + l.width, '\0');
        std::copy(text.cbegin(), text.cend(), entry.begin());
        break;
    }
    return entry;
}

// If the block is short, zeros extend it to entries x stride. Each row is then rewritten in place,
// and bytes past the last entry are kept.
QByteArray TextSheet::write(QByteArray block) const
{
    const qsizetype needed = qsizetype(m_layout.entries) * m_layout.stride;
    if (block.size() < needed)
        block.resize(needed, '\0');
    for (int i = 0; i < rowCount(); ++i) {
        const qsizetype at = qsizetype(i) * m_layout.stride;
        block.replace(at, m_layout.stride, entryBytes(i, block.mid(at, m_layout.stride)));
    }
    return block;
}

void TextSheet::setShownLines(int lines)
{
    m_lines = std::clamp(lines, 0, rowCount());
}

// An index out of range or a text equal to the current one is ignored, so the sheet is not marked
// modified.
void TextSheet::setText(int i, const QByteArray& text)
{
    if (i < 0 || i >= rowCount() || m_rows[i].text == text)
        return;
    m_rows[i].text = text;
    m_rows[i].changed = true;
    m_modified = true;
}

void TextSheet::setAttribute(int i, const QByteArray& attribute)
{
    if (i < 0 || i >= rowCount() || m_rows[i].attribute == attribute)
        return;
    m_rows[i].attribute = attribute;
    m_rows[i].changed = true;
    m_modified = true;
}

// Marks the row changed even when its text already equals the default; does nothing in modes
// without defaults.
void TextSheet::duplicateDefault(int i)
{
    if (i < 0 || i >= rowCount() || !m_layout.defaults)
        return;
    m_rows[i].text = m_rows[i].defaultText;
    m_rows[i].changed = true;
    m_modified = true;
}

void TextSheet::markAllChanged()
{
    for (Row& row : m_rows)
        row.changed = true;
    m_modified = true;
}

// Unlike loadPrintWord, a new value marks the sheet modified.
void TextSheet::setPrintWord(std::uint16_t word)
{
    if (word == m_printWord)
        return;
    m_printWord = word;
    m_modified = true;
}

// A cell of " 3 " gives 2. "0", "9" and non-numbers give 0, the same byte as "1".
std::uint8_t TextSheet::attributeByte(const QByteArray& cell)
{
    bool ok = false;
    const int n = cell.trimmed().toInt(&ok);
    return ok && n >= 1 && n <= 8 ? std::uint8_t(n - 1) : 0;
}

} // namespace tillwise::store
