/*
 * Keeps the current application's path, its configuration header and its text header bytes, along
 * with a container archive that is created on first use. load turns any given path into a working
 * .VAP: a .vcc is opened, and a loose set is packed into a container first. It then reads both
 * headers into locals and commits them, the path and the settings only when the read succeeds.
 * save writes the headers back to the current path. Close, copy, create, delete and backup restore
 * all go through these steps, so the current path is cleared whenever the application it names is
 * closed or removed.
 */
#include "store/ApplicationStore.h"

#include "base/AppContext.h"
#include "base/ApplicationPath.h"
#include "base/Errors.h"
#include "base/ProgramPaths.h"
#include "base/SettingsRecord.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "store/ApplicationFileSet.h"
#include "store/ConfigurationCalculator.h"
#include "store/ContainerArchive.h"
#include "store/FileOperations.h"
#include "store/HeaderFile.h"
#include "store/LogoFiles.h"
#include "store/RegisterFileId.h"
#include "store/TextRecord.h"
#include "store/UpdateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace tillwise::base;

namespace tillwise::store {

namespace {

// suffix() is the text after the last dot, without the dot, compared case-insensitively: "a.VCC"
// matches "vcc".
bool hasExtension(const QString& path, const char* extension)
{
    return QFileInfo(path).suffix().compare(QLatin1String(extension), Qt::CaseInsensitive) == 0;
}

// Absolute form used to compare paths; a relative path is resolved against the current directory.
QString samePath(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}
} // namespace

// Forwards to the context's prompter, so the archive asks its questions through the application
// context.
Prompter::Answer ApplicationStore::ContextPrompter::show(const Request& request)
{
    return m_context.prompter().show(request);
}

// The text header starts as TextSize zero bytes and the configuration as the default record until
// something is loaded.
ApplicationStore::ApplicationStore(base::AppContext& context)
    : m_context(context)
    , m_contextPrompter(context)
    , m_config(ApplicationConfig::defaultRecord())
    , m_text(HeaderFile::TextSize, '\0')
{
}

ApplicationStore::~ApplicationStore() = default;

void ApplicationStore::setPath(const QString& path)
{
    m_path = ApplicationPath::normalised(path);
}

QString ApplicationStore::withExtension(const QString& extension) const
{
    return ApplicationPath::replaceExtension(m_path, extension);
}

Status ApplicationStore::saveSettings() const
{
    return m_context.settings().save(m_path);
}

ContainerArchive& ApplicationStore::containers()
{
    // The archive is created and given the prompter only on the first call; later calls return the
    // same archive.
    if (!m_vcc) {
        m_vcc = std::make_unique<ContainerArchive>();
        m_vcc->setPrompter(m_contextPrompter);
    }
    return *m_vcc;
}

bool ApplicationStore::containerOpen() const
{
    // Checks m_vcc directly, so asking whether a container is open never creates the archive.
    return m_vcc && m_vcc->isOpen();
}

// Both header files are read into locals, and the outputs are written only after both reads
// succeed, so a failure leaves the caller's values untouched.
Status ApplicationStore::readHeaders(
    const QString& vapPath, ApplicationConfig* config, QByteArray* text)
{
    const Result<QByteArray> head
        = HeaderFile::read(vapPath, HeaderFile::applicationMagic(), HeaderFile::ConfigSize);
    if (!head.ok())
        return head.error();
    const QString textPath = FileOperations::withExtension(vapPath, QStringLiteral(".V00"));
    const Result<QByteArray> body
        = HeaderFile::read(textPath, HeaderFile::textMagic(), HeaderFile::TextSize);
    if (!body.ok())
        return body.error();
    *config = *ApplicationConfig::fromBytes(*head);
    *text = *body;
    return Status::success();
}

// Members are replaced only when both headers were read.
Status ApplicationStore::loadHeaders(const QString& vapPath)
{
    ApplicationConfig config;
    QByteArray text;
    const Status read = readHeaders(vapPath, &config, &text);
    if (!read.ok())
        return read;
    m_config = config;
    m_text = text;
    return Status::success();
}

// Returns the working .VAP path to load. Any input is refused before the open container is closed,
// so bad input keeps the current container open.
Result<QString> ApplicationStore::resolveContainer(const QString& path)
{
    ContainerArchive& vcc = containers();
    const QString absolute = samePath(path);
    // A path that is already the open container's working application is returned without
    // reopening anything.
    if (vcc.isOpen() && samePath(vcc.workingApplicationPath()) == absolute)
        return absolute;
    QString container = absolute;
    if (hasExtension(absolute, "vcc")) {
        // A container that cannot be read is refused before the open one is touched.
        const Status readable = ContainerArchive::inspect(absolute);
        if (!readable.ok())
            return containerError(readable.error().text);
    } else {
        // A loose set: both header files must be good before it is packed.
        ApplicationConfig config;
        QByteArray text;
        const Status read = readHeaders(absolute, &config, &text);
        if (!read.ok())
            return read.error();
        FileOperations::removeWorkingFolders(QFileInfo(absolute).absolutePath());
        // The container for a loose set takes the same base name with .vcc, next to the set.
        container = FileOperations::withExtension(absolute, QStringLiteral(".vcc"));
    }
    // Closing comes after the checks above, so only input that passed them replaces the open
    // container.
    if (vcc.isOpen()) {
        const Status closed = closeContainer();
        if (!closed.ok())
            return closed.error();
    }
    if (!hasExtension(absolute, "vcc")) {
        if (const Status converted = vcc.convert(container, absolute, true); !converted)
            return converted.error();
    }
    if (const Status opened = vcc.open(container); !opened)
        return opened.error();
    // The result is the archive's working application path, not the path given.
    return vcc.workingApplicationPath();
}

Status ApplicationStore::load(const QString& path)
{
    // A path that is not a regular file is reported with the UI text for a missing file followed
    // by the path.
    if (!QFileInfo(path).isFile()) {
        const QString missing = uiTextOr(TextId::MissingFile, "Missing File:");
        return Error { missing + QLatin1Char(' ') + path, TextId::FileReadError,
            ErrorKind::FileRead };
    }
    const Result<QString> resolved = resolveContainer(path);
    if (!resolved.ok())
        return resolved.error();
    const QString vapPath = *resolved;
    ApplicationConfig config;
    QByteArray text;
    const Status read = readHeaders(vapPath, &config, &text);
    if (!read.ok()) {
        // The container is closed only when it was opened for this application; an unrelated open
        // container stays open.
        if (containerOpen()
            && samePath(containers().workingApplicationPath()) == samePath(vapPath)) {
            // The unreadable application's container is closed again; its headers' error is
            // the one to report.
            [[maybe_unused]] const Status closed = closeContainer();
        }
        return read;
    }
    m_config = config;
    m_text = text;
    // A data size of zero for the action tables means no such file is expected, so an empty one is
    // created so the set is complete.
    if (m_config.sizing(RegisterFileId::ActionTables, SizingField::DataSize) == 0)
        FileOperations::createEmptyFile(ApplicationFileSet::registerFile(
            FileOperations::basePath(vapPath), RegisterFileId::ActionTables));
    // Derived configuration values are recomputed only when a country id is set or the VBC flag is
    // on.
    if (m_config.countryId() != 0 || m_config.configFlag(ApplicationConfig::VbcActivated))
        ConfigurationCalculator(m_config).recompute();
    // The path is set before the hook and the settings load so both see the new application; the
    // settings load's status becomes load's result.
    setPath(vapPath);
    if (m_hooks.afterLoad)
        m_hooks.afterLoad(vapPath);
    return m_context.settings().load(vapPath);
}

// Writes .VAP, then the settings if asked, then .V00; the first failure stops the sequence,
// leaving later files unwritten.
Status ApplicationStore::writeHeaders(const QString& vapPath, bool withSettings)
{
    const Status head
        = HeaderFile::write(vapPath, HeaderFile::applicationMagic(), m_config.toBytes());
    if (!head.ok())
        return head;
    if (withSettings) {
        const Status settings = m_context.settings().save(vapPath);
        if (!settings.ok())
            return settings;
    }
    const QString textPath = FileOperations::withExtension(vapPath, QStringLiteral(".V00"));
    return HeaderFile::write(textPath, HeaderFile::textMagic(), m_text);
}

Status ApplicationStore::save(bool close)
{
    // With no current application, save writes nothing and succeeds.
    if (m_path.isEmpty())
        return Status::success();
    const Status written = writeHeaders(m_path, true);
    if (!written.ok())
        return written;
    // The path is cleared only after the headers were written, so a failed save keeps the
    // application current.
    if (close)
        clearPath();
    return Status::success();
}

Status ApplicationStore::closeContainer()
{
    if (!containerOpen())
        return Status::success();
    ContainerArchive& vcc = containers();
    const QString working = vcc.workingApplicationPath();
    if (const Status closed = vcc.close(); !closed)
        return closed;
    // The path is cleared only when the closed container held the current application; a failed
    // close keeps it.
    if (samePath(working) == samePath(m_path))
        clearPath();
    return Status::success();
}

void ApplicationStore::discardContainer()
{
    if (!containerOpen())
        return;
    // The path is cleared before the archive is discarded, so nothing refers to the discarded
    // working files.
    if (samePath(containers().workingApplicationPath()) == samePath(m_path))
        clearPath();
    containers().discard();
}

Status ApplicationStore::closeApplication()
{
    // A failed save returns before the container is closed, so unsaved work stays open.
    const Status saved = save(true);
    if (!saved.ok())
        return saved;
    return closeContainer();
}

void ApplicationStore::loadTemplate()
{
    const QString vap = ProgramPaths::withExtension(QStringLiteral(".VAP"));
    const QString text = ProgramPaths::withExtension(QStringLiteral(".V00"));
    // Falls back to the default record and default text when either program template file is
    // missing or cannot be read; loadHeaders leaves the members unchanged on failure, so these
    // lines set both.
    if (QFileInfo::exists(vap) && QFileInfo::exists(text) && loadHeaders(vap).ok())
        return;
    m_config = ApplicationConfig::defaultRecord();
    m_text = TextRecord::defaults().bytes();
}

Status ApplicationStore::saveAsDefault()
{
    return writeHeaders(ProgramPaths::withExtension(QStringLiteral(".VAP")), false);
}

void ApplicationStore::deleteApplication(const QString& path)
{
    const QString absolute = samePath(path);
    if (hasExtension(absolute, "vcc")) {
        // Only the container that is open is saved and closed before removal; other containers are
        // removed directly.
        if (containerOpen() && samePath(containers().containerPath()) == absolute) {
            // The container is deleted next: what saving or packing it fails on is moot.
            [[maybe_unused]] const Status saved = save(true);
            [[maybe_unused]] const Status closed = closeContainer();
        }
        QFile::remove(absolute);
        return;
    }
    // The path comparison ignores case here, unlike the other path comparisons in this class.
    if (!m_path.isEmpty() && QString::compare(samePath(m_path), absolute, Qt::CaseInsensitive) == 0)
        clearPath();
    ApplicationFileSet::deleteSet(FileOperations::basePath(absolute));
}

Status ApplicationStore::checkFile(int file, CheckMode mode)
{
    // Without a current application the result is an empty Error rather than success.
    if (m_path.isEmpty())
        return Error {};
    const FileChecker& checker = m_hooks.checkFile;
    // When no check hook is set, every file counts as valid.
    return checker ? checker(m_path, m_config, file, mode) : Status::success();
}

Status ApplicationStore::checkFileSet(CheckMode mode)
{
    if (m_path.isEmpty())
        return Error {};
    const FileChecker& checker = m_hooks.checkFile;
    if (checker) {
        for (int file = 1; file <= ApplicationConfig::FileCount; ++file) {
            Status checked = checker(m_path, m_config, file, mode);
            // The keyboard levels file brings its upper key codes file into the same check, and
            // only when the levels file itself passed.
            if (checked.ok() && file == RegisterFileId::KeyboardLevels)
                checked = checker(m_path, m_config, RegisterFileId::UpperKeyCodes, mode);
            if (!checked.ok())
                return checked;
        }
    }
    const QString base = FileOperations::basePath(m_path);
    struct Logo {
        int kind;
        int file;
        bool screen;
    };
    const Logo logos[] = { { m_config.graphicLogo(), RegisterFileId::GraphicLogo, false },
        { m_config.graphicLogo2(), RegisterFileId::GraphicLogo2, false },
        { m_config.screenLogo(), RegisterFileId::ScreenLogo, true } };
    for (const Logo& logo : logos) {
        // A logo kind of 0 means no logo is configured; a kind whose size is empty has no file to
        // prepare.
        if (logo.kind == 0)
            continue;
        const QSize size = logo.screen ? LogoFiles::screenLogoSize(logo.kind)
                                       : LogoFiles::graphicLogoSize(logo.kind);
        const QString path = ApplicationFileSet::registerFile(base, logo.file);
        // prepare is passed true only in Check mode; in Create mode it gets false.
        if (!size.isEmpty() && !LogoFiles::prepare(path, size, mode == CheckMode::Check))
            return fileError(ErrorKind::FileCreate, path);
    }
    return Status::success();
}

Status ApplicationStore::createApplication(const QString& vapPath)
{
    setPath(samePath(vapPath));
    // save(false) writes the headers at the new path and keeps the path set for checkFileSet.
    Status built = save(false);
    if (built.ok())
        built = checkFileSet(CheckMode::Create);
    if (!built.ok()) {
        // Any failure removes the partly built set and leaves no current application.
        ApplicationFileSet::deleteSet(FileOperations::basePath(m_path));
        clearPath();
        return built;
    }
    QFile::remove(UpdateFile::pathFor(m_path));
    const QString loose = m_path;
    // The path is cleared so that load goes through resolveContainer, which packs the new loose
    // set into a container.
    clearPath();
    return load(loose);
}

Status ApplicationStore::copyApplication(
    const QString& sourcePath, const QString& targetContainer, bool clearPlu)
{
    if (!QFileInfo(sourcePath).isFile())
        return load(sourcePath); // the missing file's error
    const Status closed = closeApplication();
    if (!closed.ok())
        return closed;
    const QString target = samePath(targetContainer);
    ContainerArchive source;
    QString sourceVap = samePath(sourcePath);
    if (hasExtension(sourcePath, "vcc")) {
        const Status readable = ContainerArchive::inspect(sourceVap);
        if (!readable.ok())
            return containerError(readable.error().text);
        // The temporary source archive asks about locked containers through the store's archive's
        // chooser, and answers Cancel when that chooser is not set.
        source.setLockedChooser([this](const QString& text) {
            return containers().lockedChooser() ? containers().lockedChooser()(text)
                                                : ContainerArchive::LockedChoice::Cancel;
        });
        if (const Status opened = source.open(sourceVap); !opened)
            return opened;
        sourceVap = source.workingApplicationPath();
    }
    // An existing target container is removed before the loose copy is built next to it.
    if (QFileInfo::exists(target))
        QFile::remove(target);
    const QString targetBase = FileOperations::basePath(target);
    const Status copied
        = ApplicationFileSet::copySet(targetBase, FileOperations::basePath(sourceVap), clearPlu);
    // The source's settings and whether it came from a container are captured before discard()
    // empties the archive.
    const ContainerArchive::Settings settings = source.settings();
    const bool fromContainer = source.isOpen();
    source.discard();
    if (!copied.ok())
        return copied;
    // Loading the copied .VAP packs it into a container through resolveContainer.
    const Status loaded = load(targetBase + QStringLiteral(".VAP"));
    // When the load left no application open, its status is returned and no settings or PLU step
    // follows.
    if (!isOpen())
        return loaded;
    if (fromContainer)
        containers().setSettings(settings);
    if (clearPlu) {
        // With clearPlu the PLU file was not copied, so the create check builds it for the new
        // application.
        const Status cleared = checkFile(RegisterFileId::Plu, CheckMode::Create);
        if (!cleared.ok())
            return cleared;
    }
    return loaded;
}

QString ApplicationStore::containerBackupQuestion(const QString& containerPath)
{
    const QString backup = FileOperations::withExtension(containerPath, QStringLiteral(".backup"));
    const QString stamp = containers().readTimeStamp(backup);
    QString question = uiText(TextId::RestoreTheConfiguration);
    // The timestamp line is added unless the archive returns the text "no timestamp".
    if (stamp != QLatin1String("no timestamp"))
        question += QStringLiteral("\nTimeID: ") + stamp;
    return question;
}

Status ApplicationStore::restoreContainerBackup(const QString& containerPath)
{
    const QString backup = FileOperations::withExtension(containerPath, QStringLiteral(".backup"));
    if (!QFileInfo::exists(backup))
        return fileError(ErrorKind::FileRead, backup);
    // Any open container is saved and closed first, whichever container it is; only a failed close
    // stops the restore.
    if (containerOpen()) {
        // The backup replaces the container: its unsaved records go with it.
        [[maybe_unused]] const Status saved = save(true);
        const Status closed = closeContainer();
        if (!closed.ok())
            return closed;
    }
    if (!FileOperations::copyFile(backup, containerPath))
        return fileError(ErrorKind::FileCreate, containerPath);
    // The lock file of the container is removed so the restored container can be opened.
    QFile::remove(ContainerArchive::lockPath(containerPath));
    return load(containerPath);
}

Status ApplicationStore::restoreLooseBackup(const QString& vapPath)
{
    const QFileInfo info(vapPath);
    const QString folder = info.absolutePath();
    const QString base = QFileInfo(FileOperations::basePath(vapPath)).fileName();
    const QFileInfoList copies
        = QDir(folder + QStringLiteral("/~tmp")).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& copy : copies) {
        const QString target = folder + QLatin1Char('/') + copy.fileName();
        // Only files whose names start with the application's base name, ignoring case, are copied
        // back; the first failed copy stops the restore.
        if (copy.fileName().startsWith(base, Qt::CaseInsensitive)
            && !FileOperations::copyFile(copy.absoluteFilePath(), target))
            return fileError(ErrorKind::FileCreate, target);
    }
    return Status::success();
}

bool ApplicationStore::backupBeforeOverwrite(const QString& target)
{
    if (hasExtension(target, "vcc"))
        return FileOperations::backupFile(target);
    const QString folder = QFileInfo(target).absolutePath() + QStringLiteral("/~tmp");
    if (!QDir().mkpath(folder))
        return false;
    bool all = true;
    for (const QString& file : FileOperations::filesOfSet(target))
        all = FileOperations::copyFile(file, folder + QLatin1Char('/') + QFileInfo(file).fileName())
            && all;
    return all;
}

} // namespace tillwise::store
