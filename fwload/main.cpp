// fwload32: the firmware updater. Interactive with its window, or unattended from its
// command line (action letters, file, model, interface, IP bytes), in which case it
// also runs without a display and ends with status 0 only when every action succeeded.
#include "ui/FlashWindow.h"

#include "base/ProgramPaths.h"
#include "base/Prompter.h"
#include "base/ui/GuiThreadPrompter.h"
#include "base/ui/MessageBoxPrompter.h"

#include <QApplication>

#include <cstdio>

using namespace tillwise::base;

int main(int argc, char** argv)
{
    ProgramPaths::setProgram(QStringLiteral("fwload32"), QStringLiteral("FWLOAD_HOME"));
    QStringList parameters;
    for (int i = 1; i < argc; ++i)
        parameters << QString::fromLocal8Bit(argv[i]);
    const fwload::FwloadCommandLine commandLine = fwload::FwloadCommandLine::parse(parameters);

    const bool noDisplay
        = qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && noDisplay) {
        if (commandLine.interactive()) {
            std::fprintf(stderr,
                "fwload32: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                "the window needs one, the unattended command line does not.\n");
            return 1;
        }
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("fwload32"));

    // Unattended runs show no message boxes: messages go to the error output.
    DefaultAnswerPrompter quiet(true);
    MessageBoxPrompter boxes;
    Prompter& inner = commandLine.unattended() || commandLine.endAtStart()
        ? static_cast<Prompter&>(quiet)
        : boxes;

    // The update actions show their messages from their worker thread.
    GuiThreadPrompter prompter(inner);
    fwload::FlashWindow window(prompter, parameters);

    int status = 0;
    QObject::connect(&window, &fwload::FlashWindow::commandLineDone, &app, [&](int result) {
        status = result;
        window.close();
        app.exit(result);
    });
    window.show();
    const int result = app.exec();
    return commandLine.interactive() ? result : status;
}
