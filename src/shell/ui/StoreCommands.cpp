/*
 * Binds the application store to the main window's shell and registers the store commands of the
 * main menu. install fills any missing file dialog with a Qt dialog and creates one shared Context
 * holding the window, the store, the dialogs and the last container folder; every lambda
 * registered here captures that Context. It also runs CoreSetup on the store, gives the container
 * archive its locked-file and save-as choosers, and sets the session hooks for loading, saving and
 * closing containers. Commands that change what is open end with Context::refresh, which updates
 * the container name in the shell state, the Restore Backup item and the menus.
 */
#include "shell/ui/StoreCommands.h"

#include "base/AppContext.h"
#include "base/ApplicationPath.h"
#include "base/Errors.h"
#include "base/ProgramPreferences.h"
#include "base/Prompter.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "files/RecordContext.h"
#include "files/RegisterByteOrder.h"
#include "files/RegisterFileChecker.h"
#include "keyboard/DefaultKeyboardPackage.h"
#include "options/ui/GeneralOptionsDialog.h"
#include "shell/ApplicationSession.h"
#include "shell/CoreSetup.h"
#include "shell/MainCommands.h"
#include "shell/ShellContext.h"
#include "shell/ShellState.h"
#include "shell/ui/MainWindow.h"
#include "store/ApplicationFileSet.h"
#include "store/ApplicationStore.h"
#include "store/ContainerArchive.h"
#include "store/FileOperations.h"
#include "store/RomImage.h"
#include "store/RomImageVariants.h"
#include "store/StoreAnalysis.h"
#include "store/UpdateFile.h"
#include "store/ui/ApplicationConfigDialog.h"
#include "store/ui/DefaultApplicationDialog.h"
#include "store/ui/LockedContainerDialog.h"
#include "store/ui/RomImageMessages.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>

using namespace tillwise::base;
using namespace tillwise::store;
using namespace tillwise::files;
using namespace tillwise::options;
using namespace tillwise::keyboard;

namespace tillwise::shell {

namespace {
// The caption, with an English fallback, serves as both the dialog title and the filter label in
// chooseContainer.
QString containerTitle()
{
    return uiCaptionOr(TextId::VarentaConfigContainer, "Varenta Config Container");
}

// Keeps only the translated text before its first "(" and appends fixed patterns, so lower- and
// upper-case .vap and .vcc files are listed whatever the translation names. For example, "Files
// (*.x)" becomes "Files (*.vap *.vcc *.VAP *.VCC)".
QString applicationFilter()
{
    const QString label
        = uiText(TextId::ApplicationFileFilter).section(QLatin1Char('('), 0, 0).trimmed();
    return label + QStringLiteral(" (*.vap *.vcc *.VAP *.VCC)");
}

// lastContainerFolder is set by the load hook each time a container opens. Create Filez then
// prefers it as its output folder.
struct Context {
    MainWindow* window;
    ApplicationStore* store;
    StoreCommands::Dialogs dialogs;
    QString lastContainerFolder;

    ShellContext& shell() { return window->shell(); }
    AppContext& app() { return store->context(); }
    Prompter& prompter() { return app().prompter(); }

    // Calls dialogs.openFile without a check, because install has filled it before the Context is
    // built.
    QString openFile(const QString& title, const QString& filter) const
    {
        return dialogs.openFile(title, filter);
    }

    // Restore Backup is enabled only when an open container has a sibling file with the .backup
    // extension. The container name is set before applicationChanged is emitted, so listeners read
    // the new name.
    void refresh()
    {
        shell().state().containerName
            = store->containerOpen() ? store->containers().containerPath() : QString();
        const bool backup = store->containerOpen()
            && QFileInfo::exists(FileOperations::withExtension(
                store->containers().containerPath(), QStringLiteral(".backup")));
        window->setMenuItemEnabled(QStringLiteral("M_restoreBackup_1316"), backup);
        Q_EMIT window->applicationChanged();
        window->mainMenuRefresh();
        window->update();
    }

    // Saves with true first, then closes an open container. Each failure is shown but does not
    // stop the next step.
    void closeCurrent()
    {
        showIfFailed(prompter(), store->save(true));
        if (store->containerOpen())
            showIfFailed(prompter(), store->closeContainer());
    }

