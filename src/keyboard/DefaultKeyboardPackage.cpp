/*
 * Builds the default keyboard package: a 310-byte header followed by the bytes of each present
 * keyboard file, in extensions() order. write measures every file first, because the header
 * records all six sizes, then streams the files after it. A missing file gets size -1 in the
 * header and adds no bytes.
 */
#include "keyboard/DefaultKeyboardPackage.h"

#include "store/ApplicationConfig.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace tillwise::keyboard {

namespace DefaultKeyboardPackage {

namespace {

const char kMagic[10]
    = { '\x76', '\x23', '\xA3', '\x5A', '\xF1', '\x96', '\x24', '\xBC', '\xE4', '\x5D' };

// Gives the file beside the application with the given extension in place of its own, e.g.
// "/d/app.prg" gives "/d/app.V23"; an empty path yields the bare extension.
QString fileOf(const QString& applicationPath, const char* extension)
{
    if (applicationPath.isEmpty())
        return QString::fromLatin1(extension);
    const QFileInfo info(applicationPath);
    return info.path() + QLatin1Char('/') + info.completeBaseName()
        + QString::fromLatin1(extension);
}

} // namespace

const std::array<const char*, FileCount>& extensions()
{
    static const std::array<const char*, FileCount> list
        = { ".V23", ".V35", ".V57", ".V58", ".V65", ".V66" };
    return list;
}

QByteArray modelText(char family)
{
    if (family == '1')
        return "Tarn9xx";
    if (family == '2')
        return "Tarn4x";
    return "Standard";
}

QByteArray header(
    const store::ApplicationConfig& config, const std::array<qint32, FileCount>& sizes)
{
    QByteArray bytes(kMagic, sizeof kMagic);
    // The four-byte text fields carry the start of each text; nothing reads them back.
    bytes += QByteArray("1.00", 4);
    // The model text is cut to four bytes, so "Tarn9xx" becomes "Tarn" and "Standard" becomes
    // "Stan"; shorter text would be padded with zero bytes.
    QByteArray model = modelText(char(config.u8(1))).left(4);
    model.resize(4, '\0');
    bytes += model;
    // Writes the six sizes as four-byte little-endian integers; -1 becomes four 0xFF bytes.
    for (qint32 size : sizes) {
        char le[4];
        qToLittleEndian(size, le);
        bytes += QByteArray(le, 4);
    }
    // The header totals 10 + 4 + 4 + 24 + 6 + 128 + 6 + 128 = 310 bytes, matching HeaderSize.
    bytes += config.bytes(3529, 6);
    bytes += config.bytes(1778, 128);
    bytes += config.bytes(4346, 6);
    bytes += config.bytes(4174, 128);
    return bytes;
}

QString packagePathFor(const QString& programPath)
{
    const QFileInfo info(programPath);
    // completeBaseName keeps inner dots, so "a.b.exe" gives "a.b.def".
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".def");
}

bool write(const QString& applicationPath, const store::ApplicationConfig& config,
    const QString& packagePath)
{
    std::array<qint32, FileCount> sizes {};
    std::array<QString, FileCount> paths;
    for (int i = 0; i < FileCount; ++i) {
        paths[size_t(i)] = fileOf(applicationPath, extensions()[size_t(i)]);
        QFile file(paths[size_t(i)]);
        // A file counts as present only if the path is set and the file opens; its size is taken
        // at this moment.
        sizes[size_t(i)] = !applicationPath.isEmpty() && file.open(QIODevice::ReadOnly)
            ? qint32(file.size())
            : -1;
    }
    QFile package(packagePath);
    if (!package.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray head = header(config, sizes);
    if (package.write(head) != head.size())
        return false;
    for (int i = 0; i < FileCount; ++i) {
        // Missing files are skipped; the -1 in the header is what marks them.
        if (sizes[size_t(i)] < 0)
            continue;
        QFile file(paths[size_t(i)]);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        qint64 left = sizes[size_t(i)];
        while (left > 0) {
            // Copies at most the measured size, in chunks of up to 8192 bytes; an empty read
            // before that size is reached fails the write.
            const QByteArray chunk = file.read(qMin<qint64>(left, 8192));
            if (chunk.isEmpty() || package.write(chunk) != chunk.size())
                return false;
            left -= chunk.size();
        }
    }
    return package.flush();
}

} // namespace DefaultKeyboardPackage

} // namespace tillwise::keyboard
