#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace tillwise::store {

class TextSheet;

/// The export and import files of the text editor: one line per shown row, every column's
/// text in double quotes (number or label, default text, text, attribute as the mode shows
/// them), separated by ";".
namespace TextCsv {
/// The lines of the shown rows.
QList<QByteArray> lines(const TextSheet& sheet);
/// Writes the lines; an error "Couldn´t save data set" when there is none or the file
/// cannot be written.
Status exportTo(const TextSheet& sheet, const QString& path);
/// Fills the editable columns of the shown rows from a file in the form `lines` writes and
/// marks every row changed: each line goes to the row its first field names (the record
/// number, or the label of the owner data), in any order; a shown row without a line is
/// emptied. Control characters other than the form feed become blanks.
///
/// The file is taken whole or not at all: an error "Couldn´t load data set" when it cannot
/// be read (kind FileRead), and, with the path and what is wrong, when it is no regular
/// file, larger than a texts file may be (ReadLimits::TextsFile), holds no line or a line
/// that is not an export line of the sheet (the first such line named). The sheet is then
/// unchanged.
Status importFrom(TextSheet& sheet, const QString& path);
/// The import of lines already read; the error names the first bad line ("line 3: ...").
Status importLines(TextSheet& sheet, const QList<QByteArray>& lines);
} // namespace TextCsv

} // namespace tillwise::store
