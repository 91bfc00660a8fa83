/*
 * Registers the register-transfer commands of the main menu and offers static entry points that
 * other command sets use, such as runFromRegister. All state lives in one Context, a QObject child
 * of the main window named "TransferCommands", which contextOf finds again later. A command
 * usually builds a TransferPreamble from Context callbacks: interface dialog, IP setup, password,
 * register choice, dial gate and register information. Only after that does it run a job through
 * runWith, which creates a GuiJobHost and a JobRunner over the window's lasting LinkConnection.
 * Commands that change the store end with refresh, so the shell state and menus follow the store.
 */
#include "shell/ui/TransferCommands.h"

#include "base/AppContext.h"
#include "base/ApplicationPath.h"
#include "base/AuditLog.h"
#include "base/Errors.h"
#include "base/ProgramPaths.h"
#include "base/ProgramPreferences.h"
#include "base/Prompter.h"
#include "base/SettingsRecord.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "comms/JobRunner.h"
#include "comms/LinkConnection.h"
#include "comms/RegisterInformation.h"
#include "comms/ui/GuiJobHost.h"
#include "comms/ui/IpConfiguration.h"
#include "comms/ui/RegisterChoiceDialog.h"
#include "shell/MainCommands.h"
#include "shell/ShellContext.h"
#include "shell/ShellState.h"
#include "shell/ui/CrInfoPanel.h"
#include "shell/ui/MainWindow.h"
#include "store/ApplicationStore.h"
#include "store/ConfigurationCalculator.h"
#include "store/ContainerArchive.h"
#include "store/FileOperations.h"
#include "store/MemoryBackupFile.h"
#include "store/RegisterLoadTarget.h"
#include "store/UpdateFile.h"
#include "store/ui/ContainerOverwriteDialog.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QPointer>

using namespace tillwise::base;
using namespace tillwise::store;
using namespace tillwise::comms;

namespace tillwise::shell {

namespace {

// Passes the text id straight to uiCaption and returns that caption unchanged. Callers use it for
// message and dialog titles.
QString withoutAmpersand(int id)
{
    return uiCaption(id);
}

/// The transfer commands of one main window, a child of it: the window's link, the last
/// register information read and what the commands ask the user.
class Context final : public QObject {
public:
    // Parented to the window, so Qt deletes it with the window. The object name set below is what
    // contextOf searches for.
    Context(MainWindow& mainWindow, TransferCommands::Services commandServices)
        : QObject(&mainWindow)
        , window(&mainWindow)
        , shell(mainWindow.shell())
        , store(&shell.store())
        , services(std::move(commandServices))
    {
        setObjectName(QStringLiteral("TransferCommands"));
    }

    MainWindow* window;
    ShellContext& shell;
    ApplicationStore* store;
    TransferCommands::Services services;
    // An optional gate consulted by showInfo. When it rejects the information read, showInfo shows
    // nothing and returns false.
    TransferCommands::MandatoryUpdateOffer updateOffer;
    /// One link for the window's life: a modem connection stays up between jobs.
    LinkConnection connection;
    // info is overwritten by every RegisterInfo job. infoResult holds the status of the last
    // readInfo step, and readInformation resets it before refreshing.
    RegisterInformation info;
    Status infoResult;

    base::AppContext& app() { return shell.appContext(); }
    Prompter& prompter() { return app().prompter(); }

    /// The open application's configuration for the register choice; none when no
    /// application is open.
    const ApplicationConfig* openConfiguration()
    {
        // The register choice gets the state's configuration only while an application is open,
        // and nullptr otherwise.
        return store->isOpen() ? &shell.state().configuration() : nullptr;
    }

    CrInfoPanel panel() const { return CrInfoPanel(window->crInfoPanel()); }

    void hidePanel() { panel().hideInfo(); }

