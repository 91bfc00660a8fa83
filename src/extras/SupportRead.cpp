/*
 * Reads the connected register's information, configuration and memory backup into one folder and
 * collects the resulting file names for SupportPackage::pack(). run() fetches the register
 * information first, because the serial it yields names every file. It then receives or adopts the
 * configuration and finally runs a backup job. Each step's success is recorded separately, and a
 * failed step does not stop the later ones.
 */
#include "extras/SupportRead.h"

#include "base/ApplicationPath.h"
#include "comms/JobKind.h"
#include "comms/JobRunner.h"
#include "comms/RegisterInformation.h"
#include "store/ApplicationStore.h"
#include "store/ContainerArchive.h"
#include "store/FileOperations.h"
#include "store/RegisterLoadTarget.h"

#include <QFile>
#include <QFileInfo>

using namespace tillwise::base;
using namespace tillwise::comms;
using namespace tillwise::store;

namespace tillwise::extras {

namespace {

// Receives the register's application into a new container at `path`. A container whose
// receive failed still holds what came and is attached all the same.
bool receiveConfiguration(JobRunner& runner, const QString& path)
{
    // The order matters: the template is loaded and the old file removed before a staging
    // container is created at `path`. The receive job writes into the working application. After
    // saving, the container is committed to `path`, or discarded and dropped when closing or
    // committing fails. Clearing the path and reloading the template at the end leaves no
    // application open. The result is true only when receive, save and packing all succeeded.
    ApplicationStore& store = runner.store();
    store.loadTemplate();
    QFile::remove(path);
    if (!RegisterLoadTarget::createStaging(store.containers(), path).ok())
        return false;
    store.setPath(store.containers().workingApplicationPath());
    const bool received = runner.runJob(JobKind::Receive).ok();
    const QString vapPath = store.path();
    const bool saved = store.save(false).ok();
    QFile::remove(FileOperations::withExtension(vapPath, QStringLiteral(".VUP")));
    const bool packed = store.closeContainer().ok() && RegisterLoadTarget::commitStaging(path).ok();
    if (!packed) {
        store.discardContainer();
        RegisterLoadTarget::dropStaging(path);
    }
    store.clearPath();
    store.loadTemplate();
    return received && saved && packed;
}

} // namespace

SupportRead::Outcome SupportRead::run(JobRunner& runner, const QString& folder,
    const QString& chosenConfiguration, const QDateTime& now)
{
    Outcome outcome;
    outcome.information = runner.runJob(JobKind::RegisterInfo).ok();
    // Firmware and serial are taken from the last outcome even when the information job failed, so
    // they may be empty. An empty serial makes the base name a timestamp.
    const RegisterInformation& info = runner.lastOutcome().information;
    outcome.firmware = info.firmwareVersion;
    outcome.serial = info.serialNumber;

    SupportPackage::Read& files = outcome.files;
    files.folder = folder;
    files.base = SupportPackage::baseName(outcome.serial, now);
    if (chosenConfiguration.isEmpty()) {
        const QString path = SupportPackage::configurationPath(folder, files.base);
        // A received file counts as created by the read, so pack() deletes it after zipping.
        outcome.configuration = receiveConfiguration(runner, path);
        if (QFileInfo::exists(path)) {
            files.configuration = path;
            files.configurationCreated = true;
        }
    } else {
        // configurationCreated stays false, so pack() never deletes the user's container. The flag
        // is true only when the chosen file exists.
        files.configuration = chosenConfiguration;
        outcome.configuration = QFileInfo::exists(chosenConfiguration);
    }

    const QString memory = SupportPackage::memoryPath(folder, files.base);
    // The backup job writes to the runner's application path, so the path is set for that job
    // alone and then cleared.
    runner.setApplicationPath(memory);
    outcome.memory = runner.runJob(JobKind::Backup).ok();
    runner.setApplicationPath(QString());
    // Files are collected by name pattern whether or not the backup job succeeded, so partial
    // backups are still attached.
    files.memoryFiles = SupportPackage::memoryFiles(folder, files.base);
    return outcome;
}

} // namespace tillwise::extras
