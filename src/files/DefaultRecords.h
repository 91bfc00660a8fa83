#pragma once

#include "files/RecordContext.h"

#include <QByteArray>

#include <functional>

namespace tillwise::files {

/// The records written when a register file is created or extended: zero bytes with the
/// file's default caption (numbered by the record number), its print word and the further
/// values each file starts with.
namespace DefaultRecords {

/// Builds the default record `recordNumber` (counted from 1) of file `n`; the record has the
/// file's PC record size (empty for a file without PC records).
QByteArray record(int n, qint64 recordNumber, const RecordContext& context);

/// Writes `text` cut to `captionSize` into the 26-byte slot at `offset` and numbers it: when
/// the caption size is at least k + 1 the record number is written from position
/// min(length of the cut text, captionSize - k) with a terminating NUL. The digits may run
/// past the caption size but never past the slot.
void writeNumberedCaption(QByteArray& record, int offset, const QByteArray& text, int captionSize,
    int k, qint64 recordNumber, int slotSize = 26);

} // namespace DefaultRecords

} // namespace tillwise::files
