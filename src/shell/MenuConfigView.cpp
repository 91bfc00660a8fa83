#include "shell/MenuConfigView.h"

#include <QtEndian>

namespace {
// Offset and width (bytes) of the record count of each register file, index = file number.
struct CountField {
    int offset = 0;
    int width = 0;
};

constexpr CountField kCounts[42] = {
    {0, 0},                                                     // (no file 0)
    {2630, 2}, {2695, 2}, {2760, 2}, {2828, 4}, {2910, 2},      // 1..5
    {2979, 2}, {2989, 2}, {2996, 2}, {3063, 2}, {3130, 2},      // 6..10
    {3197, 2}, {3264, 2}, {3331, 2}, {3398, 2}, {3406, 2},      // 11..15
    {3475, 2}, {3486, 2}, {3497, 2}, {3473, 2}, {3508, 2},      // 16..20
    {3515, 4}, {3523, 2}, {3529, 2}, {3535, 2}, {3543, 2},      // 21..25
    {3611, 2}, {3678, 2}, {3745, 2}, {3812, 2}, {3819, 2},      // 26..30
    {3826, 2}, {3893, 2}, {3906, 1}, {4318, 2}, {4346, 2},      // 31..35
    {4510, 2}, {4518, 4}, {4526, 2}, {4532, 4}, {0, 0},         // 36..40
    {4678, 2},                                                  // 41
};

// The block of a table-shaped balance file: record count at `base`, then data size,
// amount size, periods, code size, text size, text lines and the flags word.
struct BalanceBlock {
    int codeSize;
    int textSize;
    int textLines;
    int flags;
};

constexpr BalanceBlock balanceBlock(int file)
{
    const int base = file == 16 ? 3475 : file == 17 ? 3486 : 3497;
    return {base + 6, base + 7, base + 8, base + 9};
}
}  // namespace

MenuConfigView::MenuConfigView(QByteArray record) : m_record(std::move(record)) {}

quint8 MenuConfigView::u8(int offset) const
{
    return offset >= 0 && offset < m_record.size() ? quint8(m_record.at(offset)) : 0;
}

quint16 MenuConfigView::u16(int offset) const { return quint16(u8(offset) | (u8(offset + 1) << 8)); }

quint32 MenuConfigView::u32(int offset) const { return quint32(u16(offset)) | (quint32(u16(offset + 2)) << 16); }

quint32 MenuConfigView::records(int file) const
{
    if (file < 1 || file > 41)
        return 0;
    const CountField field = kCounts[file];
    switch (field.width) {
    case 1: return u8(field.offset);
    case 2: return u16(field.offset);
    case 4: return u32(field.offset);
    default: return 0;
    }
}

bool MenuConfigView::balanceFileShown(int file) const
{
    if (file < 16 || file > 18 || records(file) == 0)
        return false;
    const BalanceBlock block = balanceBlock(file);
    const quint16 flags = u16(block.flags);
    return (flags & 0xB1) != 0
        || ((flags & 0x100) != 0 && records(7) > 0)
        || (u8(block.textLines) != 0 && u8(block.textSize) != 0)
        || (u8(block.codeSize) != 0 && (flags & 0x08) == 0);
}

bool MenuConfigView::menuFlagSet() const { return (u8(3609) & 0x01) != 0; }

bool MenuConfigView::storeManagement() const { return (u16(2906) & 0x400) != 0; }

void MenuConfigView::setDealerId(QByteArray& record, quint32 value)
{
    if (record.size() < RecordSize)
        record.resize(RecordSize, '\0');
    qToLittleEndian(value, record.data() + 4302);
}
