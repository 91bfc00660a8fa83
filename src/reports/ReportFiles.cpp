/*
 * Names and encodes report files. It maps a stored format number to a form and chooses the
 * extension and a file name not yet taken. It lists the files a retrieval writes and the files a
 * delete removes. Lines are converted to and from the binary form by subtracting or adding 0x30 to
 * every byte, wrapping mod 256.
 */
#include "reports/ReportFiles.h"

#include <QDir>
#include <QFileInfo>

namespace tillwise::reports {

namespace ReportFiles {

namespace {
constexpr char kShift = 0x30;
}

Format format(int reportFormat)
{
    // 1 gives Binary and 2 gives Both; 0, 3 or a negative value gives Text.
    return reportFormat == Binary ? Binary : reportFormat == Both ? Both : Text;
}

QString extension(Format format)
{
    // Both falls to ".csv" here; filesFor adds the ".vrb" twin.
    return format == Binary ? QStringLiteral(".vrb") : QStringLiteral(".csv");
}

QString freeName(const QString& folder, char kindLetter, int number, Format format)
{
    // Clearing bit 0x20 upper-cases an ASCII letter, so 'x' becomes 'X'. Number 7 pads to "007",
    // giving "UX007".
    const QString base = QStringLiteral("U%1%2")
                             .arg(QChar::fromLatin1(char(kindLetter & ~0x20)))
                             .arg(number, 3, 10, QLatin1Char('0'));
    const QString ext = extension(format);
    const QDir dir(folder);
    QString name = base + ext;
    // For example "UX007.csv" is tried first, then "UX007_1.csv", "UX007_2.csv" and so on.
    for (int n = 1; QFileInfo::exists(dir.filePath(name)); ++n)
        name = base + QStringLiteral("_%1").arg(n) + ext;
    return dir.filePath(name);
}

QStringList filesFor(const QString& path, Format format)
{
    if (format != Both)
        return { path };
    const QFileInfo info(path);
    // completeBaseName drops only the last suffix, so "a.b.csv" keeps "a.b".
    const QString base = info.dir().filePath(info.completeBaseName());
    // The binary name comes first, which ReportFileWriter::create relies on when it treats index 0
    // as binary.
    return { base + extension(Binary), base + extension(Text) };
}

QStringList filesToDelete(const QString& path, Format format)
{
    QStringList files { path };
    if (format == Both) {
        const QFileInfo info(path);
        const QString twin = info.dir().filePath(info.completeBaseName()) + extension(Binary);
        // When `path` already ends in ".vrb", the twin is the same file and is not listed twice.
        if (twin != path)
            files.append(twin);
    }
    return files;
}

QByteArray binaryLine(const QByteArray& line)
{
    QByteArray out = line + "\r\n";
    for (char& byte : out)
        byte = char(byte - kShift);
    return out;
}

QByteArray fromBinary(const QByteArray& bytes)
{
    QByteArray out = bytes;
    for (char& byte : out)
        byte = char(byte + kShift);
    return out;
}

bool isBinary(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return false;
    const auto first = static_cast<unsigned char>(bytes.front());
    // Digits shifted become 0..9, and the shifted CR and LF are 0xDD and 0xDA, so a line starting
    // with a digit or an empty line is recognised.
    return first < 10 || first == 0xDA || first == 0xDD;
}

} // namespace ReportFiles

} // namespace tillwise::reports
