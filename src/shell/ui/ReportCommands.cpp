/*
 * Registers five Report-menu commands in the main window's command registry. All five lambdas
 * share one heap-allocated Context that holds the window and the injectable Services. Context
 * looks up the shell, store and app context through the window on every call. When a service is
 * empty it falls back to the Qt file dialogs and the default viewers. Get Report and Store
 * Management run through TransferCommands::runFromRegister, so the transfer commands' Context must
 * already be a child of the window; without it that call returns cancelled and nothing is fetched.
 * A viewer can hand back a changed font name, which is written to the program preferences.
 */
#include "shell/ui/ReportCommands.h"

#include "base/AppContext.h"
#include "base/ApplicationPath.h"
#include "base/Errors.h"
#include "base/ProgramPreferences.h"
#include "base/Prompter.h"
#include "base/SettingsRecord.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "comms/JobRunner.h"
#include "files/RegisterFile.h"
#include "reports/ReportFetch.h"
#include "reports/ReportFiles.h"
#include "reports/StoreManagement.h"
#include "reports/ui/StoreManagementDoneDialog.h"
#include "shell/MainCommands.h"
#include "shell/ShellContext.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/TransferCommands.h"
#include "store/ApplicationStore.h"
#include "store/RegisterFileId.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

using namespace tillwise::base;
using namespace tillwise::comms;
using namespace tillwise::reports;

namespace tillwise::shell {

namespace {

// Every registered lambda holds this through a shared_ptr, so it lives as long as the last command
// that holds it. The window pointer must stay valid for that whole time.
struct Context {
    MainWindow* window = nullptr;
    ReportCommands::Services services;

    ShellContext& shell() { return window->shell(); }
    store::ApplicationStore& store() { return shell().store(); }
    AppContext& app() { return shell().appContext(); }
    Prompter& prompter() { return app().prompter(); }
    int reportFormat() { return app().settings().reportFormat(); }

    // The injected saveFile wins when it is set. The Qt fallback passes DontConfirmOverwrite
    // because getReport asks about overwriting itself, after it has added the extension.
    QString saveFile(const QString& title, const QString& proposed, const QString& filter)
    {
        if (services.saveFile)
            return services.saveFile(title, proposed, filter);
        return QFileDialog::getSaveFileName(
            window, title, proposed, filter, nullptr, QFileDialog::DontConfirmOverwrite);
    }

    // The injected openFile wins when it is set. The Qt fallback starts in the window's
    // dialogStart() folder.
    QString openFile(const QString& title, const QString& filter)
    {
        if (services.openFile)
            return services.openFile(title, filter);
        return QFileDialog::getOpenFileName(window, title, window->dialogStart(), filter);
    }

