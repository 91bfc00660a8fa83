#pragma once

#include "files/FileColumns.h"
#include "files/RecordContext.h"

#include <QByteArray>

#include <vector>

namespace tillwise::files {

/// Turns the fields of a register file record into the texts the file editor and the CSV
/// exchange show, and typed texts back into the record. Texts stay 8-bit bytes.
namespace RecordFieldCodec {

/// The text of one column of a record of file `n`.
QByteArray text(int n, const FileColumns::Column& column, const QByteArray& record,
    const RecordContext& context);
/// Stores a typed text; false (field unchanged) when the text does not fit the field, such
/// as a non-digit in a BCD field or a number too large for its width. List columns are
/// edited by the list editors and ignore typed texts.
bool setText(int n, const FileColumns::Column& column, QByteArray& record, const QByteArray& text,
    const RecordContext& context);

/// Every column of the file's column list, in order.
std::vector<QByteArray> decode(int n, const QByteArray& record, const RecordContext& context);
/// Stores one text per column; false when any of them was refused (the others are stored).
bool encode(
    int n, QByteArray& record, const std::vector<QByteArray>& texts, const RecordContext& context);

/// The number of entries of a list field before the first empty one.
int listCount(int n, int code, const QByteArray& record, const RecordContext& context);

} // namespace RecordFieldCodec

} // namespace tillwise::files
