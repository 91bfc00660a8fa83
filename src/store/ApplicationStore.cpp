#include "store/ApplicationStore.h"

#include "base/CurrentApplication.h"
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
#include "store/StoreContext.h"
#include "store/TextRecord.h"
#include "store/UpdateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace tillwise::base;

namespace tillwise::store {

namespace {

ApplicationStore::FileChecker& fileChecker()
{
    static ApplicationStore::FileChecker checker;
    return checker;
}

bool hasExtension(const QString& path, const char* extension)
{
    return QFileInfo(path).suffix().compare(QLatin1String(extension), Qt::CaseInsensitive) == 0;
}

QString samePath(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}
} // namespace

ApplicationStore::ApplicationStore()
    : m_config(ApplicationConfig::defaultRecord())
    , m_text(HeaderFile::TextSize, '\0')
{
}

ApplicationStore::~ApplicationStore() = default;

QString ApplicationStore::currentPath()
{
    return CurrentApplication::path();
}

void ApplicationStore::setCurrentPath(const QString& path)
{
    CurrentApplication::setPath(path);
}

ApplicationStore& ApplicationStore::instance()
{
    return StoreContext::current().store();
}

ContainerArchive& ApplicationStore::containers()
{
    if (!m_vcc)
        m_vcc = std::make_unique<ContainerArchive>();
    return *m_vcc;
}

bool ApplicationStore::containerOpen() const
{
    return m_vcc && m_vcc->isOpen();
}

void ApplicationStore::setFileChecker(FileChecker checker)
{
    fileChecker() = std::move(checker);
}

Error ApplicationStore::containerFailure()
{
    return containerError(containers().status());
}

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

Result<QString> ApplicationStore::resolveContainer(const QString& path)
{
    ContainerArchive& vcc = containers();
    const QString absolute = samePath(path);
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
        container = FileOperations::withExtension(absolute, QStringLiteral(".vcc"));
    }
    if (vcc.isOpen()) {
        const Status closed = closeContainer();
        if (!closed.ok())
            return closed.error();
    }
    if (!hasExtension(absolute, "vcc") && !vcc.convert(container, absolute, true))
        return containerFailure();
    if (!vcc.open(container))
        return vcc.lockedRefused() ? cancelled() : containerFailure();
    return vcc.workingApplicationPath();
}

Status ApplicationStore::load(const QString& path)
{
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
        if (containerOpen() && samePath(containers().workingApplicationPath()) == samePath(vapPath))
            closeContainer();
        return read;
    }
    m_config = config;
    m_text = text;
    if (m_config.sizing(RegisterFileId::ActionTables, SizingField::DataSize) == 0)
        FileOperations::createEmptyFile(ApplicationFileSet::registerFile(
            FileOperations::basePath(vapPath), RegisterFileId::ActionTables));
    if (m_config.countryId() != 0 || m_config.configFlag(ApplicationConfig::VbcActivated))
        ConfigurationCalculator(m_config).recompute();
    CurrentApplication::setPath(vapPath);
    if (m_hooks.afterLoad)
        m_hooks.afterLoad(vapPath);
    return SettingsRecord::current().load(vapPath);
}

Status ApplicationStore::writeHeaders(const QString& vapPath, bool withSettings)
{
    const Status head
        = HeaderFile::write(vapPath, HeaderFile::applicationMagic(), m_config.toBytes());
    if (!head.ok())
        return head;
    if (withSettings) {
        const Status settings = SettingsRecord::current().save(vapPath);
        if (!settings.ok())
            return settings;
    }
    const QString textPath = FileOperations::withExtension(vapPath, QStringLiteral(".V00"));
    return HeaderFile::write(textPath, HeaderFile::textMagic(), m_text);
}

Status ApplicationStore::save(bool close)
{
    if (currentPath().isEmpty())
        return Status::success();
    const Status written = writeHeaders(currentPath(), true);
    if (!written.ok())
        return written;
    if (close)
        CurrentApplication::clear();
    return Status::success();
}

Status ApplicationStore::closeContainer()
{
    if (!containerOpen())
        return Status::success();
    ContainerArchive& vcc = containers();
    const QString working = vcc.workingApplicationPath();
    if (!vcc.close())
        return containerFailure();
    if (samePath(working) == samePath(currentPath()))
        CurrentApplication::clear();
    return Status::success();
}

void ApplicationStore::discardContainer()
{
    if (!containerOpen())
        return;
    if (samePath(containers().workingApplicationPath()) == samePath(currentPath()))
        CurrentApplication::clear();
    containers().discard();
}

Status ApplicationStore::closeApplication()
{
    const Status saved = save(true);
    if (!saved.ok())
        return saved;
    return closeContainer();
}