    // The callbacks capture this. They are only valid while the Context lives, which is as long as
    // the registered commands hold it.
    ApplicationConfigDialog::Services configServices()
    {
        ApplicationConfigDialog::Services services;
        services.serviceMode = shell().state().serviceMode;
        services.standardKeyLayout = [this] {
            // The package lies beside the program; the result is not reported.
            DefaultKeyboardPackage::write(store->path(), store->config(),
                DefaultKeyboardPackage::packagePathFor(QCoreApplication::applicationFilePath()));
        };
        services.generalOptions = [this] {
            GeneralOptionsDialog dialog(app(), store->config(), window);
            dialog.exec();
        };
        services.chooseApplicationFile = [this] {
            return openFile(uiCaption(TextId::LoadConfiguration), applicationFilter());
        };
        // Proposes the application's base name. A result without a suffix gets .vrc, so "shop"
        // becomes "shop.vrc"; an empty result stays empty.
        services.chooseRomFile = [this] {
            QString path = dialogs.saveFile(uiCaption(TextId::CreateRomConfig),
                QFileInfo(store->path()).completeBaseName(),
                uiText(TextId::RomConfigFileFilter) + QStringLiteral(";;*.vrc"));
            if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
                path += QStringLiteral(".vrc");
            return path;
        };
        return services;
    }
};

// The order matters. The current application is saved, closed and the view refreshed before the
// template is loaded and the path cleared, so the dialog edits a fresh configuration with no file.
// Cancelling the dialog or the container choice leaves that template loaded without a path.
void commandNew(Context& c)
{
    c.window->crInfoPanel()->hide();
    c.closeCurrent();
    c.refresh();
    c.store->loadTemplate();
    c.store->clearPath();
    ApplicationConfigDialog form(*c.store, c.configServices(), c.window);
    if (form.exec() != QDialog::Accepted)
        return;
    const QString target
        = StoreCommands::chooseContainer(c.dialogs, uiText(TextId::DefaultApplicationFile));
    if (target.isEmpty())
        return;
    // An existing target is overwritten only on Yes, with No as the default. The old file and its
    // lock file are removed before the application is created at the target's .VAP path.
    if (QFileInfo::exists(target)) {
        if (!c.prompter().askYesNo(uiCaption(TextId::FileError),
                uiText(TextId::FileExistsOverwrite), Prompter::Answer::No))
            return;
        QFile::remove(target);
        QFile::remove(ContainerArchive::lockPath(target));
    }
    showIfFailed(c.prompter(),
        c.store->createApplication(FileOperations::withExtension(target, QStringLiteral(".VAP"))));
    c.refresh();
}

// The PLU file is cleared only on an explicit Yes, with No as the default. After copying, an open
// application is closed again unless passwordCheck(1) passes.
void commandCopy(Context& c)
{
    c.window->crInfoPanel()->hide();
    const QString source = c.openFile(uiCaption(TextId::OpenApplication), applicationFilter());
    if (source.isEmpty())
        return;
    const QString target
        = StoreCommands::chooseContainer(c.dialogs, uiText(TextId::DefaultApplicationFile));
    if (target.isEmpty())
        return;
    const bool clearPlu = c.prompter().askYesNo(
        uiCaption(TextId::Copy), uiText(TextId::ClearPluFile), Prompter::Answer::No);
    showIfFailed(c.prompter(), c.store->copyApplication(source, target, clearPlu));
    if (c.store->isOpen() && !c.window->passwordCheck(1))
        showIfFailed(c.prompter(), c.store->closeApplication());
    c.refresh();
}

// The result of deleteApplication is not checked, and refresh runs either way.
void commandDeleteApplication(Context& c)
{
    c.window->crInfoPanel()->hide();
    const QString path = c.openFile(uiCaption(TextId::Application), applicationFilter());
    if (path.isEmpty())
        return;
    c.store->deleteApplication(path);
    c.refresh();
}

// Works only for a loose application; nothing happens when a container is open or no application
// is open. It packs into the container only after its own save succeeded.
void commandSaveAsVcc(Context& c)
{
    if (c.store->containerOpen() || !c.store->isOpen())
        return;
    const QString target
        = StoreCommands::chooseContainer(c.dialogs, QFileInfo(c.store->path()).completeBaseName());
    if (target.isEmpty())
        return;
    if (!showIfFailed(c.prompter(), c.store->save(false)))
        return;
    if (!c.store->containers().pack(target, c.store->path()).ok())
        c.prompter().message(
            uiCaption(TextId::VccError), uiText(TextId::ContainerNotSaved), Prompter::Icon::Error);
}

// With an open container that has a handler, the container backup is restored. Otherwise an open
// loose application restores its loose backup, and the finished message appears only on success.
// With neither, only refresh runs.
void commandRestoreBackup(Context& c)
{
    Prompter& prompter = c.prompter();
    const QString caption = uiCaption(TextId::RestoreBackup);
    if (c.store->hasContainerHandler() && c.store->containerOpen()) {
        const QString container = c.store->containers().containerPath();
        if (prompter.askYesNo(caption, c.store->containerBackupQuestion(container)))
            showIfFailed(c.prompter(), c.store->restoreContainerBackup(container));
    } else if (c.store->isOpen()) {
        if (prompter.askYesNo(caption, uiText(TextId::RestoreTheConfiguration))
            && showIfFailed(prompter, c.store->restoreLooseBackup(c.store->path())))
            prompter.message(caption, uiText(TextId::RestoreBackupFinished));
    }
    c.refresh();
}

// Only an accepted dialog with an application open changes anything. The dialog's store-management
// toggle goes into the shell state, where TransferCommands' runWith hands it to each JobRunner.
// The file set is checked only if saving succeeded.
void commandConfig(Context& c)
{
    ApplicationConfigDialog form(*c.store, c.configServices(), c.window);
    if (form.exec() == QDialog::Accepted && c.store->isOpen()) {
        c.shell().state().configurationResult = form.storeManagementToggled();
        if (showIfFailed(c.prompter(), c.store->save(false)))
            showIfFailed(c.prompter(), c.store->checkFileSet(ApplicationStore::CheckMode::Check));
    }
    c.refresh();
}

// Opens the chosen file through the main window and stops if no application ends up open. The ROM
// images go to lastContainerFolder when a container was loaded before. Otherwise they go to the
// open container's folder or to the picked file's folder.
void commandCreateFilez(Context& c)
{
    const QString path = c.openFile(uiCaption(TextId::OpenApplication), applicationFilter());
    if (path.isEmpty())
        return;
    c.window->openApplication(path);
    if (!c.store->isOpen())
        return;
    const QString picked
        = c.store->containerOpen() ? c.store->containers().containerPath() : c.store->path();
    const QString folder = c.store->containerOpen() ? QFileInfo(picked).absolutePath()
                                                    : QFileInfo(path).absolutePath();
    showRomImageResult(c.prompter(),
        RomImageVariants::run(*c.store,
            QFileInfo(c.lastContainerFolder.isEmpty() ? folder : c.lastContainerFolder)
                .absoluteFilePath()));
    c.refresh();
}
} // namespace

// Proposes the base path of proposed. Any suffix other than "vcc", compared without case, goes
// through FileOperations::withExtension with ".vcc", so "a.VCC" is kept as is. The result is
// absolute, or empty on Cancel.
QString StoreCommands::chooseContainer(const Dialogs& dialogs, const QString& proposed)
{
    const QString title = containerTitle();
    QString path = dialogs.saveFile(
        title, FileOperations::basePath(proposed), title + QStringLiteral(" (*.vcc)"));
    if (path.isEmpty())
        return {};
    if (QFileInfo(path).suffix().compare(QLatin1String("vcc"), Qt::CaseInsensitive) != 0)
        path = FileOperations::withExtension(path, QStringLiteral(".vcc"));
    return QFileInfo(path).absoluteFilePath();
}

void StoreCommands::install(MainWindow& window, Dialogs dialogs)
{
    ApplicationStore& store = window.shell().store();
    AppContext& app = store.context();
    // The default dialogs capture the window by reference. Opening starts in dialogStart(), and
    // saving starts in dialogStart(proposed).
    if (!dialogs.openFile) {
        dialogs.openFile = [&window](const QString& title, const QString& filter) {
            return QFileDialog::getOpenFileName(&window, title, window.dialogStart(), filter);
        };
    }
    if (!dialogs.saveFile) {
        dialogs.saveFile
            = [&window](const QString& title, const QString& proposed, const QString& filter) {
                  return QFileDialog::getSaveFileName(
                      &window, title, window.dialogStart(proposed), filter);
              };
    }
    // This one Context is shared by every lambda below, including the archive's save-as chooser
    // and the session hooks. lastContainerFolder starts empty.
    auto context = std::make_shared<Context>(Context { &window, &store, dialogs, {} });
    CoreSetup::install(store);
    store.containers().setLockedChooser(LockedContainerDialog::chooser(app, &window));
    store.containers().setSaveAsChooser(
        [context] { return chooseContainer(context->dialogs, QString()); });

    ShellState& state = window.shell().state();
    ApplicationSession::Hooks& hooks = window.shell().session().hooks();
    // The container name is set from the store's state even when loading failed. The status goes
    // back to the session unchanged.
    hooks.load = [context, &state](const QString& path) {
        ApplicationStore& s = *context->store;
        const Status loaded = s.load(path);
        if (s.containerOpen())
            context->lastContainerFolder = QFileInfo(s.containers().containerPath()).absolutePath();
        state.containerName = s.containerOpen() ? s.containers().containerPath() : QString();
        return loaded;
    };
    hooks.saveAndClose
        = [context] { showIfFailed(context->prompter(), context->store->save(true)); };
    hooks.containerOpen = [context] { return context->store->containerOpen(); };
    // The container name is cleared even when closing reports a failure.
    hooks.closeContainer = [context, &state] {
        showIfFailed(context->prompter(), context->store->closeContainer());
        state.containerName.clear();
    };
    // The state receives the address of the store's configuration. The transfer commands later
    // read it back through shell().state().configuration().
    state.attachConfiguration(&store.config());

    MainCommands& commands = window.shell().commands();
    commands.set(QStringLiteral("M_new_2"), [context] { commandNew(*context); });
    commands.set(QStringLiteral("M_copy_3"), [context] { commandCopy(*context); });
    commands.set(
        QStringLiteral("M_application_23"), [context] { commandDeleteApplication(*context); });
    // When UpdateFile::deleteFromMenu returns false, the empty-update message is shown for the
    // current application path.
    commands.set(QStringLiteral("M_updates_24"), [context] {
        const QString application = context->store->path();
        if (!UpdateFile::deleteFromMenu(application))
            UpdateFile::showEmpty(context->prompter(), application);
    });
    // The dialog's chooser proposes the stored default application. The main menu is refreshed
    // after the dialog closes, whatever its result.
    commands.set(QStringLiteral("M_defaultloading"), [context] {
        DefaultApplicationDialog dialog(
            context->app(),
            [context] {
                return chooseContainer(
                    context->dialogs, context->app().preferences().defaultApplication);
            },
            context->window);
        dialog.exec();
        context->window->mainMenuRefresh();
    });
    commands.set(QStringLiteral("SaveasVCC"), [context] { commandSaveAsVcc(*context); });
    commands.set(
        QStringLiteral("M_restoreBackup_1316"), [context] { commandRestoreBackup(*context); });
    commands.set(QStringLiteral("M_config_9"), [context] { commandConfig(*context); });
    // Needs an open application. Errors are shown; success shows nothing from here.
    commands.set(QStringLiteral("M_AnalyzeProgram"), [context] {
        if (!context->store->isOpen())
            return;
        const Status analyzed
            = StoreAnalysis::analyzeProgram(context->store->config(), context->store->path());
        if (!analyzed.ok())
            showError(context->prompter(), analyzed.error());
    });
    // Works on any chosen backup file, whether or not an application is open.
    commands.set(QStringLiteral("M_AnalyzeBackup"), [context] {
        const QString path = context->openFile(uiCaption(TextId::MemoryBackup),
            uiText(TextId::BackupFileFilter) + QStringLiteral(";;*.vbu"));
        if (path.isEmpty())
            return;
        const Status analyzed = StoreAnalysis::analyzeBackup(path);
        if (!analyzed.ok())
            showError(context->prompter(), analyzed.error());
    });
    commands.set(QStringLiteral("M_CreateFilez"), [context] { commandCreateFilez(*context); });
}

} // namespace tillwise::shell
