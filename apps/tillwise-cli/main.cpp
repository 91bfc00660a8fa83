// The headless front end: runs one command of the command table and exits with its status.
#include "CliRunner.h"

#include "base/Prompter.h"
#include "shell/CoreSetup.h"
#include "shell/ShellContext.h"
#include "store/ApplicationStore.h"
#include "store/ContainerArchive.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

using namespace tillwise::base;
using namespace tillwise::shell;
using namespace tillwise::store;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The program's settings, texts, open application and store, until main returns.
    ShellContext context;
    DefaultAnswerPrompter prompter(true);
    Prompter::install(&prompter);
    CoreSetup::install();
    QTextStream out(stdout);
    QTextStream err(stderr);
    // A container locked elsewhere is left alone, and the lock's text says why.
    ApplicationStore::instance().containers().setLockedChooser([&err](const QString& text) {
        err << text << QLatin1Char('\n');
        err.flush();
        return ContainerArchive::LockedChoice::Cancel;
    });
    const int status = CliRunner::run(app.arguments().mid(1), out, err);
    out.flush();
    err.flush();
    Prompter::install(nullptr);
    return status;
}
