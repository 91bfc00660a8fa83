#include "shell/ui/HelpCommands.h"

#include "base/ApplicationPath.h"
#include "base/HelpRequest.h"
#include "base/Prompter.h"
#include "comms/JobRunner.h"
#include "extras/SupportMail.h"
#include "extras/SupportRead.h"
#include "extras/ui/HelpViewer.h"
#include "extras/ui/SupportMailDialog.h"
#include "extras/ui/WhatsNewDialog.h"
#include "shell/ApplicationSession.h"
#include "shell/MainCommands.h"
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
QString preselectedContainer()
{
    ApplicationStore& store = ApplicationStore::instance();
    if (store.hasContainerHandler()) {
        const ContainerArchive& containers = store.containers();
        return containers.isOpen() ? containers.containerPath() : QString();
    }
    if (!CurrentApplication::isOpen())
        return {};
    const QString path = CurrentApplication::path();
    const QString container = FileOperations::withExtension(path, QStringLiteral(".vcc"));
    ContainerArchive archive;
    return archive.pack(container, path) ? container : QString();
}

QString panelText(MainWindow& window, const char* name)
{
    const QLabel* label = window.crInfoPanel()->findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QString();
}

} // namespace

void HelpCommands::install(MainWindow& window)
{
    setHelpHandler([](const HelpRequest& request) { HelpViewer::open(request); });
    QObject::connect(&window, &QObject::destroyed, [] {
        setHelpHandler({});
        delete HelpViewer::current();
    });
    MainCommands& commands = MainCommands::instance();
    commands.set(
        QStringLiteral("M_contents_15"), [] { showHelp(0); }, &window);
    QPointer<MainWindow> parent(&window);
    commands.set(
        QStringLiteral("Whatsnew1"), [parent] { WhatsNewDialog::showNotes(parent.data()); },
        &window);
    commands.set(
        QStringLiteral("SendMail1"),
        [parent] {
            if (parent)
                sendMail(*parent);
        },
        &window);
}

void HelpCommands::sendMail(MainWindow& window)
{
    SupportMailDialog::Services services;
    services.readRegister
        = [&window](SupportMailDialog& dialog) { return readRegister(window, dialog); };
    SupportMailDialog dialog(services, &window);
    dialog.setConfiguration(preselectedContainer());
    dialog.setRegister(
        panelText(window, "Label_FirmwareInfo"), panelText(window, "Label_SerialInfo"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    SupportMail mail;
    mail.setFirmware(dialog.firmware());
    mail.serial = dialog.serial();
    if (!sendSupportMail(mail, dialog.attachment(), MailHandOff()))
        Prompter::current().message(
            QStringLiteral("MAPI-Error!"), mail.status, Prompter::Icon::Error);
    // Only what a register read made is removed when the window closes.
    window.setSupportAttachment(dialog.readsRegister() ? dialog.attachment() : QString());
}

bool HelpCommands::readRegister(MainWindow& window, SupportMailDialog& dialog)
{
    const QString remembered = CurrentApplication::path();
    ApplicationSession::close();
    SupportRead::Outcome outcome;
    bool reached = false;
    TransferCommands::runFromRegister(738, {}, [&](JobRunner& runner) {
        runner.setSilent(true);
        outcome = SupportRead::run(runner, SupportPackage::folder());
        reached = true;
        return 1;
    });
    bool packed = false;
    if (reached) {
        using Status = SupportMailDialog::ItemStatus;
        const bool items[] = { outcome.information, outcome.configuration, outcome.memory };
        for (int k = 0; k < 3; ++k)
            dialog.setItemStatus(k, items[k] ? Status::Ok : Status::Failed);
        dialog.setRegister(outcome.firmware, outcome.serial);
        dialog.setConfiguration(outcome.files.configuration);
        const Result<QString> attachment = SupportPackage::pack(outcome.files);
        dialog.setAttachment(attachment.ok() ? attachment.value() : QString());
        packed = attachment.ok();
    }
    if (!remembered.isEmpty())
        window.openApplication(remembered);
    return packed;
}

} // namespace tillwise::shell