    /// Runs one job under the progress window: a success, or the job's error (whose
    /// message the job has shown).
    Status runJob(JobKind kind, bool silent = false, const QString& path = QString(),
        int* keyboardKind = nullptr)
    {
        // Only a RegisterInfo job updates info. keyboardKind, when given, receives the runner's
        // received keyboard kind whatever the job's status.
        return runWith([&](JobRunner& runner) {
            runner.setSilent(silent);
            runner.setApplicationPath(path);
            const Status result = runner.runJob(kind);
            if (kind == JobKind::RegisterInfo)
                info = runner.lastOutcome().information;
            if (keyboardKind)
                *keyboardKind = runner.receivedKeyboardKind();
            return result;
        });
    }

    /// Runs `work` with a runner whose jobs show the progress window.
    Status runWith(const std::function<Status(JobRunner&)>& work)
    {
        // The host and runner exist only for this call, while the connection outlives them. After
        // work, a failed settings save is shown, the modem state is copied into the shell state
        // and the window repaints, whatever work returned.
        GuiJobHost host(app(), window);
        JobRunner runner(host, connection, *store);
        runner.setStoreManagementChanged(shell.state().configurationResult);
        const Status result = work(runner);
        showIfFailed(prompter(), runner.settingsSaved());
        shell.state().dialConnected = connection.modemConnected();
        window->update();
        return result;
    }

    // The hang-up callback handed to TransferPreamble runs a HangUp job and drops its status.
    bool dialGate(bool prompt)
    {
        return TransferPreamble::dialGate(
            shell, prompt, window, [this] { (void)runJob(JobKind::HangUp); }, services.askNumber);
    }

    // The Update CR item is shown only when all four hold: ProgramPaths::file("fwload32") exists,
    // the register reports an update, the action exists, and its text is not "Disable". The panel
    // gets the same offered flag.
    bool showInfo(const RegisterInformation& read)
    {
        if (updateOffer && !updateOffer(read))
            return false;
        QAction* update = window->menuItem(QStringLiteral("UpdateCR_1618"));
        const bool updaterPresent
            = QFileInfo::exists(ProgramPaths::file(QStringLiteral("fwload32")));
        const bool offered = updaterPresent && read.updateAvailable && update
            && update->text() != QLatin1String("Disable");
        window->setMenuItemVisible(QStringLiteral("UpdateCR_1618"), offered);
        panel().showInfo(read.firmwareVersion, read.serialNumber, true, offered);
        window->layoutPanels();
        return true;
    }

    // Fills the panel with a fixed firmware note, and with "not active" in place of the serial
    // number. English text is used wherever the UI text is empty.
    void showTooOld()
    {
        const QString before = uiText(TextId::FirmwareBefore);
        const QString firmware = before.isEmpty() ? QStringLiteral("before xx100820")
                                                  : before + QStringLiteral(" xx100820");
        const QString inactive = uiText(TextId::NotActive);
        panel().showInfo(
            firmware, inactive.isEmpty() ? QStringLiteral("not active") : inactive, false, false);
        window->layoutPanels();
    }

    // Builds a fresh TransferPreamble on every call, and each step calls back into this Context.
    // The injected interfaceDialog and configureIp services win over the built-in ones.
    TransferPreamble preamble()
    {
        TransferPreamble::Steps steps;
        steps.hidePanel = [this] { hidePanel(); };
        steps.interfaceDialog = [this](bool changeMode) {
            return services.interfaceDialog
                ? services.interfaceDialog(changeMode)
                : TransferPreamble::interfaceDialog(*store, changeMode, window);
        };
        steps.configureIp = [this](int mode) {
            return services.configureIp ? services.configureIp(mode)
                                        : configureIp(*store, mode, window);
        };
        steps.passwordCheck = [this](int mode) { return window->passwordCheck(mode); };
        steps.registerChoice = [this](int commandId) {
            return RegisterChoiceDialog::run(*store, commandId, openConfiguration(), window);
        };
        steps.dialGate = [this](bool prompt) { return dialGate(prompt); };
        // Runs a silent RegisterInfo job, then hands back its status and a pointer to info, which
        // that job has just refreshed.
        steps.readInfo = [this] {
            infoResult = runJob(JobKind::RegisterInfo, true);
            return TransferPreamble::InfoRead { infoResult, &info };
        };
        steps.showInfo = [this](const RegisterInformation& read) { return showInfo(read); };
        steps.showTooOld = [this] { showTooOld(); };
        steps.informationBeforeTransfers
            = [this] { return app().preferences().informationBeforeTransfers; };
        return TransferPreamble(std::move(steps));
    }

