#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QString>

namespace tillwise::store {

/// Reads and writes the two header files of an application (.VAP: "VAPP1.00" + the
/// configuration record; .V00: "VTXT1.00" + the text record). A write goes to a new file
/// that replaces the old one only when complete, so a crash or a full disk never leaves a
/// half-written header file in place of a good one.
class HeaderFile final {
public:
    static constexpr int MagicSize = 9;
    static constexpr int ConfigSize = 5111;
    static constexpr int TextSize = 10388;

    static QByteArray applicationMagic() { return QByteArray("VAPP1.00\0", MagicSize); }
    static QByteArray textMagic() { return QByteArray("VTXT1.00\0", MagicSize); }

    /// The `size` bytes after the 9-byte `magic`. A missing or short file or another
    /// header gives an error with the path as text and code 203 (File Read Error).
    static Result<QByteArray> read(const QString& path, const QByteArray& magic, int size);
    /// Writes magic + data through a replacing write. Errors carry the path as text and
    /// code 201 (the file cannot be created) or 202 (the write failed).
    static Status write(const QString& path, const QByteArray& magic, const QByteArray& data);
};

} // namespace tillwise::store
