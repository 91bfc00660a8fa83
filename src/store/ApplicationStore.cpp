#include "store/ApplicationStore.h"

#include "base/CurrentApplication.h"
#include "base/Errors.h"
#include "base/ProgramPaths.h"
#include "base/Prompter.h"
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

void ApplicationStore::showContainerError()
{
    Prompter::current().message(
        uiCaptionOr(TextId::VccError, "VCC Error"), containers().status(), Prompter::Icon::Error);
}

bool ApplicationStore::readHeaders(
    const QString& vapPath, ApplicationConfig* config, QByteArray* text)
{
    const Result<QByteArray> head
        = HeaderFile::read(vapPath, HeaderFile::applicationMagic(), HeaderFile::ConfigSize);
    if (!head.ok()) {
        Prompter::current().fileError(uiCaption(TextId::FileReadError), head.error().text);
        return false;
    }
    const QString textPath = FileOperations::withExtension(vapPath, QStringLiteral(".V00"));
    const Result<QByteArray> body
        = HeaderFile::read(textPath, HeaderFile::textMagic(), HeaderFile::TextSize);
    if (!body.ok()) {
        Prompter::current().fileError(uiCaption(TextId::FileReadError), body.error().text);
        return false;
    }
    *config = *ApplicationConfig::fromBytes(*head);
    *text = *body;
    return true;
}

bool ApplicationStore::loadHeaders(const QString& vapPath)
{
    ApplicationConfig config;
    QByteArray text;
    if (!readHeaders(vapPath, &config, &text))
        return false;
    m_config = config;
    m_text = text;
    return true;
}

bool ApplicationStore::resolveContainer(const QString& path, QString* vapPath)
{
    ContainerArchive& vcc = containers();
    const QString absolute = samePath(path);
    if (vcc.isOpen() && samePath(vcc.workingApplicationPath()) == absolute) {
        *vapPath = absolute;
        return true;
    }
    QString container = absolute;
    if (hasExtension(absolute, "vcc")) {
        // A container that cannot be read is refused before the open one is touched.
        const Status readable = ContainerArchive::inspect(absolute);
        if (!readable.ok()) {
            Prompter::current().message(uiCaptionOr(TextId::VccError, "VCC Error"),
                readable.error().text, Prompter::Icon::Error);
            return false;
        }
    } else {
        // A loose set: both header files must be good before it is packed.
        ApplicationConfig config;
        QByteArray text;
        if (!readHeaders(absolute, &config, &text))
            return false;
        FileOperations::removeWorkingFolders(QFileInfo(absolute).absolutePath());
        container = FileOperations::withExtension(absolute, QStringLiteral(".vcc"));
    }
    if (vcc.isOpen() && !closeContainer())
        return false;
    if (!hasExtension(absolute, "vcc") && !vcc.convert(container, absolute, true)) {
        showContainerError();
        return false;
    }
    if (!vcc.open(container)) {
        if (!vcc.lockedRefused())
            showContainerError();
        return false;
    }
    *vapPath = vcc.workingApplicationPath();
    return true;
}