    QString saveFile(const QString& title, const QString& proposed, const QString& filter)
    {
        if (services.saveFile)
            return services.saveFile(title, proposed, filter);
        return QFileDialog::getSaveFileName(window, title, window->dialogStart(proposed), filter);
    }

    QString openFile(const QString& title, const QString& filter)
    {
        if (services.openFile)
            return services.openFile(title, filter);
        return QFileDialog::getOpenFileName(window, title, window->dialogStart(), filter);
    }

    // The container name is set from the store before applicationChanged is emitted, so listeners
    // see the current container.
    void refresh()
    {
        shell.state().containerName
            = store->containerOpen() ? store->containers().containerPath() : QString();
        Q_EMIT window->applicationChanged();
        window->mainMenuRefresh();
        window->update();
    }
};

/// The filter of the backup file dialogs: text 740 "Varenta Backup File (*.vbu)".
QString backupFilter()
{
    // An empty text falls back to the English filter. ";;*.vbu" adds a second, plain filter entry.
    QString text = uiText(TextId::BackupFileFilter);
    if (text.isEmpty())
        text = QStringLiteral("Varenta Backup File (*.vbu)");
    return text + QStringLiteral(";;*.vbu");
}

// The preamble runs without a beforeDial step, and the job runs only if every preamble step
// passed.
void sendCommand(Context& c, int commandId, JobKind kind, bool changeMode = false)
{
    if (!c.preamble().run({ commandId, changeMode, false, {} }))
        return;
    // The job has shown how it ended.
    (void)c.runJob(kind);
}

void sendChanges(Context& c, JobKind kind)
{
    // Sending changes needs the update file to be ready; otherwise the empty message is shown and
    // nothing is sent. The preamble then runs in change mode under command 20.
    if (!UpdateFile::readyToSend(c.store->path())) {
        UpdateFile::showEmpty(c.prompter(), c.store->path());
        return;
    }
    sendCommand(c, 20, kind, true);
}

// Refused with a warning while VBC is activated in an open application whose dealer id is 0.
// Otherwise it needs OK on the data-loss question, with OK as the default, before the preamble
// runs under command 22.
void installProgram(Context& c)
{
    const ApplicationConfig& config = c.store->config();
    if (c.store->isOpen() && config.configFlag(ApplicationConfig::VbcActivated)
        && config.dealerId() == 0) {
        QString text = uiText(TextId::FirstSetPasswordForVbc);
        if (text.isEmpty())
            text = uiText(TextId::WrongPassword);
        c.prompter().message(
            withoutAmpersand(TextId::InstallProgram), text, Prompter::Icon::Warning);
        return;
    }
    const QString question = QStringLiteral("All report data will delete on the CR.")
        + QStringLiteral("\n\n") + uiText(TextId::AreYouSure);
    if (c.prompter().show({ withoutAmpersand(TextId::InstallProgram), question,
            Prompter::Icon::Warning, Prompter::Buttons::OkCancel, Prompter::Answer::Ok })
        != Prompter::Answer::Ok)
        return;
    if (!c.preamble().run({ 22, false, false, {} }))
        return;
    (void)c.runJob(JobKind::Install);
    // The audit entry is added after the job whatever its result, but only when the preamble
    // passed.
    AuditLog::append(QStringLiteral("Install application!"));
}

/// Backup (kind 6) and restore (kind 7): the file is chosen and its header written or
/// checked between the register choice and the dial gate; the application's records come
/// back afterwards.
void memoryJob(Context& c, JobKind kind)
{
    // Backup uses command id 738 and restore uses 739, the same numbers as in their menu names.
    const bool backup = kind == JobKind::Backup;
    const int commandId = backup ? 738 : 739;
    QString path;
    bool headerRead = false;
    // Runs as the beforeDial step. For a backup, a name without a suffix gets .vbu, so "day"
    // becomes "day.vbu", and the folder must be writable. For a restore, headerRead is set only
    // after the file passes checkRestorable.
    auto chooseFile = [&] {
        if (backup) {
            path = c.saveFile(
                withoutAmpersand(TextId::BackupRegisterMemory), QString(), backupFilter());
            if (path.isEmpty())
                return false;
            if (QFileInfo(path).suffix().isEmpty())
                path += QStringLiteral(".vbu");
            // The job writes the backup beside the file and replaces it only when complete.
            if (!QFileInfo(QFileInfo(path).absolutePath()).isWritable()) {
                showError(c.prompter(), fileError(ErrorKind::FileCreate, path));
                return false;
            }
            return true;
        }
        path = c.openFile(withoutAmpersand(TextId::RestoreRegisterMemory), backupFilter());
        if (path.isEmpty())
            return false;
        // A damaged backup is refused before the register is reached: its memory is
        // cleared first and would get zeros for what the file lacks.
        if (!showIfFailed(c.prompter(), MemoryBackupFile::checkRestorable(path)))
            return false;
        headerRead = true;
        return true;
    };

    // The job reads the register's (or the backup's) records into memory; the open
    // application gets its own back afterwards.
    const ApplicationConfig config = c.store->config();
    // The copies of the configuration and text record taken before the run are written back
    // afterwards. This happens whether the job succeeded, failed or never ran.
    const QByteArray text = c.store->textRecord();
    const bool ready = c.preamble().run({ commandId, false, true, chooseFile });
    // The job receives the chosen file as its application path. A stopped preamble skips the job,
    // leaving done false.
    const bool done = ready && c.runJob(kind, false, path).ok();
    c.store->config() = config;
    c.store->textRecord() = text;
    // A backup is logged only on success. A restore is logged once its file passed the check, even
    // if the job later failed or the preamble stopped.
    if (backup && done)
        AuditLog::append(QStringLiteral("Backup configuration file"));
    if (!backup && headerRead)
        AuditLog::append(QStringLiteral("Resore backup file"));
    c.refresh();
}

// Receives the register's application into a .vcc container that becomes the open application. The
// steps run in order: interface dialog; IP setup (only when that dialog was skipped); register
// choice and password check with the store path cleared; target choice; dial gate without prompt;
// target preparation; the Receive job; the final load.
void loadFromRegister(Context& c)
{
    c.hidePanel();
    if (!c.store->containerOpen())
        c.app().wanPort().giveBackTo(c.app().preferences());
    const auto settings = c.services.interfaceDialog
        ? c.services.interfaceDialog(false)
        : TransferPreamble::interfaceDialog(*c.store, false, c.window);
    if (settings == TransferPreamble::InterfaceResult::Cancelled)
        return;

    // The checks run as if no application were open.
    const QString previous = c.store->path();
    // The path is put back right after the checks, also when one of them fails, so a cancel leaves
    // the open application's path unchanged.
    c.store->clearPath();
    const bool checked = (settings != TransferPreamble::InterfaceResult::Skipped
                             || (c.services.configureIp ? c.services.configureIp(1)
                                                        : configureIp(*c.store, 1, c.window)))
        && RegisterChoiceDialog::run(
            *c.store, RegisterChoiceDialog::LoadFromRegisterId, c.openConfiguration(), c.window)
        && c.window->passwordCheck(0);
    c.store->setPath(previous);
    if (!checked)
        return;

    QString target = c.saveFile(
        uiCaptionOr(TextId::VarentaConfigContainer, "Varenta Config Container"),
        uiText(TextId::DefaultApplicationFile), QStringLiteral("Varenta Config Container (*.vcc)"));
    if (target.isEmpty())
        return;
    // The suffix is compared without case. Making the path absolute ensures that the exists check,
    // the preparation and the final load all use the same path.
    if (QFileInfo(target).suffix().compare(QLatin1String("vcc"), Qt::CaseInsensitive) != 0)
        target = FileOperations::withExtension(target, QStringLiteral(".vcc"));
    target = QFileInfo(target).absoluteFilePath();

    if (!c.dialGate(false))
        return;

    // The received application replaces the open one. An existing target is replaced after
    // a backup, or, when it uses store management and the user says so, kept: it then
    // receives the register's data in place.
    showIfFailed(c.prompter(), c.store->save(true));
    showIfFailed(c.prompter(), c.store->closeContainer());
    // existed is sampled before prepare changes the target. A NewContainer outcome over an
    // existing file enables Restore Backup.
    const bool existed = QFileInfo::exists(target);
    const Result<RegisterLoadTarget::Outcome> prepared = RegisterLoadTarget::prepare(
        *c.store, target, ContainerOverwriteDialog::chooser(c.app(), c.window));
    if (!prepared.ok())
        showError(c.prompter(), prepared.error());
    // A prepare error is shown and then treated like Failed. Both Cancelled and Failed end with a
    // refresh and nothing received.
    const auto outcome = prepared.ok() ? *prepared : RegisterLoadTarget::Outcome::Failed;
    if (outcome == RegisterLoadTarget::Outcome::Cancelled
        || outcome == RegisterLoadTarget::Outcome::Failed) {
        c.refresh();
        return;
    }
    if (existed && outcome == RegisterLoadTarget::Outcome::NewContainer)
        c.window->setMenuItemEnabled(QStringLiteral("M_restoreBackup_1316"), true);
    // A new application is received into a staging container beside the target, which
    // it replaces only once it is complete: the old one stays whole until then.
    ContainerArchive& containers = c.store->containers();
    const bool staged = outcome == RegisterLoadTarget::Outcome::NewContainer;
    if (staged
        && !showIfFailed(c.prompter(), RegisterLoadTarget::createStaging(containers, target))) {
        c.refresh();
        return;
    }
    const bool kept = outcome == RegisterLoadTarget::Outcome::KeptContainer;
    // The job writes into the container's working application path. The four listed extension
    // files of that path are removed before receiving.
    const QString vapPath = containers.workingApplicationPath();
    c.store->setPath(vapPath);
    for (const char* extension : { ".V57", ".V57V2", ".V65", ".V66" })
        QFile::remove(FileOperations::withExtension(vapPath, QString::fromLatin1(extension)));

    int keyboardKind = -1;
    // On failure the working container is discarded, any staging container is dropped and the
    // store is left without a path.
    if (!c.runJob(JobKind::Receive, false, vapPath, &keyboardKind).ok()) {
        containers.discard();
        if (staged)
            RegisterLoadTarget::dropStaging(target);
        c.store->clearPath();
        c.refresh();
        return;
    }
    ApplicationConfig& config = c.store->config();
    // The keyboard type is derived from the received kind, the model family and the current type.
    // The configuration is recomputed only for a non-zero country id or with VBC activated.
    config.setKeyboardType(
        JobRunner::receivedKeyboardType(keyboardKind, config.modelFamily(), config.keyboardType()));
    if (config.countryId() != 0 || config.configFlag(ApplicationConfig::VbcActivated))
        ConfigurationCalculator(config).recompute();
    showIfFailed(c.prompter(), c.store->save(false));
    if (kept)
        RegisterLoadTarget::keepStockCopy(vapPath);
    QFile::remove(UpdateFile::pathFor(vapPath));
    // The staging container replaces the target only when closing succeeded. The target is then
    // loaded regardless, and the info panel is refreshed without the interface question when the
    // preference asks for information before transfers.
    if (showIfFailed(c.prompter(), c.store->closeContainer()) && staged)
        showIfFailed(c.prompter(), RegisterLoadTarget::commitStaging(target));
    showIfFailed(c.prompter(), c.store->load(target));
    c.refresh();
    if (c.app().preferences().informationBeforeTransfers)
        c.preamble().refreshCrInfo(false);
}
// Finds only a direct child with that name. It returns null before install, which makes the static
// entry points do nothing or return false, nullopt or cancelled.
Context* contextOf(MainWindow& window)
{
    return window.findChild<Context*>(
        QStringLiteral("TransferCommands"), Qt::FindDirectChildrenOnly);
}

} // namespace

// Has no effect when install has not run for this window.
void TransferCommands::setMandatoryUpdateOffer(MainWindow& window, MandatoryUpdateOffer offer)
{
    if (Context* context = contextOf(window))
        context->updateOffer = std::move(offer);
}

bool TransferCommands::refreshCrInfo(MainWindow& window, bool askInterface)
{
    Context* context = contextOf(window);
    return context ? context->preamble().refreshCrInfo(askInterface) : false;
}

// infoResult is reset to success first, so only a read made during this refresh can make it fail.
// The stored info is returned only when both the refresh and that read succeeded.
std::optional<RegisterInformation> TransferCommands::readInformation(MainWindow& window)
{
    Context* context = contextOf(window);
    if (!context)
        return std::nullopt;
    context->infoResult = Status::success();
    if (!context->preamble().refreshCrInfo(true) || !context->infoResult.ok())
        return std::nullopt;
    return context->info;
}

void TransferCommands::hidePanel(MainWindow& window)
{
    if (Context* context = contextOf(window))
        context->hidePanel();
}

// The preamble runs beforeDial between the register choice and the dial gate, and only then is
// work run through runWith. The result is cancelled() when there is no Context or when any
// preamble step stopped.
Status TransferCommands::runFromRegister(MainWindow& window, int commandId,
    const std::function<bool()>& beforeDial, const std::function<Status(JobRunner&)>& work)
{
    Context* context = contextOf(window);
    if (!context || !context->preamble().run({ commandId, false, true, beforeDial }))
        return cancelled();
    return context->runWith(work);
}

void TransferCommands::install(MainWindow& window, Services services)
{
    // Deleting a previous Context first leaves the window with at most one child named
    // "TransferCommands" for contextOf to find.
    delete contextOf(window);
    // The window owns the commands' state; its commands go before it does.
    Context* context = new Context(window, std::move(services));

    MainCommands& commands = window.shell().commands();
    commands.set(
        QStringLiteral("M_loadreg_6"), [context] { loadFromRegister(*context); }, &window);
    commands.set(
        QStringLiteral("M_program_21"),
        [context] { sendCommand(*context, 21, JobKind::CompleteProgram); }, &window);
    commands.set(
        QStringLiteral("M_OnlyFiles_1072"),
        [context] { sendCommand(*context, 21, JobKind::OnlyFiles); }, &window);
    commands.set(
        QStringLiteral("M_changes_20"), [context] { sendChanges(*context, JobKind::AllChanges); },
        &window);
    commands.set(
        QStringLiteral("M_FileChanges_1071"),
        [context] { sendChanges(*context, JobKind::FileChanges); }, &window);
    commands.set(
        QStringLiteral("M_install_22"), [context] { installProgram(*context); }, &window);
    commands.set(
        QStringLiteral("M_timedate_45"),
        [context] { sendCommand(*context, 45, JobKind::TimeDate); }, &window);
    commands.set(
        QStringLiteral("M_backup_738"), [context] { memoryJob(*context, JobKind::Backup); },
        &window);
    commands.set(
        QStringLiteral("M_restore_739"), [context] { memoryJob(*context, JobKind::Restore); },
        &window);
    commands.set(
        QStringLiteral("GetCRInfo_1464"), [context] { context->preamble().refreshCrInfo(true); },
        &window);
    // Dial runs its job only when the dial gate, with its prompt, lets it through. Hang Up runs
    // its job directly, without any preamble.
    commands.set(
        QStringLiteral("M_dial_576"),
        [context] {
            if (context->dialGate(true))
                (void)context->runJob(JobKind::Dial);
        },
        &window);
    commands.set(
        QStringLiteral("M_hangup_577"), [context] { (void)context->runJob(JobKind::HangUp); },
        &window);
}

} // namespace tillwise::shell
