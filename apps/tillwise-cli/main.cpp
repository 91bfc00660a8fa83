// The headless front end: runs one command of the command table and exits with its status.
#include "CliRunner.h"

#include "base/Prompter.h"
#include "shell/CoreSetup.h"
#include "shell/ShellContext.h"
#include "store/ApplicationStore.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>
#include <memory>

using namespace tillwise::base;
using namespace tillwise::shell;
using namespace tillwise::store;

int main(int argc, char** argv)
{
    // Labels are drawn with fonts, which need the GUI application (without a screen).
    const bool drawing = argc > 1 && qstrcmp(argv[1], "labels") == 0;
    if (drawing && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> application = drawing
        ? std::make_unique<QGuiApplication>(argc, argv)
        : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication& app = *application;
    // The program's settings, open application and store, handed to the command.
    ShellContext context;
    DefaultAnswerPrompter prompter(true);
    context.appContext().setPrompter(&prompter);
    CoreSetup::install(context.store());
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int status = CliRunner::run(context, app.arguments().mid(1), out, err);
    out.flush();
    err.flush();
    context.appContext().setPrompter(nullptr);
    return status;
}
