// The programming utility: binds the shell to the application store, creates the main
// window, runs its start-up steps and the event loop.
#include "common/ui/MessageBoxPrompter.h"
#include "comms/ui/CommsCommands.h"
#include "shell/ApplicationSession.h"
#include "shell/CurrentApplication.h"
#include "shell/SettingsRecord.h"
#include "shell/ShellState.h"
#include "shell/ui/TMainForm_0.h"
#include "extras/VCCHandler.h"
#include "store/ApplicationStore.h"
#include "store/ui/StoreCommands.h"

#include <QApplication>

namespace {
void bindApplicationStore()
{
    ApplicationStore& store = ApplicationStore::instance();
    ShellState::instance().attachConfiguration(&store.config());
    ApplicationSession::Hooks& hooks = ApplicationSession::hooks();
    hooks.load = [&store](const QString& path) {
        if (!store.load(path))
            return ApplicationSession::LoadResult::Failed;
        CurrentApplication::setPath(store.currentPath());
        // An application from a container shows the container's name.
        ShellState::instance().containerName =
            store.containerOpen() ? store.containers().containerPath() : QString();
        return CurrentApplication::isOpen() ? ApplicationSession::LoadResult::Loaded
                                            : ApplicationSession::LoadResult::Locked;
    };
    hooks.saveAndClose = [&store] {
        store.save(true);
        CurrentApplication::clear();
    };
    hooks.containerOpen = [&store] { return store.containerOpen(); };
    hooks.closeContainer = [&store] {
        store.closeContainer();
        ShellState::instance().containerName.clear();
    };
    // The connection settings are written with the application's header files.
    store.setHooks({{}, [](const QString& vapPath) { SettingsRecord::current().save(vapPath); }});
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
