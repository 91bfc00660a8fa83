/*
 * Opens, before a transfer job, what the job works on, and finishes it afterwards, reporting each
 * refusal on err and returning it as an exit status. open chooses by kind: an existing application
 * is loaded, or the template is loaded with the program settings when there is no file. A new
 * application's target is checked for overwriting, backed up, then staged as a container or set as
 * the store's path for a loose .VAP set. A backup file is checked for a restore or for being
 * written. finish reads m_file, m_containerTarget and m_applicationOpen as open left them, so it
 * must come after open on the same object.
 */
#include "TransferSubject.h"

#include "base/AppContext.h"
#include "base/Errors.h"
#include "base/ProgramPaths.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "comms/JobRunner.h"
#include "store/ApplicationFileSet.h"
#include "store/ApplicationStore.h"
#include "store/ConfigurationCalculator.h"
#include "store/ContainerArchive.h"
#include "store/FileOperations.h"
#include "store/MemoryBackupFile.h"
#include "store/RegisterLoadTarget.h"

#include <QFile>
#include <QFileInfo>

using namespace tillwise;
using namespace tillwise::base;
using namespace tillwise::comms;
using namespace tillwise::store;

namespace {

// Exit statuses: the job failed, the command line was wrong.
constexpr int kFailed = 1;
// Returned for a file with the wrong suffix and for a kind no case handles.
constexpr int kUsage = 2;

// QFileInfo::suffix is the text after the last dot, so "a.b.VAP" gives "VAP" and a name without a
// dot gives an empty suffix, which never matches.
bool hasSuffix(const QString& path, const char* suffix)
{
    return QFileInfo(path).suffix().compare(QLatin1String(suffix), Qt::CaseInsensitive) == 0;
}

// The settings a command starts from when it opens no application: the program's .SET
// when there is one (read, never written), else the defaults.
void startFromProgramSettings(AppContext& app)
{
    // A failed load is shown through the prompter and the command goes on with whatever settings
    // remain.
    if (QFileInfo::exists(ProgramPaths::withExtension(QStringLiteral(".SET"))))
        showIfFailed(app.prompter(), app.settings().load(QString()));
    else
        app.settings().setDefaults();
}

} // namespace

// Only a backup file gives the job a path; every other kind returns an empty string, and the job
// works on the open application.
QString TransferSubject::jobPath() const
{
    return m_kind == TransferSubjectKind::BackupFile ? m_file : QString();
}

int TransferSubject::open(
    ApplicationStore& store, const QString& file, bool overwrite, QTextStream& err)
{
    AppContext& app = store.context();
    // An empty FILE stays empty, and the application kinds read that as "no file".
    m_file = file.isEmpty() ? QString() : QFileInfo(file).absoluteFilePath();
    switch (m_kind) {
    case TransferSubjectKind::Application:
    case TransferSubjectKind::OptionalApplication:
        if (m_file.isEmpty()) {
            store.loadTemplate();
            store.clearPath();
            startFromProgramSettings(app);
            return 0;
        }
        // The comparison ignores case, so "x.VCC" and "x.vap" are accepted too.
        if (!hasSuffix(m_file, "vcc") && !hasSuffix(m_file, "VAP")) {
            err << QStringLiteral("Not an application (.vcc or .VAP): ") << m_file
                << QLatin1Char('\n');
            return kUsage;
        }
        showIfFailed(app.prompter(), store.load(m_file));
        // Success is decided by isOpen, not by the load's status, which has already been shown.
        if (!store.isOpen())
            return kFailed;
        // Tells finish to close, and so save, only an application opened here.
        m_applicationOpen = true;
        return 0;
    case TransferSubjectKind::NewApplication: {
        // Anything not ending in .VAP becomes a container: "shop" becomes "shop.vcc", "shop.vcc"
        // stays as it is, and "shop.VAP" is a loose set.
        m_containerTarget = !hasSuffix(m_file, "VAP");
        if (m_containerTarget && !hasSuffix(m_file, "vcc"))
            m_file += QStringLiteral(".vcc");
        // A loose set counts as existing when any file of its set exists or when the named file
        // exists.
        const bool exists = m_containerTarget
            ? QFileInfo::exists(m_file)
            : !FileOperations::filesOfSet(m_file).isEmpty() || QFileInfo::exists(m_file);
        if (exists) {
            if (!overwrite) {
                err << uiCaptionOr(TextId::FileExistsOverwrite, "File Exists Overwrite?")
                    << QLatin1Char(' ') << m_file << QStringLiteral(" (--yes overwrites it)\n");
                return kFailed;
            }
            // As the desktop program does, the old application is kept as a backup first
            // (a container's .backup, a loose set's ~tmp copies).
            if (!ApplicationStore::backupBeforeOverwrite(m_file)) {
                err << uiCaptionOr(TextId::FileCreateError, "File Create Error")
                    << QStringLiteral(": backup of ") << m_file << QLatin1Char('\n');
                return kFailed;
            }
            // A container stays whole until the received one replaces it.
            if (!m_containerTarget)
                ApplicationFileSet::deleteSet(FileOperations::basePath(m_file));
        }
        // The template and settings are taken after any old loose set is deleted and before the
        // staging is created.
        store.loadTemplate();
        startFromProgramSettings(app);
        if (m_containerTarget) {
            if (!showIfFailed(
                    app.prompter(), RegisterLoadTarget::createStaging(store.containers(), m_file)))
                return kFailed;
            // The store works on the staging's working application, not on m_file; finish commits
            // the staging to m_file.
            store.setPath(store.containers().workingApplicationPath());
        } else {
            store.setPath(m_file);
        }
        return 0;
    }
    case TransferSubjectKind::BackupFile: {
        store.loadTemplate();
        store.clearPath();
        startFromProgramSettings(app);
        // A restore reads the file; every other backup job writes it.
        if (m_job == JobKind::Restore) {
            // A damaged backup is refused before the register is reached.
            const Status restorable = MemoryBackupFile::checkRestorable(m_file);
            if (!restorable.ok()) {
                const Error& error = restorable.error();
                // The English fallback caption is chosen by the error code: a read error gets its
                // own caption, and any other error is reported as an invalid backup.
                const char* english = error.code == TextId::FileReadError ? "File Read Error"
                                                                          : "Invalid Backup File";
                // Newlines in the error text become ": " so the refusal stays one line on stderr.
                err << uiCaptionOr(error.code, english) << QStringLiteral(": ")
                    << QString(error.text).replace(QLatin1Char('\n'), QStringLiteral(": "))
                    << QLatin1Char('\n');
                return kFailed;
            }
            return 0;
        }
        if (QFileInfo::exists(m_file) && !overwrite) {
            err << uiCaptionOr(TextId::FileExistsOverwrite, "File Exists Overwrite?")
                << QLatin1Char(' ') << m_file << QStringLiteral(" (--yes overwrites it)\n");
            return kFailed;
        }
        // The job writes the backup beside the file and replaces it only when complete.
        if (!QFileInfo(QFileInfo(m_file).absolutePath()).isWritable()) {
            err << uiCaptionOr(TextId::FileCreateError, "File Create Error") << QStringLiteral(": ")
                << m_file << QLatin1Char('\n');
            return kFailed;
        }
        return 0;
    }
    }
    // Reached only when m_kind holds a value outside the enum.
    return kUsage;
}

