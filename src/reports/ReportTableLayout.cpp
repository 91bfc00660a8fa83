/*
 * Turns each line's fields into table cells. The current row m_r and the head row m_h stay open in
 * m_open, and the other rows are written back to the row store. Field 0 picks the path: kinds 14,
 * 22 and 24 go through listField, kind 103 through journalField, and all others through
 * ordinaryField. There, field 3 gives the section and field 4 a code that, for head lines (section
 * 0), steers the remaining fields through codeField. Widths grow as text is set; finish closes the
 * open rows, trims empty trailing rows and widens columns to fit their longest text.
 */
#include "reports/ReportTableLayout.h"

#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "reports/ReportSections.h"

#include <algorithm>
#include <cmath>

using namespace tillwise::base;

namespace tillwise::reports {

namespace {

// The kinds of line that carry their own layout; every other line is an ordinary one.
constexpr int kKindJournal = 103;
bool ownLayout(int kind)
{
    return kind == 14 || kind == 22 || kind == 24 || kind == kKindJournal;
}

// Column titles of row 1 (UI text ids), from column 4 on.
constexpr int kTitleIds[] = { 170, 171, 78, 79, 80, 81, 82, 83, 84, 85 };
constexpr int kNumberWidth = 22;
constexpr int kCaptionWidth = 25;
constexpr int kJournalCaptionWidth = 60;

// Reads the leading integer of the trimmed text: digits, with a minus sign allowed only first, up
// to the first other character. "12a" gives 12, while "a12", "-" and "" give 0, and so does a
// digit run too long for qint64, because toLongLong fails.
qint64 numberOf(const QString& text)
{
    QString digits;
    for (const QChar c : text.trimmed()) {
        if (c.isDigit() || (digits.isEmpty() && c == QLatin1Char('-')))
            digits += c;
        else
            break;
    }
    return digits.toLongLong();
}

// Width a shown column gets when a line of kind `kind` first puts text into it.
int defaultWidth(int column, int kind)
{
    switch (column) {
    case 6:
        return 7;
    case 7:
        return kind == kKindJournal ? 9 : 8;
    case 8:
        return 14;
    case 9:
        return 6;
    case 10:
    case 11:
    case 12:
    case 13:
        return 12;
    default:
        return 10;
    }
}

} // namespace

// Row 1 gets the column titles and column 0 the file type; widths are untouched by these sets
// since row 1 is a fixed row. The number and caption columns start with fixed widths, so they are
// shown even if no line fills them.
ReportTableLayout::ReportTableLayout(ReportTable& table, const store::TextRecord* texts)
    : m_table(table)
    , m_texts(texts)
{
    set(1, 0, uiText(TextId::FileType));
    for (int i = 0; i < int(std::size(kTitleIds)); ++i)
        set(1, ReportTable::FirstShown + i, uiText(kTitleIds[i]));
    m_table.m_widths[ReportTable::NumberColumn] = kNumberWidth;
    m_table.m_widths[ReportTable::CaptionColumn] = kCaptionWidth;
}

void ReportTableLayout::line(const QList<QString>& fields)
{
    // Both are per line; a nonzero m_kind at the end, set by field 0 or by the section field, ends
    // the line's row, so the next line starts a new one.
    m_kind = 0;
    m_codeLine = false;
    for (int n = 0; n < int(fields.size()) && n < ReportTable::Columns; ++n)
        field(n, fields.at(n));
    // Only head lines (section 0) record their code, which lets a later code 5 head line tell
    // whether it follows a code 4 one.
    if (m_codeLine)
        m_previousCode = m_code;
    if (m_kind != 0)
        ++m_r;
    closeRows();
}

void ReportTableLayout::finish()
{
    // Open rows are flushed first, so the trimming and the longest-cell scan see every row.
    for (const auto& [r, open] : m_open)
        m_table.m_rows.put(r, open);
    m_open.clear();
    ReportRowStore& rows = m_table.m_rows;
    // Trailing rows with no text from column 4 on are dropped, but rows 0 and 1 are always kept.
    while (rows.count() > ReportTable::FixedRows
        && rows.emptyFrom(rows.count() - 1, ReportTable::FirstShown))
        rows.truncate(rows.count() - 1);
    const auto longest = rows.longestCells();
    for (int column = ReportTable::FirstShown; column < ReportTable::Columns; ++column) {
        int& width = m_table.m_widths[std::size_t(column)];
        if (width == 0)
            continue;
        const qsizetype widest = longest[std::size_t(column)];
        // A shown column gets a quarter more than its longest text, capped at MaxWidth; e.g.
        // longest 20 and width 14 give ceil(25.0) = 25. The 1 << 20 clamp keeps the int conversion
        // in range for megabyte-long cells; hidden columns stay hidden.
        const int wanted = int(std::ceil(double(std::min<qsizetype>(widest, 1 << 20)) * 1.25));
        width = std::min(std::max(width, wanted), ReportTable::MaxWidth);
    }
}

ReportTable::Row& ReportTableLayout::row(int r)
{
    const auto open = m_open.find(r);
    if (open != m_open.end())
        return open->second;
    ReportTable::Row& row = m_open[r];
    // A row that is not open is copied out of the store, so new writes add to what earlier lines
    // put there; a row past the store's end comes out empty.
    row = m_table.m_rows.row(r); // a row a line writes to again
    return row;
}

// Rows other than the current and the head row are done with (until a line writes to one
// again): they go into the store.
void ReportTableLayout::closeRows()
{
    for (auto it = m_open.begin(); it != m_open.end();) {
        if (it->first == m_r || it->first == m_h) {
            ++it;
            continue;
        }
        // put replaces the stored row, and rows before it that were never put become empty rows.
        m_table.m_rows.put(it->first, it->second);
        it = m_open.erase(it);
    }
}

void ReportTableLayout::set(int r, int column, const QString& text)
{
    row(r).cells[std::size_t(column)] = text;
    // Rows 0 and 1 and the hidden control columns never change a width.
    if (r >= ReportTable::FixedRows && column >= ReportTable::FirstShown)
        fitWidth(column, text);
}

void ReportTableLayout::fitWidth(int column, const QString& text)
{
    int& width = m_table.m_widths[std::size_t(column)];
    // A hidden column is only opened by non-empty text from a line with a kind; columns 4 and 5
    // are never opened here, as their widths come from the constructor.
    if (width == 0) {
        if (column <= ReportTable::CaptionColumn || m_kind == 0 || text.isEmpty())
            return;
        width = defaultWidth(column, m_kind);
    }
    // The width then grows to the text's length, at most MaxWidth; e.g. width 8 and a 10-character
    // text give 10.
    width
        = int(std::min(std::max<qsizetype>(width, text.size()), qsizetype(ReportTable::MaxWidth)));
}

void ReportTableLayout::widen(int column, int units)
{
    int& width = m_table.m_widths[std::size_t(column)];
    // Unlike fitWidth, this has no MaxWidth cap; the callers pass small fixed units.
    width = std::max(width, units);
}

// The heading takes the current row, with its title in column 4 and marker "0", and m_r moves past
// it, so the line's own fields go to the next row.
void ReportTableLayout::addHeading(const QString& title)
{
    set(m_r, ReportTable::NumberColumn, title);
    set(m_r, ReportTable::MarkerColumn, QStringLiteral("0"));
    row(m_r).section = m_section;
    ++m_r;
}

void ReportTableLayout::field(int n, const QString& text)
{
    if (n == 0) {
        // Any kind without its own layout counts as 0, so such lines go by their section field
        // instead.
        const int kind = int(numberOf(text));
        m_kind = ownLayout(kind) ? kind : 0;
        // m_lineKind keeps the field-0 kind for routing the rest of the line, while m_kind may
        // still be changed by the section field.
        m_lineKind = m_kind;
        set(m_r, 0, text);
        return;
    }
    if (m_lineKind == kKindJournal)
        journalField(n, text);
    else if (m_lineKind != 0)
        listField(n, text);
    else
        ordinaryField(n, text);
}

// Lines of kind 14, 22 and 24: a heading for every new value of field 1.
void ReportTableLayout::listField(int n, const QString& text)
{
    // Fields 2 to 4 only mark the row, field 5 is the caption, and fields from 6 on go one column
    // to the right, so field 16 is the last one placed.
    const QString kindText = QString::number(m_lineKind);
    if (n == 1) {
        QString value = text;
        // Only the first dot is removed before comparing; e.g. "1.5" becomes "15".
        if (const qsizetype dot = value.indexOf(QLatin1Char('.')); dot >= 0)
            value.remove(dot, 1);
        const qint64 v = numberOf(value);
        // A new value closes the current row as an empty heading (marker "0") and marks the next
        // row with the value itself; a repeated value marks the current row with the kind.
        if (!m_hasListValue || v != m_listValue) {
            set(m_r, ReportTable::NumberColumn, QString());
            set(m_r, ReportTable::MarkerColumn, QStringLiteral("0"));
            ++m_r;
            set(m_r, ReportTable::MarkerColumn, value);
        } else {
            set(m_r, ReportTable::MarkerColumn, kindText);
        }
        m_listValue = v;
        m_hasListValue = true;
    } else if (n <= 4) {
        set(m_r, ReportTable::MarkerColumn, kindText);
    } else if (n == 5) {
        set(m_r, ReportTable::CaptionColumn, text);
    } else if (n + 1 < ReportTable::Columns) {
        set(m_r, n + 1, text);
    }
}

// Journal lines (kind 103): a heading for every new value of field 5.
void ReportTableLayout::journalField(int n, const QString& text)
{
    // Fields 3 and 4 go to control columns 1 and 2, fields 1, 2 and 6..12 only mark the row, field
    // 13 is the caption, and fields from 14 on go seven columns left, e.g. field 14 to column 7.
    const QString kindText = QString::number(kKindJournal);
    if (n == 3 || n == 4) {
        set(m_r, n - 2, text);
    } else if (n == 5) {
        const qint64 v = numberOf(text);
        // A new field-5 value turns the current row into a heading named from column 1, already
        // set by field 3, and the value; columns 1 and 2 are carried over to the new row, which is
        // marked with the value.
        if (!m_hasJournalValue || v != m_journalValue) {
            set(m_r, ReportTable::NumberColumn, get(m_r, 1) + QStringLiteral(" -- ") + text);
            set(m_r, ReportTable::MarkerColumn, QStringLiteral("0"));
            // Read before m_r moves on, as get reads whichever row m_r names.
            const QString first = get(m_r, 1);
            const QString second = get(m_r, 2);
            ++m_r;
            set(m_r, 1, first);
            set(m_r, 2, second);
            set(m_r, ReportTable::MarkerColumn, text);
        } else {
            set(m_r, ReportTable::MarkerColumn, kindText);
        }
        m_journalValue = v;
        m_hasJournalValue = true;
    } else if (n <= 12) {
        set(m_r, ReportTable::MarkerColumn, kindText);
    } else if (n == 13) {
        set(m_r, ReportTable::CaptionColumn, text);
    } else {
        set(m_r, n - 7, text);
    }
}

void ReportTableLayout::ordinaryField(int n, const QString& text)
{
    switch (n) {
    case 1:
        m_group = int(numberOf(text));
        set(m_r, 1, text);
        return;
    case 2:
        set(m_r, 2, text);
        return;
    case 3:
        sectionField(text);
        return;
    case 4:
        m_code = int(numberOf(text));
        // True only for head lines, the only lines whose code is remembered for the next one.
        m_codeLine = m_section == 0;
        if (m_section != 0) {
            set(m_r, ReportTable::NumberColumn, text);
            return;
        }
        // Code 0 in a head line begins a report.
        if (m_code == 0)
            beginReport();
        return;
    default:
        // Fields from 5 on of a section line go to the column of the same number; those of a head
        // line go by its code.
        if (m_section != 0)
            set(m_r, n, text);
        else
            codeField(n, text);
        return;
    }
}

void ReportTableLayout::sectionField(const QString& text)
{
    int s = int(numberOf(text));
    // The section also becomes the line's kind, so any section line other than 0 ends its row,
    // while a head line leaves the current row open for the next line.
    m_kind = s;
    m_section = s;
    if (s == 0)
        return; // a head line: its fields go by its code
    set(m_r, ReportTable::MarkerColumn, text);
    row(m_r).section = s;
    // Journal captions need the wider fixed-pitch column.
    if (s == ReportTable::JournalSection)
        widen(ReportTable::CaptionColumn, kJournalCaptionWidth);
    // A heading is added only for sections 1..99, and only when the section or the group differs
    // from the previous section line; e.g. section 8, group 1 right after section 8, group 1 gets
    // none.
    const bool same = m_hasPrevious && s == m_previousSection && m_group == m_previousGroup;
    if (!same && s > 0 && s < 100) {
        // Group 1 after another group starts the report's totals again.
        if (m_group == 1 && m_previousGroup != 0 && m_previousGroup != 1)
            s = 1;
        // Sections above Count get no heading row, only the marker already set.
        if (s <= ReportSections::Count) {
            const QString indent = m_group >= 2 ? QStringLiteral("    ") : QString();
            addHeading(indent + ReportSections::sectionName(s, m_texts));
            set(m_r, ReportTable::MarkerColumn, text);
            row(m_r).section = m_section;
        }
    }
    // The section as read is remembered, not the 1 that group 1 may have put in its place.
    m_previousSection = m_section;
    m_previousGroup = m_group;
    m_hasPrevious = true;
}

// The first head line of a report fills the title row; a later one opens a new block.
void ReportTableLayout::beginReport()
{
    // A later report makes the current row its head row and goes on two rows below it, leaving one
    // row between; the first report uses row 0, the title row. Clearing m_hasPrevious gives every
    // report's first section a heading.
    if (m_reportBegun) {
        m_h = m_r;
        m_r += 2;
    } else {
        m_h = 0;
        m_reportBegun = true;
    }
    m_hasPrevious = false;
}

void ReportTableLayout::codeField(int n, const QString& text)
{
    const int c = m_code;
    switch (c) {
    // A nonzero field 6 extends the head row's caption with column 0 and that field in brackets.
    case 0:
        if (n == 6 && numberOf(text) != 0)
            set(m_h, ReportTable::CaptionColumn,
                get(m_h, 0) + QStringLiteral(" (") + text + QStringLiteral(")"));
        return;
    case 1:
    case 2:
        if (n == 5) {
            set(m_h, ReportTable::NumberColumn, text);
        } else if (n == 6 && (text == QLatin1String("B") || text == QLatin1String("M"))) {
            if (!m_table.m_journalHeading) {
                // The first journal entry turns its head row into the "Report Journal"
                // heading and moves to a row of its own.
                m_table.m_journalHeading = true;
                const QString previous = get(m_h, ReportTable::NumberColumn);
                set(m_h, ReportTable::NumberColumn,
                    uiTextOr(TextId::ReportJournal, "Report Journal"));
                set(m_h, ReportTable::MarkerColumn, QStringLiteral("0"));
                m_h = m_r++;
                set(m_h, ReportTable::NumberColumn, previous);
            }
            // Letter B shows as Z and M as itself, placed before the head row's number text;
            // either way the head row becomes a heading row.
            const QString letter = text == QLatin1String("B") ? QStringLiteral("Z") : text;
            set(m_h, ReportTable::NumberColumn,
                letter + QStringLiteral(" - ") + get(m_h, ReportTable::NumberColumn));
            set(m_h, ReportTable::MarkerColumn, QStringLiteral("0"));
        } else if (n == 7) {
            set(m_h, 0, text);
        }
        return;
    case 3:
        // Only groups 2 and above place code 3 text.
        if (n == 5 && m_group >= 2) {
            set(m_r, ReportTable::NumberColumn, text);
            advance();
        }
        return;
    case 4:
    case 5:
        if (n == 5) {
            // Code 4 always leaves an empty row before its caption row; code 5 does so only when
            // the head line before it did not have code 4, since code 4 already moved past its
            // caption row.
            if (c == 4 || m_previousCode != 4)
                advance();
            set(m_r, ReportTable::CaptionColumn, text);
            advance();
        }
        return;
    case 6:
        if (n == 5 || n == 6)
            set(m_h, n, text);
        return;
    case 7:
        if (n == 5)
            set(m_h, ReportTable::CaptionColumn,
                text + QStringLiteral(" - ") + get(m_h, ReportTable::CaptionColumn));
        return;
    case 10:
        if (n == 5) {
            // The section of the last section line comes back, so the fields after 5 on this line
            // are placed by column number, like a section line's.
            m_section = m_previousSection;
            set(m_r, ReportTable::NumberColumn, text);
            advance();
        }
        return;
    case 11:
    case 12:
    case 13:
        // Code 11 starts a new row, while 12 and 13 write their caption to the current one; field
        // 6 goes to column 8, at least 14 wide, and ends the row.
        if (n == 5) {
            if (c == 11)
                advance();
            set(m_r, ReportTable::CaptionColumn, text);
        } else if (n == 6) {
            set(m_r, 8, text);
            widen(8, 14);
            advance();
        }
        return;
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
        // Code 14 starts a new row. Field 6 goes to column 7, at least 8 wide, and later fields go
        // one column right, at least 14 wide. Field 7 ends the row, so fields 8 and on land on the
        // next one.
        if (n == 5) {
            if (c == 14)
                advance();
            set(m_r, ReportTable::CaptionColumn, text);
        } else if (n + 1 < ReportTable::Columns) {
            set(m_r, n + 1, text);
            widen(n + 1, n == 6 ? 8 : 14);
            if (n == 7)
                advance();
        }
        return;
    default:
        // Any other code puts field 5 in the number column and ends the row.
        if (n == 5) {
            set(m_r, ReportTable::NumberColumn, text);
            advance();
        }
        return;
    }
}

} // namespace tillwise::reports
