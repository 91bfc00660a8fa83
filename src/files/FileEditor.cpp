/*
 * Edits one register file as rows that point at record indexes, each row carrying a marker for
 * what happened to it. Cell texts are decoded from the records on demand and typed text is encoded
 * back through the record codec and the cell rules. For the PLU file with a code column, the
 * editor works in article mode. The rows then split into articles kept in code order (the first
 * `m_used` rows) and free records after them. A code index file lets open skip the sort, and the
 * index is rebuilt and rewritten when it is unusable or when articles come or go. `save` writes
 * the marked records, adds their markers to the change list and, in article mode, rewrites the
 * index.
 */
#include "files/FileEditor.h"

#include "base/Errors.h"
#include "base/UiTextTable.h"
#include "common/AnsiText.h"
#include "files/FieldCodes.h"
#include "files/FileCatalogue.h"
#include "files/PluCodeIndex.h"
#include "files/RecordEncoding.h"
#include "files/RecordFieldCodec.h"
#include "files/RecordLayout.h"
#include "store/RegisterFileId.h"
#include "store/UpdateFile.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <numeric>
#include <unordered_set>

using namespace tillwise::base;
using namespace tillwise::store;

namespace tillwise::files {

namespace File = store::RegisterFileId;

namespace {
// Status byte of a record in use: written to byte 0 of a new article's record and to the status of
// an index entry holding a valid code.
constexpr quint8 kInUse = PluCodeIndex::InUse;

// Deleted and repeated articles count as gone: they refuse edits, go to the end of the index and
// are freed on save.
bool isGone(FileEditor::Marker marker)
{
    return marker == FileEditor::Marker::Deleted || marker == FileEditor::Marker::Duplicate;
}

// Sorting order of the editor: an empty text after any other, else byte by byte.
bool sortsBefore(const QByteArray& a, const QByteArray& b)
{
    // Example: ("12", "") gives true, ("", "12") false and ("", "") false, so empty texts stay
    // together after the rest and a stable sort keeps their order.
    if (a.isEmpty() || b.isEmpty())
        return !a.isEmpty() && b.isEmpty();
    return a < b;
}

// A text is a code only when it is all digits with at least one non-zero digit: "0012" is a code,
// while "", "000" and "12a" leave the record free.
bool hasCode(const QByteArray& digits)
{
    return !digits.isEmpty()
        && std::all_of(digits.cbegin(), digits.cend(), [](char c) { return c >= '0' && c <= '9'; })
        && std::any_of(digits.cbegin(), digits.cend(), [](char c) { return c != '0'; });
}
} // namespace

QByteArray FileEditor::markerText(Marker marker)
{
    switch (marker) {
    case Marker::Changed:
        return "*";
    case Marker::New:
        return "+";
    case Marker::Deleted:
        return "--";
    case Marker::Duplicate:
        return "=";
    case Marker::None:
        break;
    }
    return {};
}

QString FileEditor::indexPath() const
{
    return RegisterFile::pathFor(m_applicationPath, File::PluCodeIndex);
}

// Linear search over the shown columns, returning the first column with the field code.
int FileEditor::columnOf(int code) const
{
    for (int c = 0; c < columnCount(); ++c)
        if (m_columns[size_t(c)].code == code)
            return c;
    return -1;
}

Status FileEditor::open(const QString& applicationPath, int n, const RecordContext& context,
    const CellRules::Settings& settings)
{
    // The state is reset before the records are opened, so a failed open still leaves the new file
    // number and columns in place.
    m_applicationPath = applicationPath;
    m_n = n;
    m_context = context;
    m_settings = settings;
    // The columns must be set before the article-mode test, because `columnOf` searches them.
    m_columns = FileColumns::columns(n, context);
    // Article mode needs the PLU file, a non-zero code size and a shown code column.
    m_articleMode
        = n == File::Plu && context.pluCodeSize != 0 && columnOf(FieldCodes::CodeNumber) >= 0;
    m_modified = false;
    m_sortKey = SortByNumber;
    m_indexState = IndexState::NotUsed;
    if (Status opened = m_records.open(applicationPath, n, context); !opened)
        return opened;
    // A negative record count gives no rows. Until an index or rebuild reorders them, row i shows
    // record i.
    m_rows.resize(size_t(std::max<qint64>(0, m_records.count())));
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_rows[i] = { qint32(i), Marker::None };
    m_used = rowCount();
    if (!m_articleMode)
        return Status::success();
    // On success the index alone gives the row order and the article count; otherwise the rows are
    // rebuilt from the record codes and the new index is written at once, whose status becomes the
    // result of open.
    if (readIndex()) {
        m_indexState = IndexState::Used;
        return Status::success();
    }
    buildArticleRows();
    return writeIndex();
}

// Only the records and rows are released; the columns, file number and mode stay until the next
// open.
void FileEditor::close()
{
    m_records.close();
    m_rows.clear();
    m_used = 0;
}

bool FileEditor::readIndex()
{
    const QString path = indexPath();
    // An index whose size does not fit the record count is ignored, leaving the state NotUsed
    // until the rebuild marks it Rebuilt.
    if (!PluCodeIndex::matches(path, m_records.count()))
        return false;
    Result<PluCodeIndex> index = PluCodeIndex::load(path);
    if (!index) {
        m_indexState = IndexState::Unreadable;
        return false;
    }
    // Every record must be named exactly once, else the index is rebuilt.
    std::vector<bool> seen(m_rows.size(), false);
    std::vector<Row> rows;
    rows.reserve(m_rows.size());
    // The first entry with status 0 ends the articles: entries before it become article rows and
    // the rest free rows. With no such entry, every row is an article.
    int used = -1;
    for (const PluCodeIndex::Entry& e : index->entries()) {
        // An entry pointing past the records, or naming a record twice, rejects the whole index.
        if (e.recordIndex >= seen.size() || seen[e.recordIndex])
            return false;
        seen[e.recordIndex] = true;
        if (e.status == 0 && used < 0)
            used = int(rows.size());
        rows.push_back({ qint32(e.recordIndex), Marker::None });
    }
    m_rows = std::move(rows);
    m_used = used < 0 ? rowCount() : used;
    // The index is stored in code order, so the rows count as sorted on the code column.
    m_sortKey = columnOf(FieldCodes::CodeNumber);
    return true;
}

void FileEditor::buildArticleRows()
{
    // Unreadable is kept so the caller still learns why the index was rebuilt.
    if (m_indexState != IndexState::Unreadable)
        m_indexState = IndexState::Rebuilt;
    QFile::remove(indexPath());
    const int codeColumn = columnOf(FieldCodes::CodeNumber);
    std::vector<QByteArray> codes(m_rows.size());
    // The rows are still in record order here, so row i is record i.
    for (size_t i = 0; i < m_rows.size(); ++i)
        codes[i] = columnText(m_records.record(qint64(i)), codeColumn);
    std::vector<Row> articles;
    std::vector<Row> free;
    for (size_t i = 0; i < m_rows.size(); ++i)
        (hasCode(codes[i]) ? articles : free).push_back({ qint32(i), Marker::None });
    // Worked example: codes "12", "", "12", "5" for records 0 to 3 give the articles 0, 2, 3 in
    // that order, since "12" comes before "5" byte-wise. Record 1 becomes free and `m_used` is 3.
    // The stable sort keeps record 0 ahead of record 2.
    std::stable_sort(articles.begin(), articles.end(), [&codes](const Row& a, const Row& b) {
        return codes[size_t(a.record)] < codes[size_t(b.record)];
    });
    // Each later record with the same code as the one before is marked "=", and the editor counts
    // as modified so `save` frees those records.
    for (size_t i = 1; i < articles.size(); ++i) {
        if (codes[size_t(articles[i].record)] == codes[size_t(articles[i - 1].record)]) {
            articles[i].marker = Marker::Duplicate;
            m_modified = true;
        }
    }
    m_used = int(articles.size());
    m_rows = std::move(articles);
    m_rows.insert(m_rows.end(), free.begin(), free.end());
    m_sortKey = codeColumn;
}

QByteArray FileEditor::columnText(const QByteArray& record, int column) const
{
    const FileColumns::Column& col = m_columns[size_t(column)];
    const QByteArray text = RecordFieldCodec::text(m_n, col, record, m_context);
    // Prices and balance limits are stored as whole numbers and shown in the decimal form of the
    // settings.
    if (CellRules::isPrice(m_n, col.code) || CellRules::isBalanceLimit(m_n, col.code))
        return CellRules::shownPrice(text, m_settings);
    return text;
}

QByteArray FileEditor::cellText(int r, int column) const
{
    // The row is not range-checked here; callers pass a valid row.
    if (isFreeRow(r) || column < 0 || column >= columnCount())
        return {};
    return columnText(record(r), column);
}

std::vector<QByteArray> FileEditor::rowTexts(int r) const
{
    std::vector<QByteArray> texts(m_columns.size());
    if (isFreeRow(r))
        return texts;
    const QByteArray rec = record(r);
    for (int c = 0; c < columnCount(); ++c)
        texts[size_t(c)] = columnText(rec, c);
    return texts;
}

QString FileEditor::caption(int column) const
{
    const FileColumns::Column& col = m_columns[size_t(column)];
    // PLU price levels are captioned with UI text 175 and the level number, counted from 1 at
    // `PriceFirst`.
    if (col.code >= FieldCodes::PriceFirst && col.code <= FieldCodes::PriceLast && m_n == File::Plu)
        return base::uiText(175) + QLatin1Char(' ')
            + QString::number(col.code - FieldCodes::PriceFirst + 1);
    const QString text = base::uiCaption(FieldCodes::captionTextId(col.code, m_n));
    if (col.index > 0)
        return text + QLatin1Char(' ') + QString::number(col.index);
    return text;
}

bool FileEditor::putText(int r, int column, const QByteArray& text)
{
    if (r < 0 || r >= rowCount() || column < 0 || column >= columnCount() || isFreeRow(r)
        || FieldCodes::isList(codeOf(column)))
        return false;
    markChanged(r);
    return applyText(r, column, text);
}

QByteArray FileEditor::numberText(int r) const
{
    const int width = FieldCodes::recordNumberWidth(m_records.count());
    // Example: record index 41 with a width of 3 gives "00042" cut to "042". A number longer than
    // five digits is not padded and is only cut from the left.
    return QByteArray::number(row(r).record + 1).rightJustified(5, '0').right(std::max(width, 1));
}

bool FileEditor::applyText(int r, int column, const QByteArray& shown)
{
    const FileColumns::Column& col = m_columns[size_t(column)];
    const bool price
        = CellRules::isPrice(m_n, col.code) || CellRules::isBalanceLimit(m_n, col.code);
    QByteArray rec = record(r);
    const QByteArray before = rec;
    // A price is converted from the shown form to the stored form before encoding. When the codec
    // refuses, the record stays untouched and false is returned.
    if (!RecordFieldCodec::setText(
            m_n, col, rec, price ? CellRules::storedPrice(shown, m_settings) : shown, m_context))
        return false;
    // The record is stored back only when its bytes changed. Marking the row is left to the
    // caller.
    if (rec != before)
        m_records.set(row(r).record, rec);
    return true;
}

void FileEditor::markChanged(int r)
{
    // Only an unmarked row becomes "*", so "+", "--" and "=" survive later edits.
    if (m_rows[size_t(r)].marker == Marker::None)
        m_rows[size_t(r)].marker = Marker::Changed;
    m_modified = true;
}

FileEditor::Edit FileEditor::setCell(int r, int column, const QByteArray& text)
{
    using O = Edit::Outcome;
    // The checks run in order: range, read-only, the rules, gone rows, the code column, and then
    // the write.
    if (r < 0 || r >= rowCount() || column < 0 || column >= columnCount())
        return { O::ReadOnly };
    const int code = codeOf(column);
    const bool codeColumn = m_articleMode && code == FieldCodes::CodeNumber;
    // A free row of article mode still lets its code column through, so typing a code there ends
    // in CodeSearch.
    if (FieldCodes::isList(code) || (isFreeRow(r) && !codeColumn))
        return { O::ReadOnly };
    const QByteArray old = cellText(r, column);
    const CellRules::Check check = CellRules::check(m_n, code, old, text, m_settings, m_context);
    // Restore and OutOfRange are reported before the gone test, so a deleted row can still answer
    // Unchanged or OutOfRange.
    if (check.outcome == CellRules::Check::Outcome::Restore)
        return { O::Unchanged };
    if (check.outcome == CellRules::Check::Outcome::OutOfRange)
        return { O::OutOfRange, check.maximum };
    if (isGone(row(r).marker))
        return { O::ArticleDeleted };
    // The code column is never written here; the caller finds or creates the article for the code.
    if (codeColumn)
        return { O::CodeSearch };
    // The row is marked before the write, so it stays marked even when the text then proves
    // Invalid.
    markChanged(r);
    if (check.outcome == CellRules::Check::Outcome::Invalid || !applyText(r, column, check.text))
        return { O::Invalid };
    return { O::Accepted };
}

quint8 FileEditor::flags(int r, int column) const
{
    const auto field = RecordLayout::field(m_n, codeOf(column));
    // A column with no field in the record layout reads as 0.
    return field ? RecordEncoding::u8(record(r), field->offset) : 0;
}

void FileEditor::setFlag(int r, int column, int bit, bool on)
{
    const auto field = RecordLayout::field(m_n, codeOf(column));
    // Bits outside 0 to 7, free rows, gone rows and fields outside the layout are ignored.
    if (!field || isFreeRow(r) || isGone(row(r).marker) || bit < 0 || bit > 7)
        return;
    QByteArray rec = record(r);
    const quint8 before = RecordEncoding::u8(rec, field->offset);
    const quint8 after = on ? quint8(before | (1u << bit)) : quint8(before & ~(1u << bit));
    // Setting a bit to its current value leaves the row unmarked.
    if (after == before)
        return;
    RecordEncoding::setU8(rec, field->offset, after);
    m_records.set(row(r).record, rec);
    markChanged(r);
}

std::vector<RecordLists::Row> FileEditor::list(int r, int code) const
{
    return RecordLists::read(m_n, code, record(r), m_context);
}

Status FileEditor::writeRecordNow(int r)
{
    // The record goes to the file now, but the row stays marked, so `save` writes it again and
    // adds it to the change list.
    markChanged(r);
    return m_records.write(row(r).record);
}

Status FileEditor::setList(int r, int code, const std::vector<RecordLists::Row>& rows)
{
    QByteArray rec = record(r);
    const QByteArray before = rec;
    // An encoder refusal becomes a Refused error. An unchanged record is not written and does not
    // mark the row.
    if (!RecordLists::write(m_n, code, rec, rows, m_context))
        return Error { QString(), 0, ErrorKind::Refused };
    if (rec == before)
        return Status::success();
    m_records.set(row(r).record, rec);
    return writeRecordNow(r);
}

std::vector<RecordLists::ReportLink> FileEditor::reportLinks(int r) const
{
    return RecordLists::reportLinks(record(r), m_context);
}

Status FileEditor::setReportLinks(int r, const std::vector<RecordLists::ReportLink>& links)
{
    QByteArray rec = record(r);
    const QByteArray before = rec;
    if (!RecordLists::setReportLinks(rec, links, m_context))
        return Error { QString(), 0, ErrorKind::Refused };
    if (rec == before)
        return Status::success();
    m_records.set(row(r).record, rec);
    return writeRecordNow(r);
}

int FileEditor::fill(const std::vector<int>& rows, const std::vector<int>& columns)
{
    // With fewer than two rows there is nothing below the first to copy into.
    if (rows.size() < 2)
        return 0;
    std::unordered_set<int> changed;
    for (const int c : columns) {
        const int code = codeOf(c);
        if (FieldCodes::isList(code) || (m_articleMode && code == FieldCodes::CodeNumber))
            continue;
        // The shown text is copied, so prices pass back through the stored form in `applyText`.
        // Each row counts once, however many of its columns changed.
        const QByteArray text = cellText(rows.front(), c);
        for (size_t i = 1; i < rows.size(); ++i) {
            const int r = rows[i];
            if (isFreeRow(r) || isGone(row(r).marker) || cellText(r, c) == text)
                continue;
            if (applyText(r, c, text)) {
                markChanged(r);
                changed.insert(r);
            }
        }
    }
    return int(changed.size());
}

int FileEditor::clear(const std::vector<int>& rows, const std::vector<int>& columns)
{
    std::unordered_set<int> changed;
    for (const int c : columns) {
        const int code = codeOf(c);
        if (FieldCodes::isList(code))
            continue;
        for (const int r : rows) {
            if (isFreeRow(r))
                continue;
            // Clearing the code column deletes the article instead. A row marked "=" also counts
            // here, as it becomes "--".
            if (m_articleMode && code == FieldCodes::CodeNumber) {
                if (row(r).marker != Marker::Deleted) {
                    deleteArticle(r);
                    changed.insert(r);
                }
                continue;
            }
            if (isGone(row(r).marker) || cellText(r, c).isEmpty())
                continue;
            if (applyText(r, c, {})) {
                markChanged(r);
                changed.insert(r);
            }
        }
    }
    return int(changed.size());
}

void FileEditor::sortOn(int key)
{
    // In article mode only the articles are sorted, so the free rows stay after them.
    const size_t count = size_t(m_articleMode ? m_used : rowCount());
    if (key == SortByNumber) {
        std::stable_sort(m_rows.begin(), m_rows.begin() + qsizetype(count),
            [](const Row& a, const Row& b) { return a.record < b.record; });
    } else if (key >= 0 && key < columnCount()) {
        // Each sort key is decoded once. The sort runs on positions, and the rows are then
        // reordered from the result. Example: keys "B", "", "A" give the order "A", "B", "".
        std::vector<QByteArray> keys(count);
        for (size_t i = 0; i < count; ++i)
            keys[i] = cellText(int(i), key);
        std::vector<int> order(count);
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
            [&keys](int a, int b) { return sortsBefore(keys[size_t(a)], keys[size_t(b)]); });
        std::vector<Row> sorted(count);
        for (size_t i = 0; i < count; ++i)
            sorted[i] = m_rows[size_t(order[i])];
        std::copy(sorted.begin(), sorted.end(), m_rows.begin());
    } else {
        // An unknown key, Unsorted included, leaves the rows and the sort key as they were.
        return;
    }
    m_sortKey = key;
}

