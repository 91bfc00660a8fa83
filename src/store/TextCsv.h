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
/// Fills the editable columns of every shown row from the fields of its line (empty where
/// the line or field is missing) and marks every row changed. Control characters other than
/// the form feed become blanks. An error "Couldn´t load data set" when the file cannot be
/// read; the sheet is then unchanged.
Status importFrom(TextSheet& sheet, const QString& path);
/// The import of lines already read.
void importLines(TextSheet& sheet, const QList<QByteArray>& lines);
} // namespace TextCsv

} // namespace tillwise::store
