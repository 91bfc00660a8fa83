/*
 * Works on sets of files that share a base name in one folder. basePath strips the last extension,
 * filesOfSet lists the siblings that start with that base and a dot, and ownFilesOfSet narrows
 * those by extension. The remaining helpers copy through QSaveFile, make .backup copies, and clear
 * files and folders, each reporting success as a bool.
 */
#include "store/FileOperations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace tillwise::store {

QString FileOperations::basePath(const QString& path)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    // The dot before the suffix is cut too: for "C:/a/SHOP.VAP" the suffix has 3 characters, so 4
    // are removed. A path without a suffix comes back unchanged.
    return suffix.isEmpty() ? path : path.left(path.size() - suffix.size() - 1);
}

QString FileOperations::withExtension(const QString& path, const QString& extension)
{
    return basePath(path) + extension;
}

QStringList FileOperations::filesOfSet(const QString& path)
{
    const QFileInfo info(path);
    // The trailing dot keeps "SHOPX.VAP" out of the set of "SHOP", and the length check below
    // drops a file named just "SHOP.".
    const QString base = QFileInfo(basePath(path)).fileName() + QLatin1Char('.');
    QStringList result;
    const QFileInfoList entries
        = info.absoluteDir().entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.fileName().startsWith(base, Qt::CaseInsensitive)
            && entry.fileName().size() > base.size())
            result << entry.absoluteFilePath();
    }
    return result;
}

QStringList FileOperations::ownFilesOfSet(const QString& path)
{
    static const QRegularExpression own(QStringLiteral("^(VAP|VUP|VST|VSM|V\\d\\d(V2|_\\d+)?)$"),
        QRegularExpression::CaseInsensitiveOption);
    // Only the text after the base and its dot is matched, so for "SHOP.V57V2" the regex tests
    // "V57V2", while "SHOP.backup" fails.
    const int baseLength = int(QFileInfo(basePath(path)).fileName().size()) + 1;
    QStringList result;
    for (const QString& file : filesOfSet(path)) {
        if (own.match(QFileInfo(file).fileName().mid(baseLength)).hasMatch())
            result << file;
    }
    return result;
}

bool FileOperations::copyFile(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(target);
    // Returning before commit leaves the target untouched, because QSaveFile discards its
    // temporary file when it is destroyed uncommitted.
    if (!out.open(QIODevice::WriteOnly))
        return false;
    char buffer[65536];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (out.write(buffer, n) != n)
            return false;
    }
    return out.commit();
}

bool FileOperations::backupFile(const QString& path)
{
    return copyFile(path, withExtension(path, QStringLiteral(".backup")));
}

bool FileOperations::deleteFilesOf(const QString& folder)
{
    bool all = true;
    const QFileInfoList entries
        = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries)
        all = QFile::remove(entry.absoluteFilePath()) && all;
    return all;
}

bool FileOperations::removeFolder(const QString& folder)
{
    deleteFilesOf(folder);
    // rmdir alone decides the result, and it fails while the folder still holds anything,
    // subfolders included.
    return QDir().rmdir(folder);
}

void FileOperations::removeWorkingFolders(const QString& folder)
{
    const QFileInfoList entries
        = QDir(folder).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        // rmdir removes only empty folders, so a .tmp folder that still has content is kept.
        if (entry.fileName().contains(QLatin1String(".tmp")))
            QDir().rmdir(entry.absoluteFilePath());
    }
}

bool FileOperations::createEmptyFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

} // namespace tillwise::store