bool ApplicationStore::load(const QString& path)
{
    if (!QFileInfo(path).isFile()) {
        QString missing = uiText(TextId::MissingFile);
        if (missing.isEmpty())
            missing = QStringLiteral("Missing File:");
        Prompter::current().message(uiCaptionOr(TextId::FileReadError, "File Read Error"),
            missing + QLatin1Char(' ') + path, Prompter::Icon::Error);
        return false;
    }
    QString vapPath;
    if (!resolveContainer(path, &vapPath))
        return false;
    ApplicationConfig config;
    QByteArray text;
    if (!readHeaders(vapPath, &config, &text)) {
        if (containerOpen() && samePath(containers().workingApplicationPath()) == samePath(vapPath))
            closeContainer();
        return false;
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
    SettingsRecord::current().load(vapPath);
    return true;
}

bool ApplicationStore::writeHeaders(const QString& vapPath, bool withSettings)
{
    const Status head
        = HeaderFile::write(vapPath, HeaderFile::applicationMagic(), m_config.toBytes());
    if (!head.ok()) {
        Prompter::current().fileError(uiCaption(head.error().code), head.error().text);
        return false;
    }
    if (m_hooks.afterHeaderSaved)
        m_hooks.afterHeaderSaved(vapPath);
    if (withSettings)
        SettingsRecord::current().save(vapPath);
    const QString textPath = FileOperations::withExtension(vapPath, QStringLiteral(".V00"));
    const Status body = HeaderFile::write(textPath, HeaderFile::textMagic(), m_text);
    if (!body.ok()) {
        Prompter::current().fileError(uiCaption(body.error().code), body.error().text);
        return false;
    }
    return true;
}

bool ApplicationStore::save(bool close)
{
    if (currentPath().isEmpty())
        return true;
    if (!writeHeaders(currentPath(), true))
        return false;
    if (close)
        CurrentApplication::clear();
    return true;
}

bool ApplicationStore::closeContainer()
{
    if (!containerOpen())
        return true;
    ContainerArchive& vcc = containers();
    const QString working = vcc.workingApplicationPath();
    if (!vcc.close()) {
        showContainerError();
        return false;
    }
    if (samePath(working) == samePath(currentPath()))
        CurrentApplication::clear();
    return true;
}

void ApplicationStore::discardContainer()
{
    if (!containerOpen())
        return;
    if (samePath(containers().workingApplicationPath()) == samePath(currentPath()))
        CurrentApplication::clear();
    containers().discard();
}

bool ApplicationStore::closeApplication()
{
    if (!save(true))
        return false;
    return closeContainer();
}

void ApplicationStore::loadTemplate()
{
    const QString vap = ProgramPaths::withExtension(QStringLiteral(".VAP"));
    const QString text = ProgramPaths::withExtension(QStringLiteral(".V00"));
    if (QFileInfo::exists(vap) && QFileInfo::exists(text) && loadHeaders(vap))
        return;
    m_config = ApplicationConfig::defaultRecord();
    m_text = QByteArray(HeaderFile::TextSize, '\0');
}

bool ApplicationStore::saveAsDefault()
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

bool ApplicationStore::createApplication(const QString& vapPath)
{
    CurrentApplication::setPath(samePath(vapPath));
    bool built = save(false);
    if (built) {
        const Status checked = checkFileSet(CheckMode::Create);
        if (!checked.ok() && checked.error().kind != ErrorKind::Other)
            showFileError(Prompter::current(), checked.error());
        built = checked.ok();
    }
    if (!built) {
        ApplicationFileSet::deleteSet(FileOperations::basePath(currentPath()));
        CurrentApplication::clear();
        return false;
    }
    QFile::remove(UpdateFile::pathFor(currentPath()));
    const QString loose = currentPath();
    CurrentApplication::clear();
    return load(loose);
}

bool ApplicationStore::copyApplication(
    const QString& sourcePath, const QString& targetContainer, bool clearPlu)
{
    if (!QFileInfo(sourcePath).isFile())
        return load(sourcePath); // reports the missing file
    if (!closeApplication())
        return false;
    const QString target = samePath(targetContainer);
    ContainerArchive source;
    QString sourceVap = samePath(sourcePath);
    if (hasExtension(sourcePath, "vcc")) {
        const Status readable = ContainerArchive::inspect(sourceVap);
        if (!readable.ok()) {
            Prompter::current().message(uiCaptionOr(TextId::VccError, "VCC Error"),
                readable.error().text, Prompter::Icon::Error);
            return false;
        }
        source.setLockedChooser([this](const QString& text) {
            return containers().lockedChooser() ? containers().lockedChooser()(text)
                                                : ContainerArchive::LockedChoice::Cancel;
        });
        if (!source.open(sourceVap)) {
            if (!source.lockedRefused())
                Prompter::current().message(uiCaptionOr(TextId::VccError, "VCC Error"),
                    source.status(), Prompter::Icon::Error);
            return false;
        }
        sourceVap = source.workingApplicationPath();
    }
    if (QFileInfo::exists(target))
        QFile::remove(target);
    const QString targetBase = FileOperations::basePath(target);
    const bool copied
        = ApplicationFileSet::copySet(targetBase, FileOperations::basePath(sourceVap), clearPlu);
    const ContainerArchive::Settings settings = source.settings();
    const bool fromContainer = source.isOpen();
    source.discard();
    if (!copied)
        return false;
    if (!load(targetBase + QStringLiteral(".VAP")))
        return false;
    if (fromContainer)
        containers().setSettings(settings);
    if (clearPlu) {
        const FileChecker& checker = fileChecker();
        const Status cleared = checker
            ? checker(currentPath(), RegisterFileId::Plu, CheckMode::Create)
            : Status::success();
        if (!cleared.ok()) {
            showFileError(Prompter::current(), cleared.error());
            return false;
        }
    }
    return true;
}

bool ApplicationStore::restoreContainerBackup(const QString& containerPath)
{
    const QString backup = FileOperations::withExtension(containerPath, QStringLiteral(".backup"));
    const QString stamp = containers().readTimeStamp(backup);
    QString question = uiText(TextId::RestoreTheConfiguration);
    if (stamp != QLatin1String("no timestamp"))
        question += QStringLiteral("\nTimeID: ") + stamp;
    if (!Prompter::current().askYesNo(uiCaption(TextId::RestoreBackup), question)
        || !QFileInfo::exists(backup))
        return false;
    if (containerOpen()) {
        save(true);
        if (!closeContainer())
            return false;
    }
    if (!FileOperations::copyFile(backup, containerPath)) {
        Prompter::current().fileError(uiCaption(TextId::FileCreateError), containerPath);
        return false;
    }
    QFile::remove(ContainerArchive::lockPath(containerPath));
    return load(containerPath);
}

bool ApplicationStore::restoreLooseBackup(const QString& vapPath)
{
    if (!Prompter::current().askYesNo(
            uiCaption(TextId::RestoreBackup), uiText(TextId::RestoreTheConfiguration)))
        return false;
    const QFileInfo info(vapPath);
    const QString folder = info.absolutePath();
    const QString base = QFileInfo(FileOperations::basePath(vapPath)).fileName();
    const QFileInfoList copies
        = QDir(folder + QStringLiteral("/~tmp")).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& copy : copies) {
        if (copy.fileName().startsWith(base, Qt::CaseInsensitive))
            FileOperations::copyFile(
                copy.absoluteFilePath(), folder + QLatin1Char('/') + copy.fileName());
    }
    Prompter::current().message(
        uiCaption(TextId::RestoreBackup), uiText(TextId::RestoreBackupFinished));
    return true;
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
