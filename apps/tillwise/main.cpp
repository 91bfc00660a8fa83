// The programming utility: creates the application context and the main window, wires the
// commands of the modules into it, runs its start-up steps and the event loop.
#include "base/ui/GuiThreadPrompter.h"
#include "base/ui/MessageBoxPrompter.h"
#include "shell/CoreSetup.h"
#include "shell/ShellContext.h"
#include "shell/ui/CommsCommands.h"
#include "shell/ui/FileCommands.h"
#include "shell/ui/HelpCommands.h"
#include "shell/ui/IpCommands.h"
#include "shell/ui/KeyboardCommands.h"
#include "shell/ui/LanguageCommands.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/OptionsCommands.h"
#include "shell/ui/ReportCommands.h"
#include "shell/ui/StoreCommands.h"
#include "shell/ui/TextCommands.h"
#include "shell/ui/TransferCommands.h"
#include "shell/ui/UpdateCommands.h"

#include <QApplication>

using namespace tillwise::base;
using namespace tillwise::store;
using namespace tillwise::shell;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tillwise"));
    // The program's settings, open application, store and menu commands: the main window
    // and every command get them from this context, which lives until main returns.
    ShellContext context;
    MessageBoxPrompter prompter;
    // Transfer jobs show their final messages from the worker thread.
    GuiThreadPrompter threadSafePrompter(prompter);
    context.appContext().setPrompter(&threadSafePrompter);
    CoreSetup::install(context.store());

    int result = 1;
    {
        MainWindow window(context);
        StoreCommands::install(window);
        CommsCommands::install(window);
        IpCommands::install(window);
        TransferCommands::install(window);
        ReportCommands::install(window);
        OptionsCommands::install(window);
        LanguageCommands::install(window);
        KeyboardCommands::install(window);
        FileCommands::install(window);
        TextCommands::install(window);
        UpdateCommands::install(window);
        HelpCommands::install(window);
        prompter.setParent(&window);
        if (window.startUp(app.arguments().mid(1))) {
            window.show();
            result = app.exec();
        }
        prompter.setParent(nullptr);
    }
    context.appContext().setPrompter(nullptr);
    return result;
}
