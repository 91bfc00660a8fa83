/*
 * Stores report rows compactly. Each row's non-empty cells are packed into one byte record
 * appended to large shared blocks. A per-row Entry keeps the section, the heading flag and the
 * record's block and offset. A record is a cell-count byte, then for each cell a column byte, a
 * 7-bit variable-length size and the text bytes. The text is one byte per character for ASCII,
 * UTF-8 otherwise. Readers walk records with forEachCell. Rewriting a row appends a new record and
 * leaves the old bytes unused in their block.
 */
#include "reports/ReportRows.h"

#include <algorithm>

namespace tillwise::reports {

namespace {

// Blocks are reserved at 1 MiB; a larger record gets a block of its own size.
constexpr qsizetype kBlockSize = qsizetype(1) << 20;

void appendSize(QByteArray& out, qsizetype size)
{
    auto value = quint64(size);
    // Low seven bits first, with the high bit marking more bytes: 300 is stored as 0xAC 0x02.
    while (value >= 0x80) {
        out.append(char(0x80 | (value & 0x7F)));
        value >>= 7;
    }
    out.append(char(value));
}

// Advances `p` past the size bytes so the caller lands on the text.
qsizetype readSize(const char*& p)
{
    quint64 value = 0;
    int shift = 0;
    for (;;) {
        const auto byte = quint8(*p++);
        value |= quint64(byte & 0x7F) << shift;
        if (byte < 0x80)
            return qsizetype(value);
        shift += 7;
    }
}

bool isAscii(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

// The length of UTF-8 text as UTF-16 counts it: a character beyond the basic plane, which
// takes four bytes, takes two units.
qsizetype utf16Length(const char* data, qsizetype size)
{
    qsizetype length = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const auto byte = quint8(data[i]);
        // Counts each non-continuation byte as one unit, and a four-byte lead byte (0xF0 and up)
        // as one unit more. "é" (C3 A9) gives 1, while F0 9F 98 80 gives 2.
        if ((byte & 0xC0) != 0x80)
            ++length;
        if (byte >= 0xF0)
            ++length;
    }
    return length;
}

} // namespace

template <typename Visit> void ReportRowStore::forEachCell(const Entry& entry, Visit visit) const
{
    // Block -1 marks a row stored with no cells.
    if (entry.block < 0)
        return;
    const char* p = m_blocks[std::size_t(entry.block)].constData() + entry.offset;
    const int cells = quint8(*p++);
    for (int i = 0; i < cells; ++i) {
        const int column = quint8(*p++);
        const qsizetype size = readSize(p);
        visit(Cell { column, p, size });
        p += size;
    }
}

void ReportRowStore::put(int r, const ReportRow& row)
{
    if (r < 0)
        return;
    if (r >= count())
        m_entries.resize(std::size_t(r) + 1);
    Entry& entry = m_entries[std::size_t(r)];
    entry.section = row.section;
    entry.heading = row.heading();
    // The row is reset before packing, so a row whose cells are all empty ends with no record.
    entry.block = -1;
    m_scratch.resize(0);
    // Placeholder for the cell count, filled in once the cells are counted.
    m_scratch.append('\0');
    int cells = 0;
    for (int column = 0; column < ReportRow::Columns; ++column) {
        const QString& text = row.cells[std::size_t(column)];
        if (text.isEmpty())
            continue;
        ++cells;
        m_scratch.append(char(column));
        // ASCII text packed one byte per character is also valid UTF-8, so fromUtf8 reads it back.
        // Its size is both its characters and its bytes.
        if (isAscii(text)) {
            appendSize(m_scratch, text.size());
            for (const QChar c : text)
                m_scratch.append(char(c.unicode()));
        } else {
            const QByteArray utf8 = text.toUtf8();
            appendSize(m_scratch, utf8.size());
            m_scratch.append(utf8);
        }
    }
    if (cells == 0)
        return;
    m_scratch[0] = char(cells);
    // A record never straddles blocks, and appending within the reserved capacity keeps the block
    // from growing.
    if (m_blocks.empty()
        || m_blocks.back().capacity() - m_blocks.back().size() < m_scratch.size()) {
        QByteArray block;
        // The max makes a record larger than 1 MiB fit in its new block.
        block.reserve(std::max(kBlockSize, m_scratch.size()));
        m_blocks.push_back(std::move(block));
    }
    QByteArray& block = m_blocks.back();
    entry.block = qint32(m_blocks.size() - 1);
    entry.offset = qint32(block.size());
    block.append(m_scratch);
}

ReportRow ReportRowStore::row(int r) const
{
    ReportRow row;
    if (r < 0 || r >= count())
        return row;
    const Entry& entry = m_entries[std::size_t(r)];
    row.section = entry.section;
    forEachCell(entry, [&row](const Cell& cell) {
        // Columns missing from the record stay empty strings.
        row.cells[std::size_t(cell.column)] = QString::fromUtf8(cell.data, cell.size);
    });
    return row;
}

QString ReportRowStore::cell(int r, int column) const
{
    QString text;
    if (r < 0 || r >= count())
        return text;
    forEachCell(m_entries[std::size_t(r)], [&](const Cell& cell) {
        // Every cell is scanned; a column absent from the record gives an empty string.
        if (cell.column == column)
            text = QString::fromUtf8(cell.data, cell.size);
    });
    return text;
}

int ReportRowStore::section(int r) const
{
    return r >= 0 && r < count() ? m_entries[std::size_t(r)].section : 0;
}

bool ReportRowStore::heading(int r) const
{
    return r >= 0 && r < count() && m_entries[std::size_t(r)].heading;
}

bool ReportRowStore::emptyFrom(int r, int column) const
{
    bool empty = true;
    if (r >= 0 && r < count())
        forEachCell(m_entries[std::size_t(r)],
            [&](const Cell& cell) { empty = empty && cell.column < column; });
    return empty;
}

void ReportRowStore::truncate(int count)
{
    // Only shrinks: dropped rows lose their entries, but their bytes stay in the blocks.
    if (count >= 0 && count < this->count())
        m_entries.resize(std::size_t(count));
}

std::array<qsizetype, ReportRow::Columns> ReportRowStore::longestCells() const
{
    std::array<qsizetype, ReportRow::Columns> longest {};
    for (const Entry& entry : m_entries)
        forEachCell(entry, [&longest](const Cell& cell) {
            qsizetype& l = longest[std::size_t(cell.column)];
            // Most cells are shorter than the longest: their bytes bound their length.
            if (cell.size > l)
                l = std::max(l, utf16Length(cell.data, cell.size));
        });
    return longest;
}

} // namespace tillwise::reports