std::optional<int> FileEditor::rowOfNumber(qint64 number) const
{
    if (m_sortKey != SortByNumber || number < 1 || number > m_records.count())
        return std::nullopt;
    // Fast path for rows still in record order, with a linear scan as fallback. The scan also
    // finds records among the free rows of article mode, which the number sort does not move.
    if (number - 1 < rowCount() && row(int(number - 1)).record == number - 1)
        return int(number - 1);
    for (int r = 0; r < rowCount(); ++r)
        if (row(r).record == number - 1)
            return r;
    return std::nullopt;
}

bool FileEditor::matchesFilter(int r, const QString& text) const
{
    const QString wanted = text.trimmed();
    if (wanted.isEmpty())
        return true;
    if (isFreeRow(r))
        return false;
    const QByteArray rec = record(r);
    for (int c = 0; c < columnCount(); ++c) {
        const int code = codeOf(c);
        // Caption texts are decoded from the ANSI bytes before the case-insensitive search, and
        // only the two caption fields are searched.
        if ((code == FieldCodes::Caption || code == FieldCodes::ExtraCaption)
            && AnsiText::decode(columnText(rec, c)).contains(wanted, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

std::optional<QByteArray> FileEditor::normalCode(const QByteArray& typed) const
{
    // The code is encoded to BCD of the code size (1 to 8 bytes) and decoded again, giving it in
    // the form the records hold so it can be compared with cell texts.
    const int bytes = std::clamp(m_context.pluCodeSize, 1, 8);
    const auto bcd = RecordEncoding::encodeBcd(typed.trimmed(), bytes);
    if (!bcd)
        return std::nullopt;
    return RecordEncoding::decodeBcd(*bcd, 0, bytes, false);
}

std::optional<int> FileEditor::findCode(const QByteArray& code)
{
    const int codeColumn = columnOf(FieldCodes::CodeNumber);
    if (!m_articleMode || codeColumn < 0)
        return std::nullopt;
    // The binary search below needs the articles in code order under the same `sortsBefore`
    // ordering.
    if (m_sortKey != codeColumn)
        sortOn(codeColumn);
    int low = 0;
    // Only the articles are searched. Gone rows are among them and can be found, and with repeated
    // codes any one of the equal rows may be returned.
    int high = m_used - 1;
    while (low <= high) {
        const int mid = (low + high) / 2;
        const QByteArray text = cellText(mid, codeColumn);
        if (text == code)
            return mid;
        if (sortsBefore(text, code))
            low = mid + 1;
        else
            high = mid - 1;
    }
    return std::nullopt;
}

std::optional<int> FileEditor::createArticle(const QByteArray& code, std::optional<int> copyFrom)
{
    const int codeColumn = columnOf(FieldCodes::CodeNumber);
    if (!m_articleMode || m_used >= rowCount())
        return std::nullopt;
    // The linear scan for the insertion place needs the articles in code order.
    if (m_sortKey != codeColumn)
        sortOn(codeColumn);
    Row freeRow = m_rows[size_t(m_used)];
    QByteArray rec;
    // A copy is taken only from an article row; otherwise every shown field of the free record is
    // emptied first.
    if (copyFrom && *copyFrom >= 0 && *copyFrom < m_used) {
        rec = record(*copyFrom);
    } else {
        rec = m_records.record(freeRow.record);
        for (const FileColumns::Column& col : m_columns)
            RecordFieldCodec::setText(m_n, col, rec, {}, m_context);
    }
    rec[0] = char(kInUse);
    RecordFieldCodec::setText(m_n, m_columns[size_t(codeColumn)], rec, code, m_context);
    m_records.set(freeRow.record, rec);
    freeRow.marker = Marker::New;
    // The free row leaves its position before the place is searched, and `m_used` still excludes
    // it, so only articles are scanned. Example: articles "10" and "30" with the code "20" give
    // place 1.
    m_rows.erase(m_rows.begin() + m_used);
    int place = 0;
    while (place < m_used && sortsBefore(cellText(place, codeColumn), code))
        ++place;
    m_rows.insert(m_rows.begin() + place, freeRow);
    ++m_used;
    m_modified = true;
    return place;
}

std::optional<int> FileEditor::appendArticle(const QByteArray& code)
{
    const int codeColumn = columnOf(FieldCodes::CodeNumber);
    if (!m_articleMode || m_used >= rowCount())
        return std::nullopt;
    // The first free row stays where it is and becomes the last article once `m_used` grows.
    Row& freeRow = m_rows[size_t(m_used)];
    QByteArray rec = m_records.record(freeRow.record);
    for (const FileColumns::Column& col : m_columns)
        RecordFieldCodec::setText(m_n, col, rec, {}, m_context);
    rec[0] = char(kInUse);
    RecordFieldCodec::setText(m_n, m_columns[size_t(codeColumn)], rec, code, m_context);
    m_records.set(freeRow.record, rec);
    freeRow.marker = Marker::New;
    // With the rows out of order, `findCode` and `createArticle` sort on the code before using
    // them.
    m_sortKey = Unsorted;
    m_modified = true;
    return m_used++;
}

void FileEditor::deleteArticle(int r)
{
    if (!m_articleMode || isFreeRow(r))
        return;
    // Any earlier marker, "+" included, is replaced. The record bytes change only in `save`.
    m_rows[size_t(r)].marker = Marker::Deleted;
    m_modified = true;
}

void FileEditor::undeleteArticle(int r)
{
    // Only "--" is undone, so rows marked "=" cannot be brought back this way.
    if (!m_articleMode || isFreeRow(r) || row(r).marker != Marker::Deleted)
        return;
    m_rows[size_t(r)].marker = Marker::None;
    m_modified = true;
}

QByteArray FileEditor::indexBytes() const
{
    const int codeColumn = columnOf(FieldCodes::CodeNumber);
    std::vector<PluCodeIndex::Entry> entries;
    entries.reserve(m_rows.size());
    std::vector<PluCodeIndex::Entry> gone;
    quint32 used = 0;
    for (int r = 0; r < rowCount(); ++r) {
        PluCodeIndex::Entry entry;
        // The record index is cut to 16 bits for the index entry.
        entry.recordIndex = quint16(row(r).record);
        // Gone rows are kept apart and appended last with status 0 and no code, so `readIndex`
        // will treat them as free.
        if (isGone(row(r).marker)) {
            gone.push_back(entry);
            continue;
        }
        if (!isFreeRow(r)) {
            const QByteArray code = cellText(r, codeColumn);
            // Only a row whose code converts to 8-byte BCD and is a real code gets the in-use
            // status. Free rows and other rows keep status 0 and their place. Example: rows A
            // (code 12), B ("="), C (free) give the entries A, C, B with one in use.
            if (const auto bcd = RecordEncoding::encodeBcd(code, 8); bcd && hasCode(code)) {
                entry.status = kInUse;
                entry.code = *bcd;
                ++used;
            }
        }
        entries.push_back(entry);
    }
    entries.insert(entries.end(), gone.begin(), gone.end());
    return PluCodeIndex(std::move(entries), used).toBytes();
}

Status FileEditor::writeIndex()
{
    // `QSaveFile` replaces the index only on commit, so a failed write leaves the old file in
    // place.
    QSaveFile file(indexPath());
    if (!file.open(QIODevice::WriteOnly) || file.write(indexBytes()) < 0 || !file.commit())
        return fileError(ErrorKind::FileCreate, indexPath());
    return Status::success();
}

Status FileEditor::save()
{
    if (!m_modified)
        return Status::success();
    // The change list is loaded first, so the new marks are added to its existing entries.
    UpdateFile changes(UpdateFile::pathFor(m_applicationPath));
    changes.load();
    const int registerFile = FileCatalogue::registerFile(m_n);
    bool rebuild = false;
    for (int r = 0; r < rowCount(); ++r) {
        const Marker marker = row(r).marker;
        if (marker == Marker::None)
            continue;
        const qint32 index = row(r).record;
        // A gone article has byte 0 of its record cleared, which frees the record. Both gone and
        // new articles trigger an index rewrite.
        if (m_articleMode && isGone(marker)) {
            QByteArray rec = m_records.record(index);
            rec[0] = 0;
            m_records.set(index, rec);
            rebuild = true;
        }
        rebuild = rebuild || marker == Marker::New;
        // The first failed write ends the save before the change list is written.
        if (Status written = m_records.write(index); !written)
            return written;
        // Each marked row adds its marker text with the record number (index + 1).
        changes.applyMark(QString::fromLatin1(markerText(marker)),
            UpdateFile::recordEntry(registerFile, index + 1));
    }
    if (!changes.isEmpty() && !changes.save())
        return fileError(ErrorKind::FileWrite, changes.path());
    if (m_articleMode && rebuild) {
        // The index is written from the row order, so the articles are sorted on the code first.
        if (m_sortKey != columnOf(FieldCodes::CodeNumber))
            sortOn(columnOf(FieldCodes::CodeNumber));
        return writeIndex();
    }
    return Status::success();
}

} // namespace tillwise::files
