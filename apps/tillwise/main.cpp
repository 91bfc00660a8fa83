// The programming utility: creates the main window, wires the commands of the modules
// into it, runs its start-up steps and the event loop.
#include "common/ui/MessageBoxPrompter.h"
#include "comms/ui/CommsCommands.h"
#include "shell/SettingsRecord.h"
#include "shell/ui/TMainForm_0.h"
#include "store/ApplicationStore.h"
#include "store/ui/StoreCommands.h"

#include <QApplication>

namespace {
// The store's own commands bind loading, closing and the configuration record; what is
// left is the connection settings written with the application's header files.
void bindApplicationStore()
{
    ApplicationStore::instance().setHooks(
        {{}, [](const QString& vapPath) { SettingsRecord::current().save(vapPath); }});
}
}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tillwise"));
    MessageBoxPrompter prompter;
    Prompter::install(&prompter);
    bindApplicationStore();

    int result = 1;
    {
        TMainForm_0 window;
        StoreCommands::install(window, ApplicationStore::instance());
        CommsCommands::install(&window);
        prompter.setParent(&window);
        if (window.startUp(app.arguments().mid(1))) {
            window.show();
            result = app.exec();
        }
        prompter.setParent(nullptr);
    }
    Prompter::install(nullptr);
    return result;
}
