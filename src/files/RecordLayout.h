#pragma once

#include <optional>
#include <span>

namespace tillwise::files {

/// Where each field of a register file's PC record lies and how it is encoded. Bytes that no
/// field names are reserved: zero in new records and kept on edit.
namespace RecordLayout {

enum class Kind {
    Caption, ///< 26-byte text slot, cut to the file's caption size
    ExtraCaption, ///< 26-byte text slot, cut to the PLU extra caption size
    TextLine, ///< Table/Room/Account text line k at offset + 26 (k - 1)
    Prefix, ///< three characters
    Byte, ///< u8
    Word, ///< u16
    SignedLong, ///< i32
    Hex, ///< u32 shown as 8 hex digits
    Flags, ///< bit-list byte
    Code, ///< BCD 8, code-size bytes used
    Amount, ///< BCD 8, period-1 amount size bytes used (4 when 0)
    BalanceLimit, ///< negative flag byte, then BCD 8 of the balance file's amount size
    Price, ///< PLU price level (u32 plus a high byte with 5-byte prices)
    Cost, ///< PLU cost (u32 at 161, high byte at 141)
    Inventory, ///< signed decimal: status byte and BCD 8
    LongBE, ///< u32 big-endian
    WordBE, ///< u16 big-endian
    LimitedByte, ///< Table/Room/Account LEVEL# and DISC#: above their file's count stored as 0
    LimitedWordBE, ///< Table/Room/Account salesperson: above the SalesPersons count stored as 0
    SignedWord, ///< i16
    List ///< a list edited in a list editor; the cell shows its entry count
};

struct Field {
    int code;
    int offset;
    Kind kind;
};

/// The fields of a record of file `n` (empty for files the file editor does not handle).
/// Price levels appear once each (codes 40..59), condiment lists once each (60..63).
std::span<const Field> fields(int n);
/// The field with `code` in file `n`, nullopt when the file has no such field.
std::optional<Field> field(int n, int code);

} // namespace RecordLayout

} // namespace tillwise::files
