// Runs a command of the command-line front end in the test's process and keeps what it
// printed.
#pragma once

#include "CommandRegistry.h"
#include "TestContext.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

struct CliRun {
    int status = -1;
    QString out;
    QString err;
};

/// Runs `Command` with `arguments` (without the command's name).
template <typename Command> CliRun run(const QStringList& arguments)
{
    CliRun result;
    QTextStream out(&result.out);
    QTextStream err(&result.err);
    Command command;
    result.status = command.run(testShell(), arguments, out, err);
    out.flush();
    err.flush();
    return result;
}

/// Runs the registered command named by the first argument with the rest; status -1 when
/// no command has that name.
inline CliRun run(const QStringList& arguments)
{
    CliRun result;
    QTextStream out(&result.out);
    QTextStream err(&result.err);
    auto command = CommandRegistry::instance().create(arguments.first());
    if (!command)
        return result;
    result.status = command->run(testShell(), arguments.mid(1), out, err);
    out.flush();
    err.flush();
    return result;
}
