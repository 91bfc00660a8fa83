/*
 * Clears away what a killed or crashed session of a container left behind. It derives the hidden
 * working folder named by a lock's stamp, compares a folder's files byte by byte with the
 * container's entries, moves a folder aside under a free "X.vcc.recovered-<stamp>" name, and
 * deletes half-written archives beside the container. The functions shown keep no shared state.
 */
#include "store/ContainerLeftovers.h"

#include "base/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <zip.h>

#include <algorithm>
#include <cstring>

using namespace tillwise::base;

namespace tillwise::store {

namespace {
QString folderWithSlash(const QString& path)
{
    return QDir(path).absolutePath() + QLatin1Char('/');
}

// Reads the entry in 64 KB chunks and the file in step with it. A read error or any mismatch gives
// false. When the entry is exhausted (n == 0) the file must also be at its end, so a longer file
// counts as different.
bool sameBytes(zip_file_t* entry, QFile& file)
{
    char fromEntry[65536];
    for (;;) {
        const zip_int64_t n = zip_fread(entry, fromEntry, sizeof fromEntry);
        if (n < 0)
            return false;
        const QByteArray fromFile = file.read(qint64(n));
        if (fromFile.size() != n || std::memcmp(fromFile.constData(), fromEntry, size_t(n)) != 0)
            return false;
        if (n == 0)
            return file.atEnd();
    }
}

/// A file that a save killed while writing it left: empty, or the start of a ZIP archive
/// without its closing directory record (written last).
bool isPartialArchive(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (file.size() == 0)
        return true;
    // A real archive starts with the ZIP local file header signature; any other non-empty file is
    // left alone.
    if (file.read(4) != QByteArray("PK\x03\x04", 4))
        return false;
    // The end-of-central-directory record is 22 bytes plus a comment of at most 65535 bytes, so
    // its signature must lie in this tail.
    constexpr qint64 kMostTail = 22 + 65535;
    file.seek(std::max<qint64>(0, file.size() - kMostTail));
    return !file.readAll().contains(QByteArray("PK\x05\x06", 4));
}
} // namespace

QString ContainerLeftovers::workingFolderOf(const QString& containerPath, const QString& stamp)
{
    // Refusing slashes and ".." keeps the folder directly beside the container. For example,
    // "/a/X.vcc" with stamp "S1" gives "/a/.tmpS1/".
    if (stamp.isEmpty() || stamp.contains(QLatin1Char('/')) || stamp.contains(QLatin1String("..")))
        return {};
    return folderWithSlash(QFileInfo(containerPath).absolutePath()) + QStringLiteral(".tmp") + stamp
        + QLatin1Char('/');
}

bool ContainerLeftovers::sameAsContainer(const QString& containerPath, const QString& folder)
{
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(containerPath).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return false;
    bool same = true;
    // Hidden and system files are compared too. A name with no entry in the archive makes
    // zip_fopen fail, so the folder counts as different.
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (name == QStringLiteral("default.set") || name == savingMark()
            || name.endsWith(partSuffix()))
            continue;
        zip_file_t* entry = zip_fopen(archive, name.toUtf8().constData(), 0);
        QFile file(folder + name);
        same = entry && file.open(QIODevice::ReadOnly) && sameBytes(entry, file);
        if (entry)
            zip_fclose(entry);
        if (!same)
            break;
    }
    // The archive was opened read-only, so it is closed without writing anything.
    zip_discard(archive);
    return same && QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty();
}

Result<QString> ContainerLeftovers::setAside(
    const QString& containerPath, const QString& folder, const QString& stamp)
{
    QString target = containerPath + QStringLiteral(".recovered-") + stamp;
    // With stamp "S", a taken "X.vcc.recovered-S" moves on to "X.vcc.recovered-S-2", then "-3",
    // until a free name is found.
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = containerPath + QStringLiteral(".recovered-%1-%2").arg(stamp).arg(n);
    if (!QDir().rename(folder, target))
        return containerError(
            QStringLiteral("The working folder %1 cannot be moved to %2.")
                .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(target)));
    return target;
}

void ContainerLeftovers::removePartialArchives(const QString& containerPath)
{
    const QFileInfo container(containerPath);
    // The glob narrows the listing, and the expression then checks that the six characters are
    // letters or digits. A match is removed only when its contents look like an unfinished
    // archive.
    const QRegularExpression partial(QStringLiteral("^%1\\.[A-Za-z0-9]{6}$")
                                         .arg(QRegularExpression::escape(container.fileName())));
    QDir folder = container.absoluteDir();
    const QStringList names
        = folder.entryList({ container.fileName() + QStringLiteral(".??????") }, QDir::Files);
    for (const QString& name : names) {
        if (partial.match(name).hasMatch() && isPartialArchive(folder.filePath(name)))
            folder.remove(name);
    }
}

} // namespace tillwise::store
