/*
 * Builds the default contents of a new register-file record from its file and record number.
 * record sizes a zero-filled buffer from the catalogue, hands keyboard files to the context's
 * keyboardRecord callback, takes the file's caption text and print-word offset from kDefaults,
 * then lets a per-file helper fill the fields of Departments, PLU, User Reports, the balance
 * totals and Endorsement. writeNumberedCaption, shared by all of them, writes a caption into a
 * fixed slot and appends the record number so default captions differ per record.
 */
#include "files/DefaultRecords.h"

#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "files/FileCatalogue.h"
#include "files/RecordEncoding.h"
#include "store/RegisterFileId.h"

#include <algorithm>

using namespace tillwise::base;

namespace tillwise::files {

namespace File = store::RegisterFileId;

namespace DefaultRecords {

namespace {
using namespace RecordEncoding;

constexpr quint16 kPrintWord = 0x807F; // Print1 bits 0..6 and Print2 bit 7
constexpr int kNoNumber = -1;
constexpr int kNone = -1;

// One row of kDefaults: the file number, the UI text of its caption, the room kept at the
// caption's end for the record number, and the offset of its print word.
struct Default {
    int file;
    int textId;
    int k; // kNoNumber: the caption is not numbered
    int printOffset; // kNone: no print word
};

// clang-format off
constexpr Default kDefaults[] = {
    {1, 100, kNoNumber, kNone}, {2, 161, 2, kNone}, {3, 162, 3, 28}, {4, 163, 5, 66},
    {5, 164, 2, 34}, {6, 165, 3, kNone}, {7, 166, 3, kNone}, {8, 167, 2, 26},
    {9, 168, 2, 26}, {10, 144, 2, 26}, {11, 145, 2, 34}, {12, 169, 2, 26},
    {13, 146, 2, 30}, {14, 147, 2, kNone}, {15, 148, 2, 26}, {20, 149, 2, 26},
    {24, 354, 2, 26}, {25, 355, 2, 26}, {26, 357, 2, 26}, {27, 358, 2, 26},
    {28, 361, 2, 34}, {29, 359, 2, 26}, {30, 360, 2, 26}, {31, 384, 2, 26},
};
// clang-format on

QByteArray defaultText(int textId)
{
    // Every '&' is removed from the table text before it becomes record data.
    return UiTextTable::instance().text(textId).replace("&", "");
}

void balanceTotals(QByteArray& rec, int n, qint64 r, const RecordContext& ctx)
{
    const auto& t = ctx.balanceOf(n);
    // The numbered caption needs both text lines and a text size; the number is always written as
    // BCD, e.g. record 12345 as '2345'.
    if (t.textLines > 0 && t.textSize > 0)
        writeNumberedCaption(rec, 18, defaultText(TextId::Number), std::min(t.textSize, 25), 2, r);
    writeBcd(rec, 1, QByteArray::number(r % 10000), 2);
}

void endorsement(QByteArray& rec, qint64 r, const RecordContext& ctx)
{
    constexpr int kLine = 2;
    // The line slot is 41 bytes, with the caption clamped to 40.
    const int size = std::clamp(ctx.endorsementTextSize, 0, 40);
    setU16(rec, 0, kPrintWord);
    QByteArray line(41, '\0');
    writeNumberedCaption(line, 0, defaultText(TextId::EndorsementMessages), size, 2, r, 41);
    const int length = int(readText(line, 0, 41).size());
    // A 10-character caption keeps its NUL at byte 10 and gets blanks in 11..39; byte 40 stays
    // zero.
    for (int i = length + 1; i < 40; ++i)
        line[i] = ' ';
    // The whole 41-byte line goes to offset 2, right after the print word.
    std::copy(line.cbegin(), line.cend(), rec.begin() + kLine);
}

void userReports(QByteArray& rec, const RecordContext& ctx)
{
    setU16(rec, 26, 0x0030); // Journal Printer, Receipt Printer
    setU8(rec, 30, quint8(std::clamp(ctx.reportLinks, 0, 38)));
    // The 38 entries are 12 bytes each from offset 35, and each gets its own number at byte 10;
    // entry 3 gets 3 at offset 69.
    for (int k = 1; k <= 38; ++k)
        setU8(rec, 35 + 12 * (k - 1) + 10, quint8(k));
}

void plu(QByteArray& rec, qint64 r, const RecordContext& ctx)
{
    setU8(rec, 0, 0); // a free record
    setU16(rec, 61, 1);
    setU32(rec, 81, quint32(r));
    if (ctx.pluCodeSize > 0) {
        // BCD holds two digits per byte, so at most 8 bytes keep the last 16 digits; a size of 2
        // turns record 12345 into '2345'.
        const int bytes = std::min(ctx.pluCodeSize, 8);
        QByteArray digits = QByteArray::number(r);
        digits = digits.right(2 * bytes);
        writeBcd(rec, 1, digits, bytes);
    }
}
} // namespace

void writeNumberedCaption(QByteArray& rec, int offset, const QByteArray& text, int captionSize,
    int k, qint64 recordNumber, int slotSize)
{
    const int slotEnd = offset + slotSize; // last byte of the slot stays NUL
    // A slot that does not fit inside the record is left untouched.
    if (offset < 0 || slotSize < 1 || slotEnd > rec.size())
        return;
    // The caption never fills the slot's last byte.
    const int size = std::clamp(captionSize, 0, slotSize - 1);
    writeText(rec, offset, text, size, slotSize);
    const int length = int(std::min<qsizetype>(text.size(), size));
    // No number is added when the caption is unnumbered, empty, or too short for k characters plus
    // one.
    if (k < 0 || length == 0 || size < k + 1)
        return;
    const QByteArray digits = QByteArray::number(recordNumber);
    // The number follows the text, or starts k characters before the caption size ends when the
    // text is longer; size 12, k 2 and 'Department' put record 7 at offset 10, giving
    // 'Department7'.
    int position = offset + std::min(length, size - k);
    for (char d : digits) {
        // Stops one byte before the slot end so the terminating NUL below still lands inside the
        // slot.
        if (position >= slotEnd - 1)
            break;
        rec[position++] = d;
    }
    rec[position] = '\0';
}

QByteArray record(int n, qint64 r, const RecordContext& ctx)
{
    const int size = FileCatalogue::pcRecordSize(n);
    if (size <= 0)
        return {};
    if (n == File::KeyboardLevels || n == File::LevelsExtraKeyboard || n == File::UpperKeyCodes) {
        if (ctx.keyboardRecord) {
            QByteArray rec = ctx.keyboardRecord(n, r);
            // The callback's record is padded or cut to the catalogue size.
            rec.resize(size, '\0');
            return rec;
        }
        return QByteArray(size, '\0');
    }
    QByteArray rec(size, '\0');
    for (const Default& d : kDefaults) {
        if (d.file != n)
            continue;
        // PLU captions start at offset 9, after the code bytes that plu writes from offset 1.
        const int captionOffset = n == File::Plu ? 9 : 0;
        writeNumberedCaption(rec, captionOffset, defaultText(d.textId), ctx.captionOf(n), d.k, r);
        if (d.printOffset != kNone)
            setU16(rec, d.printOffset, kPrintWord);
        // Only the first row for the file is used.
        break;
    }
    switch (n) {
    case File::Departments:
        if (ctx.recordsOf(File::Groups) > 0)
            setU8(rec, 26, 1);
        break;
    case File::Plu:
        plu(rec, r, ctx);
        break;
    case File::UserReports:
        userReports(rec, ctx);
        break;
    case File::TableTotals:
    case File::RoomTotals:
    case File::AccountTotals:
        balanceTotals(rec, n, r, ctx);
        break;
    case File::Endorsement:
        endorsement(rec, r, ctx);
        break;
    default:
        break;
    }
    return rec;
}

} // namespace DefaultRecords

} // namespace tillwise::files
