/*
 * Exports the file editor's rows as CSV text and imports CSV lines back into those rows. The
 * export takes the ticked items from items() and writes the separator line, an optional caption
 * line, then one line per row. The import reads the file through readImportFile and skips the
 * separator and header lines. It then matches each line to a row by its order, by its record
 * number or by its article code. In code mode, existing articles are found among the rows that
 * were sorted when the import began. New codes are appended, remembered in a map, and the rows are
 * sorted on the code once at the end.
 */
#include "files/EditorExchange.h"

#include "base/BoundedFile.h"
#include "base/Errors.h"
#include "base/ReadLimits.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "common/AnsiText.h"
#include "files/FieldCodes.h"
#include "files/FileEditor.h"
#include "store/RegisterFileId.h"

#include <algorithm>
#include <climits>
#include <unordered_map>

using namespace tillwise::base;

namespace tillwise::files {

namespace {
// An index past the end counts as ticked, so an empty list selects everything.
bool tickedAt(const std::vector<bool>& list, size_t i)
{
    return i >= list.size() || list[i];
}

int lastRowOf(const FileEditor& editor, const EditorExchange::Options& options)
{
    const int last = editor.rowCount() - 1;
    // A negative lastRow means the last editor row; a larger one is clamped, e.g. 500 with 100
    // rows gives 99, and an empty editor gives -1 so no row is handled.
    return options.lastRow < 0 ? last : std::min(options.lastRow, last);
}

bool isCostOrPrice(int code)
{
    // These are the cells that receive the editor's decimal separator on import when their text
    // has none.
    return code == FieldCodes::Cost
        || (code >= FieldCodes::PriceFirst && code <= FieldCodes::PriceLast);
}

bool allDigits(const QByteArray& text)
{
    // Empty text fails, so an empty key is skipped.
    return !text.isEmpty()
        && std::all_of(text.cbegin(), text.cend(), [](char c) { return c >= '0' && c <= '9'; });
}

// The code brought to `digits` digits: zeros added on the left, or its last digits kept.
QByteArray codeOfLength(const QByteArray& code, int digits)
{
    // For example, "123" at 6 digits becomes "000123", and "1234567" keeps "234567".
    return code.size() >= digits ? code.right(digits) : code.rightJustified(digits, '0');
}

// Binary search for the code among the first `count` rows (sorted on the code).
std::optional<int> sortedRowOf(const FileEditor& editor, const QByteArray& code, int count)
{
    const int codeColumn = editor.columnOf(FieldCodes::CodeNumber);
    int low = 0;
    int high = count - 1;
    while (low <= high) {
        // The midpoint is taken this way so that low + high cannot overflow.
        const int mid = low + (high - low) / 2;
        const QByteArray text = editor.cellText(mid, codeColumn);
        if (text == code)
            return mid;
        if (text < code)
            low = mid + 1;
        else
            high = mid - 1;
    }
    return std::nullopt;
}

Error readError(const QString& path)
{
    return fileError(ErrorKind::FileRead, path);
}

Result<QByteArray> readImportFile(const QString& path)
{
    Result<QByteArray> data = BoundedFile::readAll(path, ReadLimits::ExchangeCsv);
    if (!data)
        return data.error();
    // Data that was read but holds no line break is still refused as a read error.
    if (!CsvReader::hasLineBreak(*data))
        return readError(path);
    return data;
}
} // namespace

namespace EditorExchange {

std::vector<int> items(const FileEditor& editor)
{
    std::vector<int> list;
    int first = 0;
    if (editor.articleMode()) {
        // In article mode the code column is the key item and the scan starts after it, so columns
        // before the code are not exchanged.
        first = editor.columnOf(FieldCodes::CodeNumber) + 1;
        list.push_back(first - 1);
    } else {
        list.push_back(NumberColumn);
    }
    for (int c = first; c < editor.columnCount(); ++c)
        if (!FieldCodes::isList(editor.codeOf(c)))
            list.push_back(c);
    return list;
}

QString caption(const FileEditor& editor, int column)
{
    return column == NumberColumn ? uiText(TextId::Number) : editor.caption(column);
}

QByteArray exportText(const FileEditor& editor, const Options& options)
{
    const std::vector<int> columns = items(editor);
    std::vector<int> chosen;
    for (size_t i = 0; i < columns.size(); ++i)
        if (tickedAt(options.ticked, i))
            chosen.push_back(columns[i]);
    const char field = options.settings.field;
    const char quote = options.settings.text;
    // The output always opens with CsvWriter's separator line for `field`.
    QByteArray out = CsvWriter::separatorLine(field);
    auto endField = [&](size_t i) {
        // The separator goes only between fields, never after the last one, and is left out
        // entirely when `field` is 0.
        if (i + 1 < chosen.size() && field != 0)
            out += field;
    };
    if (options.settings.header) {
        for (size_t i = 0; i < chosen.size(); ++i) {
            // Captions are always passed as text fields, after AnsiText encoding.
            out += CsvWriter::field(AnsiText::encode(caption(editor, chosen[i])), true, quote);
            endField(i);
        }
        out += "\r\n";
    }
    int last = lastRowOf(editor, options);
    if (editor.articleMode())
        last = std::min(last, editor.usedCount() - 1);
    for (int r = std::max(0, options.firstRow); r <= last; ++r) {
        const std::vector<QByteArray> texts = editor.rowTexts(r);
        for (size_t i = 0; i < chosen.size(); ++i) {
            const int c = chosen[i];
            // The record number is written as numberText gives it, without CsvWriter::field.
            if (c == NumberColumn) {
                out += editor.numberText(r);
            } else {
                const int code = editor.codeOf(c);
                // Only the two caption codes are passed as text; every other cell is passed as a
                // plain field.
                const bool text = code == FieldCodes::Caption || code == FieldCodes::ExtraCaption;
                out += CsvWriter::field(texts[size_t(c)], text, quote);
            }
            endField(i);
        }
        out += "\r\n";
        if (options.progress)
            options.progress(r);
    }
    return out;
}

Status exportTo(const FileEditor& editor, const Options& options, const QString& path)
{
    QFile file(path);
    // The whole text is built in memory before anything is written; a short write or a failed
    // flush reports FileWrite.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fileError(ErrorKind::FileCreate, path);
    const QByteArray text = exportText(editor, options);
    if (file.write(text) != text.size() || !file.flush())
        return fileError(ErrorKind::FileWrite, path);
    return Status::success();
}

Preview previewOf(QByteArrayView data, const ExchangeSettings& settings)
{
    Preview preview;
    preview.separator = CsvReader::separatorOf(data);
    // A separator named by the file overrides the one in the settings. Its line is skipped, so
    // `columns` comes from the next line.
    CsvReader reader(data, preview.separator.value_or(settings.field), settings.text);
    if (preview.separator)
        reader.skipLine();
    preview.columns = reader.readLine();
    return preview;
}

Result<Preview> preview(const QString& path, const ExchangeSettings& settings)
{
    Result<QByteArray> data = readImportFile(path);
    if (!data)
        return data.error();
    return previewOf(*data, settings);
}

Result<Imported> importFrom(FileEditor& editor, const Options& options, const QString& path)
{
    Result<QByteArray> data = readImportFile(path);
    if (!data)
        return data.error();
    return importData(editor, options, *data);
}

Result<Imported> importData(FileEditor& editor, const Options& options, QByteArrayView data)
{
    Imported done;
    const std::vector<int> columns = items(editor);
    // Item 0 is the key item. When it is ticked, lines find their row by key rather than by their
    // order.
    const bool keyed = tickedAt(options.ticked, 0);
    int keyField = -1;
    if (keyed) {
        // The key is the first ticked file field, e.g. fileTicked {false, false, true} gives field
        // 2. When no field up to MaxFields is ticked, the import returns empty counts, not an
        // error.
        for (int j = 0; j < CsvReader::MaxFields && keyField < 0; ++j)
            if (tickedAt(options.fileTicked, size_t(j)))
                keyField = j;
        if (keyField < 0)
            return done;
    }
    const int codeColumn = editor.columnOf(FieldCodes::CodeNumber);
    const bool byCode = keyed && editor.articleMode();
    // The refusal comes before any row is touched.
    if (byCode && editor.sortKey() != codeColumn)
        return Error { uiText(TextId::MustBeSortedToNumber), TextId::EntryError,
            ErrorKind::Refused };

    const int first = std::max(0, options.firstRow);
    const int last = lastRowOf(editor, options);
    // The code size is clamped to 1..8 bytes and doubled: 0 gives 2 digits, 5 gives 10, and 12
    // gives 16.
    const int codeDigits = 2 * std::clamp(editor.context().pluCodeSize, 1, 8);
    const qint64 records = editor.context().pcRecords(store::RegisterFileId::Plu);
    const int decimals = editor.settings().priceDecimals;
    const char separator = editor.settings().separator;

    const std::optional<char> named = CsvReader::separatorOf(data);
    CsvReader reader(data, named.value_or(options.settings.field), options.settings.text);
    if (named)
        reader.skipLine();
    // The separator line is skipped before the header line, matching the order the export writes
    // them.
    if (options.settings.header)
        reader.skipLine();
    // Codes are looked up among the articles sorted at the start; new ones go after them
    // and are found by the map until the rows are sorted again at the end.
    const int sortedRows = editor.usedCount();
    std::unordered_map<QByteArray, int> added;
    int hint = 0;
    int next = first; // the row of the next line without a key
    while (!reader.atEnd()) {
        const std::vector<QByteArray> fields = reader.readLine();
        ++done.lines;
        int r = -1;
        if (!keyed) {
            // Without a key, lines fill first, first + 1, and so on, and reading stops once last
            // is passed.
            if (next > last)
                break;
            r = next++;
        } else {
            const QByteArray key
                = size_t(keyField) < fields.size() ? fields[size_t(keyField)].trimmed() : "";
            if (!byCode) {
                bool number = false;
                const qint64 value = key.toLongLong(&number);
                // Record numbers count from 1, so "5" means row 4. Text that is not a number, "0"
                // or a negative value gives -1, which the range check skips.
                r = number ? int(std::clamp<qint64>(value, 0, qint64(INT_MAX))) - 1 : -1;
                if (r < first || r > last)
                    continue;
            } else {
                if (!allDigits(key))
                    continue;
                const QByteArray code = codeOfLength(key, codeDigits);
                // A file in code order (as the export writes it) finds each code right after
                // the one before: that row is tried first.
                std::optional<int> found;
                // Trying the row after the previous hit first makes a code-ordered file cost one
                // comparison per line instead of a search.
                if (hint < sortedRows && editor.cellText(hint, codeColumn) == code)
                    found = hint;
                else
                    found = sortedRowOf(editor, code, sortedRows);
                if (found)
                    hint = *found + 1;
                // The map of appended codes is consulted only when the sorted rows lack the code.
                if (const auto it = added.find(code); !found && it != added.end())
                    found = it->second;
                if (found) {
                    r = *found;
                    if (r < first || r > last)
                        continue;
                } else {
                    // Articles are appended only while the used count stays below both the record
                    // count and last + 1; e.g. 1000 records with last 99 allow at most 100
                    // articles.
                    if (editor.usedCount() >= records || editor.usedCount() >= last + 1)
                        continue;
                    const std::optional<int> appended = editor.appendArticle(code);
                    if (!appended)
                        continue;
                    r = *appended;
                    // A repeated code later in the same file updates this row instead of appending
                    // another.
                    added.emplace(code, r);
                    ++done.added;
                }
            }
        }
        editor.markChanged(r);
        // A row counts as receiving a line even when none of its cells is written.
        ++done.rows;
        // Items pair with the ticked file fields by position; the key item's own cell is
        // not written (the record number, or the code the row was found by).
        size_t counter = 0;
        // The counter moves with every item, ticked or not, and then skips unticked file fields.
        // With every file field ticked, item i reads field i, and an unticked item still uses up
        // its field.
        for (size_t i = 0; i < columns.size(); ++i, ++counter) {
            if (!tickedAt(options.ticked, i))
                continue;
            while (counter < fields.size() && !tickedAt(options.fileTicked, counter))
                ++counter;
            // When the line runs out of fields, its remaining items are left unchanged.
            if (counter >= fields.size())
                break;
            if (i == 0)
                continue;
            const int c = columns[i];
            QByteArray text = fields[counter];
            if (isCostOrPrice(editor.codeOf(c)) && decimals > 0 && !text.isEmpty()
                && !text.contains(separator))
                text += separator + QByteArray(decimals, '0');
            editor.putText(r, c, text);
        }
        if (options.progress)
            options.progress(r);
    }
    // Appended rows sit after the sorted ones, so the rows are sorted again only when articles
    // were added.
    if (byCode && done.added > 0)
        editor.sortOn(codeColumn);
    return done;
}

} // namespace EditorExchange

} // namespace tillwise::files