int TransferSubject::finish(
    ApplicationStore& store, bool ok, int receivedKeyboardKind, QTextStream& err)
{
    Prompter& prompter = store.context().prompter();
    switch (m_kind) {
    case TransferSubjectKind::Application:
    case TransferSubjectKind::OptionalApplication:
        // An application that was not opened here needs nothing, so the result is 0.
        if (m_applicationOpen && !showIfFailed(prompter, store.closeApplication())) {
            err << QStringLiteral("The application could not be saved: ") << m_file
                << QLatin1Char('\n');
            return kFailed;
        }
        return 0;
    case TransferSubjectKind::NewApplication: {
        // Read before clearPath below; for a container this is the staging's working application,
        // not m_file.
        const QString vapPath = store.path();
        if (!ok) {
            // A failed receive leaves nothing behind.
            if (m_containerTarget) {
                // The container at m_file was never touched by open, so dropping the staging
                // leaves it as it was.
                store.discardContainer();
                RegisterLoadTarget::dropStaging(m_file);
            } else {
                // An overwritten loose set was already deleted in open, after its backup, so
                // nothing of it comes back here.
                ApplicationFileSet::deleteSet(FileOperations::basePath(vapPath));
            }
            store.clearPath();
            // The cleanup returns 0 whatever error ended the job.
            return 0;
        }
        ApplicationConfig& config = store.config();
        // The register's keyboard kind gives a family-2 application its keyboard type.
        config.setKeyboardType(JobRunner::receivedKeyboardType(
            receivedKeyboardKind, config.modelFamily(), config.keyboardType()));
        // A recompute is done only when the country id is nonzero or the VbcActivated flag is set.
        if (config.countryId() != 0 || config.configFlag(ApplicationConfig::VbcActivated))
            ConfigurationCalculator(config).recompute();
        const bool saved = showIfFailed(prompter, store.save(false));
        // The .VUP beside the application is removed whether or not the save succeeded.
        QFile::remove(FileOperations::withExtension(vapPath, QStringLiteral(".VUP")));
        // A loose set has nothing to close; for a container, a failed close skips the commit
        // through the short-circuit.
        const bool closed = !m_containerTarget
            || (showIfFailed(prompter, store.closeContainer())
                && showIfFailed(prompter, RegisterLoadTarget::commitStaging(m_file)));
        // The path is cleared on both success and failure.
        store.clearPath();
        if (!saved || !closed) {
            err << QStringLiteral("The received application could not be saved: ") << m_file
                << QLatin1Char('\n');
            return kFailed;
        }
        return 0;
    }
    case TransferSubjectKind::BackupFile:
        return 0;
    }
    return 0;
}
