/*
 * Sets up the Help menu: help contents, What's new and support mail, and it installs the
 * program-wide help handler. install holds the single help viewer in a shared QPointer slot that
 * the help handler fills; the slot is cleared and the viewer deleted when the window is destroyed.
 * sendMail runs the support dialog, prefilled with the open application's container and the
 * register data shown in the main window's panel. readRegister is the dialog's "load from
 * register" service. It closes the open application, runs a silent register read, reports each
 * item's result to the dialog, packs the files as the attachment, and reopens the remembered
 * application.
 */
#include "shell/ui/HelpCommands.h"

#include "base/AppContext.h"
#include "base/ApplicationPath.h"
#include "base/Prompter.h"
#include "comms/JobRunner.h"
#include "extras/SupportMail.h"
#include "extras/SupportRead.h"
#include "extras/ui/HelpViewer.h"
#include "extras/ui/SupportMailDialog.h"
#include "extras/ui/WhatsNewDialog.h"
#include "shell/ApplicationSession.h"
#include "shell/MainCommands.h"
#include "shell/ShellContext.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/TransferCommands.h"
#include "store/ApplicationStore.h"
#include "store/ContainerArchive.h"
#include "store/FileOperations.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>

using namespace tillwise::base;
using namespace tillwise::comms;
using namespace tillwise::extras;
using namespace tillwise::store;

namespace tillwise::shell {

namespace {

// The open application's container: the open one as it is on disk, or, without a container
// handler, the application packed into a container beside it.
QString preselectedContainer(ApplicationStore& store)
{
    // With a container handler, the result is the path of the open container, or empty when none
    // is open. Nothing is packed in that case.
    if (store.hasContainerHandler()) {
        const ContainerArchive& containers = store.containers();
        return containers.isOpen() ? containers.containerPath() : QString();
    }
    if (!store.isOpen())
        return {};
    const QString path = store.path();
    // Replaces the application's extension with ".vcc" and packs the application into that file
    // next to it. This writes a file on disk; the path is returned only when packing succeeded.
    const QString container = FileOperations::withExtension(path, QStringLiteral(".vcc"));
    ContainerArchive archive;
    return archive.pack(container, path).ok() ? container : QString();
}

// Reads a label's current text from the main window's register panel, giving an empty string when
// the label is absent.
QString panelText(MainWindow& window, const char* name)
{
    const QLabel* label = window.crInfoPanel()->findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QString();
}

} // namespace

std::shared_ptr<QPointer<HelpViewer>> HelpCommands::install(MainWindow& window)
{
    AppContext& app = window.shell().appContext();
    // The program's one help viewer; a new request replaces it.
    auto viewer = std::make_shared<QPointer<HelpViewer>>();
    app.setHelpHandler(
        [&app, viewer](const HelpRequest& request) { HelpViewer::open(app, request, *viewer); });
    // Removes the handler before deleting the viewer, so no help request can reach the deleted
    // viewer afterwards.
    QObject::connect(&window, &QObject::destroyed, [&app, viewer] {
        app.setHelpHandler({});
        delete viewer->data();
    });
    MainCommands& commands = window.shell().commands();
    commands.set(
        QStringLiteral("M_contents_15"), [&app] { app.showHelp(0); }, &window);
    // The QPointer becomes null once the window is destroyed, so the commands below check it, or
    // pass null, instead of using a dangling window.
    QPointer<MainWindow> parent(&window);
    commands.set(
        QStringLiteral("Whatsnew1"),
        [&app, parent] { WhatsNewDialog::showNotes(app, parent.data()); }, &window);
    commands.set(
        QStringLiteral("SendMail1"),
        [parent] {
            // A Send Mail triggered after the window is gone does nothing.
            if (parent)
                sendMail(*parent);
        },
        &window);
    return viewer;
}

void HelpCommands::sendMail(MainWindow& window)
{
    SupportMailDialog::Services services;
    services.readRegister
        = [&window](SupportMailDialog& dialog) { return readRegister(window, dialog); };
    AppContext& app = window.shell().appContext();
    SupportMailDialog dialog(app, services, &window);
    dialog.setConfiguration(preselectedContainer(window.shell().store()));
    dialog.setRegister(
        panelText(window, "Label_FirmwareInfo"), panelText(window, "Label_SerialInfo"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    SupportMail mail;
    mail.setFirmware(dialog.firmware());
    mail.serial = dialog.serial();
    // MailHandOff passes the mail to the desktop's mail program; on failure the mail's status text
    // is shown as an error.
    if (!sendSupportMail(mail, dialog.attachment(), MailHandOff()))
        app.prompter().message(QStringLiteral("MAPI-Error!"), mail.status, Prompter::Icon::Error);
    // Only what a register read made is removed when the window closes.
    window.setSupportAttachment(dialog.readsRegister() ? dialog.attachment() : QString());
}

bool HelpCommands::readRegister(MainWindow& window, SupportMailDialog& dialog)
{
    // Remembered before closing, because closing the session presumably clears the store's path.
    // Only a non-empty path is reopened at the end.
    const QString remembered = window.shell().store().path();
    window.shell().session().close();
    SupportRead::Outcome outcome;
    bool reached = false;
    (void)TransferCommands::runFromRegister(window, 738, {}, [&](JobRunner& runner) {
        // The read runs silently inside the transfer job, and reached records that the job
        // callback actually ran. If the connection never got that far, the dialog is left
        // untouched.
        runner.setSilent(true);
        outcome = SupportRead::run(runner, SupportPackage::folder());
        reached = true;
        return Status::success();
    });
    bool packed = false;
    if (reached) {
        using Status = SupportMailDialog::ItemStatus;
        // The three flags map in order to dialog items 0, 1 and 2: information, configuration and
        // memory.
        const bool items[] = { outcome.information, outcome.configuration, outcome.memory };
        for (int k = 0; k < 3; ++k)
            dialog.setItemStatus(k, items[k] ? Status::Ok : Status::Failed);
        dialog.setRegister(outcome.firmware, outcome.serial);
        dialog.setConfiguration(outcome.files.configuration);
        const Result<QString> attachment = SupportPackage::pack(outcome.files);
        dialog.setAttachment(attachment.ok() ? attachment.value() : QString());
        // The attachment is cleared when packing fails, and the caller receives false.
        packed = attachment.ok();
    }
    // The application is reopened whether or not the read or packing succeeded.
    if (!remembered.isEmpty())
        window.openApplication(remembered);
    return packed;
}

} // namespace tillwise::shell
