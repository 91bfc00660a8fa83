#include "store/RegisterLoadTarget.h"

#include "base/Errors.h"
#include "base/Prompter.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "store/ApplicationStore.h"
#include "store/ContainerArchive.h"
#include "store/FileOperations.h"

#include <QFile>
#include <QFileInfo>

using namespace tillwise::base;

namespace tillwise::store {

namespace {

bool isContainer(const QString& path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("vcc"), Qt::CaseInsensitive) == 0;
}

} // namespace

Result<RegisterLoadTarget::Outcome> RegisterLoadTarget::prepare(
    ApplicationStore& store, const QString& target, const OverwriteChooser& chooser)
{
    if (store.containerOpen()) {
        const Status closed = store.closeApplication();
        if (!closed.ok())
            return closed.error();
    }
    if (!QFileInfo::exists(target))
        return Outcome::NewContainer;

    ContainerArchive& containers = store.containers();
    if (isContainer(target)) {
        if (containers.open(target)) {
            if (containers.settings().storeManagement) {
                if ((chooser ? chooser() : OverwriteChoice::Cancel) != OverwriteChoice::Cancel)
                    return Outcome::KeptContainer;
                store.discardContainer();
                return Outcome::Cancelled;
            }
            // Opening was only to read its settings: the container stays as it was.
            store.discardContainer();
        } else if (containers.lockedRefused()) {
            return Outcome::Cancelled;
        }
    }

    if (!Prompter::current().askYesNo(uiCaption(TextId::FileError),
            uiText(TextId::FileExistsOverwrite), Prompter::Answer::No))
        return Outcome::Cancelled;
    if (!ApplicationStore::backupBeforeOverwrite(target)) {
        const QString backup = isContainer(target)
            ? FileOperations::withExtension(target, QStringLiteral(".backup"))
            : QFileInfo(target).absolutePath() + QStringLiteral("/~tmp");
        return fileError(ErrorKind::FileCreate, backup);
    }
    QFile::remove(target);
    QFile::remove(ContainerArchive::lockPath(target));
    return Outcome::NewContainer;
}

bool RegisterLoadTarget::keepStockCopy(const QString& vapPath)
{
    const QString plu = FileOperations::withExtension(vapPath, QStringLiteral(".V04"));
    const QString stock = FileOperations::withExtension(vapPath, QStringLiteral(".VSM"));
    if (QFileInfo::exists(stock) || !QFileInfo::exists(plu))
        return true;
    return FileOperations::copyFile(plu, stock);
}

} // namespace tillwise::store