    // Preferences are written only when the viewer returns a non-empty font that differs from the
    // stored one. Closing the viewer without a change writes nothing.
    void view(const QString& path)
    {
        ProgramPreferences& preferences = app().preferences();
        const QString font
            = ReportViewer::open(store(), path, preferences.fontName, window, services.viewer);
        if (!font.isEmpty() && font != preferences.fontName) {
            preferences.fontName = font;
            preferences.write();
        }
    }
};

// Chooses the report and builds its request bytes. It then lets runFromRegister run the preamble,
// with the file choice before dialling, followed by the fetch. If bytes() fails, the command ends
// here without a message.
void getReport(Context& c)
{
    const std::optional<ReportRequest> request = ReportChoiceDialog::choose(
        c.app(), ReportChoiceDialog::Context::program(c.store()), c.window, c.services.choice);
    if (!request)
        return;
    const Result<QByteArray> bytes = request->bytes();
    if (!bytes.ok())
        return;
    const ReportFiles::Format format = ReportFiles::format(c.reportFormat());
    // The proposed name is a free name in the store's report folder, built from the kind letter,
    // the report number and the format.
    const QString proposed = ReportFiles::freeName(
        ReportFetch::folder(c.store()), request->kindLetter(), request->number, format);

    QString path;
    // Runs as the preamble's beforeDial step, so Cancel or a declined overwrite stops before the
    // register is dialled. A name without a suffix gets the format's extension. For example, "z1"
    // becomes "z1" plus ReportFiles::extension(format), and the existence check is made on that
    // final name.
    auto chooseFile = [&] {
        path = c.saveFile(
            uiCaption(TextId::GetReport), proposed, ReportCommands::filter(c.reportFormat()));
        if (path.isEmpty())
            return false;
        if (QFileInfo(path).suffix().isEmpty())
            path += ReportFiles::extension(format);
        return !QFileInfo::exists(path)
            || c.prompter().askYesNo(uiCaption(TextId::GetReport),
                uiTextOr(TextId::FileExistsOverwrite, "File Exists Overwrite?"));
    };
    // Set only when ReportFetch::run succeeded. A cancelled preamble or a failed fetch leaves it
    // false, which skips the preference write below.
    bool fetched = false;
    const Status result = TransferCommands::runFromRegister(
        *c.window, TextId::GetReport, chooseFile, [&](JobRunner& runner) -> Status {
            const Result<ReportFetch::Outcome> outcome
                = ReportFetch::run(runner, *bytes, path, format);
            if (!outcome.ok()) {
                showError(c.prompter(), outcome.error());
                return outcome.error();
            }
            fetched = true;
            return outcome->job;
        });
    if (!fetched)
        return;
    // The consolidate choice is stored only after a successful fetch. The report is opened only
    // when the job status the fetch returned through runWith is ok.
    ProgramPreferences& preferences = c.app().preferences();
    preferences.consolidate = request->consolidate;
    preferences.write();
    if (result.ok())
        c.view(path);
}

void viewReport(Context& c)
{
    const QString path
        = c.openFile(uiCaption(TextId::ViewReport), ReportCommands::filter(c.reportFormat()));
    if (!path.isEmpty())
        c.view(path);
}

// ReportFiles::filesToDelete gives every file to remove for the chosen path and format. Missing
// files are skipped, and each failed removal is reported on its own, so one failure does not stop
// the rest.
void deleteReport(Context& c)
{
    const QString path
        = c.openFile(uiCaption(TextId::DeleteReport), ReportCommands::filter(c.reportFormat()));
    if (path.isEmpty())
        return;
    for (const QString& file :
        ReportFiles::filesToDelete(path, ReportFiles::format(c.reportFormat()))) {
        if (QFileInfo::exists(file) && !QFile::remove(file))
            showError(c.prompter(), fileError(ErrorKind::FileWrite, file));
    }
}

// Needs an open application and its PLU register file beside it before any transfer starts. Each
// missing precondition gets its own message and ends the command.
void storeManagement(Context& c)
{
    const QString caption = uiCaptionOr(TextId::StoreManagement, "Store Management");
    store::ApplicationStore& store = c.store();
    if (!store.isOpen()) {
        // The translated caption is used only when both texts exist. A half-translated table
        // therefore shows the English caption "No Store Function Possible".
        const bool translated = !uiText(TextId::StoreManagement).isEmpty()
            && !uiText(TextId::FirstLoadApplication).isEmpty();
        c.prompter().message(translated ? caption : QStringLiteral("No Store Function Possible"),
            uiTextOr(TextId::FirstLoadApplication, "First must load a Tillwise-File"));
        return;
    }
    const QString vapPath = store.path();
    if (!QFileInfo::exists(files::RegisterFile::pathFor(vapPath, store::RegisterFileId::Plu))) {
        const bool translated = !uiText(TextId::NoPluFileFound).isEmpty();
        c.prompter().message(translated ? caption : QStringLiteral("No Store Function Possible"),
            translated
                ? uiText(TextId::NoPluFileFound)
                : QStringLiteral("The PLU-File can\u00b4t find in the application directory"));
        return;
    }
    SettingsRecord& settings = c.app().settings();
    // No beforeDial step is given, so nothing is chosen between the register choice and the dial
    // gate. A failed outcome is shown here and returned as the status.
    const Status result = TransferCommands::runFromRegister(
        *c.window, TextId::StoreManagement, {}, [&](JobRunner& runner) -> Status {
            // The store report comes from register 1.
            settings.setRegisterNumber(1);
            const Result<StoreManagement::Outcome> outcome = StoreManagement::run(runner, vapPath,
                store.config(), settings.hasFlag(SettingsRecord::SeveralRegisters));
            if (!outcome.ok()) {
                showError(c.prompter(), outcome.error());
                return outcome.error();
            }
            return outcome->job;
        });
    if (!result.ok())
        return;
    // An injected storeManagementDone replaces the modal dialog. Only the OpenPluFile answer leads
    // further: it runs the command registered as M_plu_103 through the same registry.
    const int answer = c.services.storeManagementDone
        ? c.services.storeManagementDone()
        : StoreManagementDoneDialog(c.app(), c.window).exec();
    if (answer == StoreManagementDoneDialog::OpenPluFile)
        c.shell().commands().run(QStringLiteral("M_plu_103"));
}

// Uses stockFilter, so both .csv and .vrb are offered when both forms are written. The text kind
// is passed as Unknown, and a font change is stored the same way as in Context::view.
void viewStoreReport(Context& c)
{
    const QString path
        = c.openFile(uiCaption(TextId::ViewReport), ReportCommands::stockFilter(c.reportFormat()));
    if (path.isEmpty())
        return;
    ProgramPreferences& preferences = c.app().preferences();
    const QString font = StockReportViewer::open(c.app(), path, StockReportText::Unknown,
        preferences.fontName, c.window, c.services.stockViewer);
    if (!font.isEmpty() && font != preferences.fontName) {
        preferences.fontName = font;
        preferences.write();
    }
}

} // namespace

QString ReportCommands::stockFilter(int format)
{
    const QString report = uiCaptionOr(TextId::Report, "Report");
    switch (ReportFiles::format(format)) {
    case ReportFiles::Binary:
        return report + QStringLiteral(" (*.vrb)");
    case ReportFiles::Both:
        return report + QStringLiteral(" (*.csv *.vrb)");
    case ReportFiles::Text:
        break;
    }
    return report + QStringLiteral(" (*.csv)");
}

// Builds the Report caption, then " (*", the format's single extension and ")". Unlike
// stockFilter, it never lists two extensions.
QString ReportCommands::filter(int format)
{
    const QString extension = ReportFiles::extension(ReportFiles::format(format));
    return uiCaptionOr(TextId::Report, "Report") + QStringLiteral(" (*") + extension
        + QStringLiteral(")");
}

// Each install makes a new Context. All five lambdas capture that same Context, so the Services
// passed here serve every report command of this window.
void ReportCommands::install(MainWindow& window, Services services)
{
    auto context = std::make_shared<Context>();
    context->window = &window;
    context->services = std::move(services);
    MainCommands& commands = window.shell().commands();
    commands.set(
        QStringLiteral("M_getrepo_40"), [context] { getReport(*context); }, &window);
    commands.set(
        QStringLiteral("M_viewrepo_41"), [context] { viewReport(*context); }, &window);
    commands.set(
        QStringLiteral("M_delrepo_42"), [context] { deleteReport(*context); }, &window);
    commands.set(
        QStringLiteral("M_stomng_1249"), [context] { storeManagement(*context); }, &window);
    commands.set(
        QStringLiteral("M_viewSR_1264"), [context] { viewStoreReport(*context); }, &window);
}

} // namespace tillwise::shell
