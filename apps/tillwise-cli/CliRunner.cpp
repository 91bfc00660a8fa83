#include "CliRunner.h"

#include "CliLinkOptions.h"
#include "CommandRegistry.h"
#include "FleetRun.h"

QString CliRunner::usage()
{
    QString text = QStringLiteral("Usage: tillwise-cli COMMAND [ARGUMENTS]\n"
                                  "       tillwise-cli --help\n\nCommands:\n");
    for (const auto& command : CommandRegistry::instance().all()) {
        const QString call = command->name() + QLatin1Char(' ') + command->arguments();
        // Long calls get their summary on the next line.
        if (call.size() <= 28)
            text += QStringLiteral("  %1  %2\n").arg(call.leftJustified(28), command->summary());
        else
            text += QStringLiteral("  %1\n  %2  %3\n")
                        .arg(call, QString(28, QLatin1Char(' ')), command->summary());
    }
    text += QStringLiteral("\n") + CliLinkOptions::help();
    text += QStringLiteral("\n") + FleetOptions::help();
    return text;
}

int CliRunner::run(tillwise::shell::ShellContext& program, const QStringList& arguments,
    QTextStream& out, QTextStream& err)
{
    if (arguments.isEmpty()) {
        err << usage();
        return 2;
    }
    const QString& first = arguments.first();
    if (first == QLatin1String("--help") || first == QLatin1String("-h")
        || first == QLatin1String("help")) {
        out << usage();
        return 0;
    }
    auto command = CommandRegistry::instance().create(first);
    if (!command) {
        err << QStringLiteral("Unknown command: %1\n\n").arg(first) << usage();
        return 2;
    }
    return command->run(program, arguments.mid(1), out, err);
}
