#pragma once

#include <QByteArray>
#include <QString>

namespace tillwise {

/// Converts the 8-bit texts kept in files and on the wire to and from what the screen
/// shows. Bytes stay bytes everywhere else; only the display decodes them, as
/// Windows-1252.
namespace AnsiText {
QString decode(const QByteArray& bytes);
/// Encodes for storage; characters the code page lacks become '?'.
QByteArray encode(const QString& text);
/// The bytes up to the first NUL (all of them when there is none).
QByteArray untilNul(const QByteArray& bytes);
} // namespace AnsiText

} // namespace tillwise
