#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tillwise::reports {

/// The names and forms of report files. A retrieval writes the lines as text (".csv",
/// `reportFormat` 0), as binary (".vrb", every byte minus 0x30, `reportFormat` 1) or both
/// (2), under one base name "U" + kind letter + three report digits.
namespace ReportFiles {

enum Format { Text = 0, Binary = 1, Both = 2 };

/// A stored `reportFormat` as a form; anything above 2 is the text form.
Format format(int reportFormat);
/// ".vrb" for the binary form, else ".csv": the extension a retrieval proposes and the
/// report dialogs filter by.
QString extension(Format format);
/// The report file a retrieval proposes in `folder`: "U", the kind letter, the three
/// report digits and the extension, with "_1", "_2", ... before the extension until no
/// such file exists.
QString freeName(const QString& folder, char kindLetter, int number, Format format);
/// The files a retrieval into `path` writes: `path` itself and, for both forms, its twin
/// of the other extension (binary first).
QStringList filesFor(const QString& path, Format format);
/// The files "Delete Report" removes for `path`: `path` and, with both forms, the ".vrb"
/// of the same name.
QStringList filesToDelete(const QString& path, Format format);
/// A line as the binary form stores it: its bytes and CR LF, each minus 0x30 (mod 256).
QByteArray binaryLine(const QByteArray& line);
/// The binary form read back as text: each byte plus 0x30.
QByteArray fromBinary(const QByteArray& bytes);
/// Whether file bytes are in the binary form: the first byte is below 10, 0xDA or 0xDD.
bool isBinary(const QByteArray& bytes);

} // namespace ReportFiles

} // namespace tillwise::reports
