#pragma once

#include "common/Result.h"

#include <QByteArray>

namespace tillwise::store {

/// The application's text record: 10388 bytes of fixed register texts (days, months, error
/// messages, general messages, general texts, programming texts), each entry a text padded
/// with zero bytes to its width, the last byte always zero.
class TextRecord final {
public:
    static constexpr int Size = 10388;
    enum class Block {
        Days,
        Months,
        ErrorMessages,
        GeneralMessages,
        GeneralTexts,
        ProgrammingTexts
    };

    /// An all-empty record with its identification.
    TextRecord();
    /// A record read from bytes; an error when the size is not 10388.
    static Result<TextRecord> fromBytes(const QByteArray& bytes);
    /// The built-in default text record.
    static const TextRecord& defaults();

    const QByteArray& bytes() const { return m_bytes; }

    static int offset(Block block);
    static int entryWidth(Block block);
    static int entryCount(Block block);

    /// Entry `n` (counted from 1) up to its first zero; empty outside the block.
    QByteArray entry(Block block, int n) const;
    /// Sets entry `n` to `text` cut to the entry width less one; the rest becomes zero.
    /// False for an entry outside the block.
    bool setEntry(Block block, int n, const QByteArray& text);

    /// The name of register report `n`: General Messages entry n, else the same entry of the
    /// default record, else "unknown Report".
    QByteArray reportName(int n) const;

    bool operator==(const TextRecord&) const = default;

private:
    QByteArray m_bytes;
};

} // namespace tillwise::store
