#pragma once

#include "common/Result.h"
#include "files/CsvExchange.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace tillwise::files {

class FileEditor;

/// Export and import of the file editor's rows as exchange files. The exchanged columns
/// ("items") are the key column first (the record number, or in PLU article mode the code)
/// and then every following column except the list columns. Imported texts land in the
/// editor's rows as they come, like typed cells without the checks; they reach the file
/// when the editor saves. No widgets: the exchange dialog and the command line share it.
namespace EditorExchange {

/// The key item's column when it is the record number.
inline constexpr int NumberColumn = -1;

/// The editor column of each item (`NumberColumn` for the record number).
std::vector<int> items(const FileEditor& editor);
/// The caption of an item's column ("Number" for the record number).
QString caption(const FileEditor& editor, int column);

struct Options {
    ExchangeSettings settings;
    /// Per item whether it takes part; items beyond the list do.
    std::vector<bool> ticked;
    /// Import: per file column whether it is read; columns beyond the list are.
    std::vector<bool> fileTicked;
    /// The editor rows of the transfer (inclusive); -1 for the last row.
    int firstRow = 0;
    int lastRow = -1;
    /// Called once per row or line handled with its editor row (for a progress bar).
    std::function<void(int row)> progress;
};

/// The whole export file: the separator line, the captions (when `header`), one line per
/// row of the range (in article mode no further than the last article).
QByteArray exportText(const FileEditor& editor, const Options& options);
/// Writes it to `path`: "File Create Error" when the file cannot be created, "File Write
/// Error" when writing fails (what was written stays).
Status exportTo(const FileEditor& editor, const Options& options, const QString& path);

/// The first line of an import file.
struct Preview {
    /// The separator named by a "sep=" line; nullopt without one.
    std::optional<char> separator;
    /// The fields of the first data line (the column captions when the file has them).
    std::vector<QByteArray> columns;
};
/// Reads the preview of `path` with the given separators: "File Read Error" when it cannot
/// be read or holds no line break.
Result<Preview> preview(const QString& path, const ExchangeSettings& settings);
Preview previewOf(QByteArrayView data, const ExchangeSettings& settings);

/// What an import did.
struct Imported {
    int lines = 0; ///< data lines read
    int rows = 0; ///< rows that received a line
    int added = 0; ///< new articles ("+")
};
/// Imports the file at `path` ("File Read Error" as for the preview).
Result<Imported> importFrom(FileEditor& editor, const Options& options, const QString& path);
/// Imports data already read. Refused without a change when a code key is used and the
/// editor is not sorted on the code ("Must be sorted to number!!" under "Entry Error").
Result<Imported> importData(FileEditor& editor, const Options& options, QByteArrayView data);

} // namespace EditorExchange

} // namespace tillwise::files
