/*
 * Handles the register files that share one base path: the extension list a copy walks, deleting
 * the set, copying a set from one base path to another, and backup twins whose extension starts
 * with B instead of V. All functions are static and work only on paths. makeTwin, restoreTwin and
 * dropTwin all act on the path that twinPath derives, so they always agree on which file is the
 * twin.
 */
#include "store/ApplicationFileSet.h"

#include "base/Errors.h"
#include "store/FileOperations.h"
#include "store/RegisterFileId.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace tillwise::base;

namespace tillwise::store {

namespace {
} // namespace

QString ApplicationFileSet::registerFile(const QString& basePath, int fileNumber)
{
    return basePath + RegisterFileId::extension(fileNumber);
}

QStringList ApplicationFileSet::copyOrder()
{
    // .VUP is not in the copy order, although deleteSet removes it.
    QStringList order { QStringLiteral(".VAP"), QStringLiteral(".VST") };
    for (int n = 0; n <= 66; ++n)
        order << RegisterFileId::extension(n);
    return order;
}

void ApplicationFileSet::deleteSet(const QString& basePath)
{
    QStringList extensions { QStringLiteral(".VAP"), QStringLiteral(".VUP"),
        QStringLiteral(".VST") };
    for (int n = 0; n <= 66; ++n)
        extensions << RegisterFileId::extension(n);
    for (const QString& extension : extensions) {
        if (QFileInfo::exists(basePath + extension))
            QFile::remove(basePath + extension);
    }
}

Status ApplicationFileSet::copySet(
    const QString& targetBase, const QString& sourceBase, bool clearPlu, const Progress& progress)
{
    const QString plu = RegisterFileId::extension(RegisterFileId::Plu);
    // step counts every extension in copyOrder, including skipped or absent ones, so the callback
    // gets each number from 1 upward exactly once.
    int step = 0;
    for (const QString& extension : copyOrder()) {
        ++step;
        const QString source = sourceBase + extension;
        const QString target = targetBase + extension;
        // With clearPlu the PLU extension is never copied; a source file that is absent is skipped
        // and is not an error.
        if (!(clearPlu && extension == plu) && QFileInfo::exists(source)) {
            if (!FileOperations::copyFile(source, target)) {
                // The first failed copy deletes the whole target set, including files copied
                // earlier in the loop.
                deleteSet(targetBase);
                return fileError(ErrorKind::FileCreate, target);
            }
        }
        if (progress)
            progress(step);
    }
    // .V57V2 and default.set are copied after the loop, add no progress step, and their copy
    // results are not checked.
    if (QFileInfo::exists(sourceBase + QStringLiteral(".V57V2")))
        FileOperations::copyFile(
            sourceBase + QStringLiteral(".V57V2"), targetBase + QStringLiteral(".V57V2"));
    const QString sourceSet = QFileInfo(sourceBase).absolutePath() + QStringLiteral("/default.set");
    const QString targetSet = QFileInfo(targetBase).absolutePath() + QStringLiteral("/default.set");
    // Comparing absolute paths keeps default.set from being copied onto itself when both bases are
    // in the same folder.
    if (QFileInfo::exists(sourceSet)
        && QFileInfo(sourceSet).absoluteFilePath() != QFileInfo(targetSet).absoluteFilePath())
        FileOperations::copyFile(sourceSet, targetSet);
    return Status::success();
}

// Example: "/a/shop.V04" has extension "V04", which becomes "B04", giving "/a/shop.B04". A name
// without a dot, such as "shop", gives "shop.B". Extensions not starting with V are left
// unchanged.
QString ApplicationFileSet::twinPath(const QString& registerFilePath)
{
    const QFileInfo info(registerFilePath);
    const QString name = info.fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return registerFilePath + QStringLiteral(".B");
    QString extension = name.mid(dot + 1);
    if (extension.startsWith(QLatin1Char('V'), Qt::CaseInsensitive))
        extension[0] = QLatin1Char('B');
    return info.path() + QLatin1Char('/') + name.left(dot + 1) + extension;
}

bool ApplicationFileSet::makeTwin(const QString& registerFilePath)
{
    return FileOperations::copyFile(registerFilePath, twinPath(registerFilePath));
}

bool ApplicationFileSet::restoreTwin(const QString& registerFilePath)
{
    const QString twin = twinPath(registerFilePath);
    // Without a twin the register file is left in place and false is returned; otherwise the file
    // is removed first so the rename can take its name.
    if (!QFileInfo::exists(twin))
        return false;
    QFile::remove(registerFilePath);
    return QFile::rename(twin, registerFilePath);
}

void ApplicationFileSet::dropTwin(const QString& registerFilePath)
{
    QFile::remove(twinPath(registerFilePath));
}

} // namespace tillwise::store
