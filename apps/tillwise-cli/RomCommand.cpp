/*
 * Implements the rom command: writes the ROM image of an application to a target path. A .vcc
 * container is first checked, inspected and opened to reach its working application file; any
 * other path is used as the application file directly. Its headers are loaded into the store
 * before RomImage::create runs. Warnings go to err and the target path to out. The exit status is
 * 0 on success, 1 on a read or write failure, and 2 on a wrong argument count.
 */
#include "RomCommand.h"

#include "CommandRegistry.h"

#include "base/BoundedFile.h"
#include "base/ReadLimits.h"
#include "shell/ShellContext.h"
#include "store/ApplicationStore.h"
#include "store/ContainerArchive.h"
#include "store/RomImage.h"

#include <QFileInfo>

using namespace tillwise;
using namespace tillwise::base;
using namespace tillwise::store;

namespace {
CommandRegistration<RomCommand> registration;
} // namespace

int RomCommand::run(tillwise::shell::ShellContext& program, const QStringList& arguments,
    QTextStream& out, QTextStream& err)
{
    if (arguments.size() != 2) {
        err << QStringLiteral("Usage: tillwise-cli rom ") << this->arguments() << QLatin1Char('\n');
        return 2;
    }
    const QString source = QFileInfo(arguments[0]).absoluteFilePath();
    const QString target = QFileInfo(arguments[1]).absoluteFilePath();
    ApplicationStore& store = program.store();
    QString vapPath = source;
    ContainerArchive container;
    // The container follows the store's lock policy.
    container.setLockPolicy(store.containers().lockPolicy());
    // Only a .vcc suffix, in any letter case, is treated as a container.
    if (QFileInfo(source).suffix().compare(QLatin1String("vcc"), Qt::CaseInsensitive) == 0) {
        // The size check runs first; inspect runs only if it passes, and open only if both pass.
        Status readable = BoundedFile::check(source, ReadLimits::Container);
        if (readable.ok())
            readable = ContainerArchive::inspect(source);
        if (!readable.ok()) {
            err << readable.error().text << QLatin1Char('\n');
            return 1;
        }
        if (const Status opened = container.open(source); !opened) {
            err << opened.error().text << QLatin1Char('\n');
            return 1;
        }
        vapPath = container.workingApplicationPath();
    }
    int status = 0;
    if (!store.loadHeaders(vapPath).ok()) {
        err << QStringLiteral("File Read Error: ") << vapPath << QLatin1Char('\n');
        status = 1;
    } else if (const Result<QStringList> created = RomImage::create(target, vapPath, store.config(),
                   store.textRecord(), 0, store.hooks().toRegisterOrder);
               !created.ok()) {
        err << QString(created.error().text).replace(QLatin1Char('\n'), QStringLiteral(": "))
            << QLatin1Char('\n');
        status = 1;
    } else {
        for (const QString& warning : *created)
            err << warning << QLatin1Char('\n');
        out << target << QLatin1Char('\n');
    }
    // Runs after success and after either failure of the header load or the image step.
    container.discard();
    return status;
}
