/*
 * Prepares the target container of a load from the register and manages the hidden staging folder
 * that the received application is built in. prepare closes any open application. It then either
 * leaves an existing store-management container open to receive the data, or clears the way for a
 * new one once the user agrees and a backup is made. A new container is created by createStaging,
 * filled by the caller, and then moved over the target by commitStaging or thrown away by
 * dropStaging. keepStockCopy stands apart from that sequence.
 */
#include "store/RegisterLoadTarget.h"

#include "base/AppContext.h"
#include "base/Errors.h"
#include "base/Prompter.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "store/ApplicationStore.h"
#include "store/ContainerArchive.h"
#include "store/FileOperations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

using namespace tillwise::base;

namespace tillwise::store {

namespace {

// Only the .vcc suffix, in any letter case, counts as a container; the file's contents are not
// examined.
bool isContainer(const QString& path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("vcc"), Qt::CaseInsensitive) == 0;
}

} // namespace

Result<RegisterLoadTarget::Outcome> RegisterLoadTarget::prepare(
    ApplicationStore& store, const QString& target, const OverwriteChooser& chooser)
{
    // The open application is closed first so that the store holds no container while the target
    // is inspected; a close failure is returned as is.
    if (store.containerOpen()) {
        const Status closed = store.closeApplication();
        if (!closed.ok())
            return closed.error();
    }
    // A missing target needs neither the overwrite question nor a backup.
    if (!QFileInfo::exists(target))
        return Outcome::NewContainer;

    ContainerArchive& containers = store.containers();
    if (isContainer(target)) {
        const Status opened = containers.open(target);
        if (opened) {
            if (containers.settings().storeManagement) {
                // A null chooser counts as Cancel. Overwrite and Update both keep the container
                // open; only Cancel discards it.
                if ((chooser ? chooser() : OverwriteChoice::Cancel) != OverwriteChoice::Cancel)
                    return Outcome::KeptContainer;
                store.discardContainer();
                return Outcome::Cancelled;
            }
            // Opening was only to read its settings: the container stays as it was.
            store.discardContainer();
        } else if (containers.lockedRefused()) {
            // A lock the user declined to break ends the command without the overwrite question;
            // any other open failure falls through to that question.
            return Outcome::Cancelled;
        }
    }

    // Reached for non-container files, for containers without store management and for containers
    // that failed to open; the default answer is No.
    if (!store.context().prompter().askYesNo(uiCaption(TextId::FileError),
            uiText(TextId::FileExistsOverwrite), Prompter::Answer::No))
        return Outcome::Cancelled;
    if (!ApplicationStore::backupBeforeOverwrite(target)) {
        // Only the path named in the error depends on the kind: a .backup file beside a container,
        // otherwise a ~tmp entry in the target's folder.
        const QString backup = isContainer(target)
            ? FileOperations::withExtension(target, QStringLiteral(".backup"))
            : QFileInfo(target).absolutePath() + QStringLiteral("/~tmp");
        return fileError(ErrorKind::FileCreate, backup);
    }
    return Outcome::NewContainer;
}

namespace {
// For "/a/shop.vcc" this gives "/a/.shop.vcc.receiving", and stagingPath adds "/shop.vcc" inside
// it.
QString stagingFolder(const QString& target)
{
    const QFileInfo info(target);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName()
        + QStringLiteral(".receiving");
}
} // namespace

QString RegisterLoadTarget::stagingPath(const QString& target)
{
    return stagingFolder(target) + QLatin1Char('/') + QFileInfo(target).fileName();
}

Status RegisterLoadTarget::clearStaging(const QString& target)
{
    const QString staged = stagingPath(target);
    // A lock that exists and is not stale means another program holds the staging container, so
    // nothing is removed; a stale lock is removed with the folder.
    if (QFileInfo::exists(ContainerArchive::lockPath(staged))
        && !ContainerArchive::lockIsStale(staged))
        return containerError(
            uiTextOr(TextId::ContainerLocked, "Container is locked.") + QLatin1Char(' ') + target);
    dropStaging(target);
    return Status::success();
}

Status RegisterLoadTarget::createStaging(ContainerArchive& containers, const QString& target)
{
    const Status cleared = clearStaging(target);
    if (!cleared.ok())
        return cleared;
    const QString staged = stagingPath(target);
    if (!QDir().mkpath(stagingFolder(target)))
        return fileError(ErrorKind::FileCreate, stagingFolder(target));
    if (const Status created = containers.create(staged); !created) {
        // A failed create leaves no half-made staging folder behind.
        dropStaging(target);
        return created;
    }
    ContainerArchive::Settings settings = containers.settings();
    settings.reportFolder = QFileInfo(target).absolutePath();
    containers.setSettings(settings);
    return Status::success();
}

Status RegisterLoadTarget::commitStaging(const QString& target)
{
    const QString staged = stagingPath(target);
    std::error_code error;
    // A single rename moves the staged container over the target; on failure the function returns
    // before dropStaging, so the staging folder is kept.
    std::filesystem::rename(
        QFile::encodeName(staged).toStdString(), QFile::encodeName(target).toStdString(), error);
    if (error)
        return fileError(ErrorKind::FileWrite, target);
    QFile::remove(ContainerArchive::lockPath(target));
    dropStaging(target);
    return Status::success();
}

void RegisterLoadTarget::dropStaging(const QString& target)
{
    const QString folder = stagingFolder(target);
    if (QFileInfo(folder).isDir())
        QDir(folder).removeRecursively();
}

bool RegisterLoadTarget::keepStockCopy(const QString& vapPath)
{
    // An existing .VSM copy is never overwritten, and a missing .V04 file counts as success
    // without any copy.
    const QString plu = FileOperations::withExtension(vapPath, QStringLiteral(".V04"));
    const QString stock = FileOperations::withExtension(vapPath, QStringLiteral(".VSM"));
    if (QFileInfo::exists(stock) || !QFileInfo::exists(plu))
        return true;
    return FileOperations::copyFile(plu, stock);
}

} // namespace tillwise::store