void ApplicationStore::loadTemplate()
{
    const QString vap = ProgramPaths::withExtension(QStringLiteral(".VAP"));
    const QString text = ProgramPaths::withExtension(QStringLiteral(".V00"));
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
        if (containerOpen() && samePath(containers().containerPath()) == absolute) {
            save(true);
            closeContainer();
        }
        QFile::remove(absolute);
        return;
    }
    if (!currentPath().isEmpty()
        && QString::compare(samePath(currentPath()), absolute, Qt::CaseInsensitive) == 0)
        CurrentApplication::clear();
    ApplicationFileSet::deleteSet(FileOperations::basePath(absolute));
}

Status ApplicationStore::checkFile(int file, CheckMode mode)
{
    if (currentPath().isEmpty())
        return Error {};
    const FileChecker& checker = fileChecker();
    return checker ? checker(currentPath(), file, mode) : Status::success();
}

Status ApplicationStore::checkFileSet(CheckMode mode)
{
    if (currentPath().isEmpty())
        return Error {};
    const FileChecker& checker = fileChecker();
    if (checker) {
        for (int file = 1; file <= ApplicationConfig::FileCount; ++file) {
            Status checked = checker(currentPath(), file, mode);
            if (checked.ok() && file == RegisterFileId::KeyboardLevels)
                checked = checker(currentPath(), RegisterFileId::UpperKeyCodes, mode);
            if (!checked.ok())
                return checked;
        }
    }
    const QString base = FileOperations::basePath(currentPath());
    struct Logo {
        int kind;
        int file;
        bool screen;
    };
    const Logo logos[] = { { m_config.graphicLogo(), RegisterFileId::GraphicLogo, false },
        { m_config.graphicLogo2(), RegisterFileId::GraphicLogo2, false },
        { m_config.screenLogo(), RegisterFileId::ScreenLogo, true } };
    for (const Logo& logo : logos) {
        if (logo.kind == 0)
            continue;
        const QSize size = logo.screen ? LogoFiles::screenLogoSize(logo.kind)
                                       : LogoFiles::graphicLogoSize(logo.kind);
        const QString path = ApplicationFileSet::registerFile(base, logo.file);
        if (!size.isEmpty() && !LogoFiles::prepare(path, size, mode == CheckMode::Check))
            return fileError(ErrorKind::FileCreate, path);
    }
    return Status::success();
}

Status ApplicationStore::createApplication(const QString& vapPath)
{
    CurrentApplication::setPath(samePath(vapPath));
    Status built = save(false);
    if (built.ok())
        built = checkFileSet(CheckMode::Create);
    if (!built.ok()) {
        ApplicationFileSet::deleteSet(FileOperations::basePath(currentPath()));
        CurrentApplication::clear();
        return built;
    }
    QFile::remove(UpdateFile::pathFor(currentPath()));
    const QString loose = currentPath();
    CurrentApplication::clear();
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
        source.setLockedChooser([this](const QString& text) {
            return containers().lockedChooser() ? containers().lockedChooser()(text)
                                                : ContainerArchive::LockedChoice::Cancel;
        });
        if (!source.open(sourceVap))
            return source.lockedRefused() ? cancelled() : containerError(source.status());
        sourceVap = source.workingApplicationPath();
    }
    if (QFileInfo::exists(target))
        QFile::remove(target);
    const QString targetBase = FileOperations::basePath(target);
    const Status copied
        = ApplicationFileSet::copySet(targetBase, FileOperations::basePath(sourceVap), clearPlu);
    const ContainerArchive::Settings settings = source.settings();
    const bool fromContainer = source.isOpen();
    source.discard();
    if (!copied.ok())
        return copied;
    const Status loaded = load(targetBase + QStringLiteral(".VAP"));
    if (!CurrentApplication::isOpen())
        return loaded;
    if (fromContainer)
        containers().setSettings(settings);
    if (clearPlu) {
        const FileChecker& checker = fileChecker();
        const Status cleared = checker
            ? checker(currentPath(), RegisterFileId::Plu, CheckMode::Create)
            : Status::success();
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
    if (stamp != QLatin1String("no timestamp"))
        question += QStringLiteral("\nTimeID: ") + stamp;
    return question;
}

Status ApplicationStore::restoreContainerBackup(const QString& containerPath)
{
    const QString backup = FileOperations::withExtension(containerPath, QStringLiteral(".backup"));
    if (!QFileInfo::exists(backup))
        return fileError(ErrorKind::FileRead, backup);
    if (containerOpen()) {
        save(true);
        const Status closed = closeContainer();
        if (!closed.ok())
            return closed;
    }
    if (!FileOperations::copyFile(backup, containerPath))
        return fileError(ErrorKind::FileCreate, containerPath);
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
