#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace tillwise::shell {
class ShellContext;
}

/// One command of the headless front end: its name, a one-line summary and usage line for
/// the help text, and the work it does on its arguments. Output goes to `out`, errors to
/// `err`; the return value is the process exit status.
class CliCommand {
public:
    virtual ~CliCommand() = default;
    virtual QString name() const = 0;
    /// Arguments after the name, e.g. "FILE.VAP".
    virtual QString arguments() const = 0;
    virtual QString summary() const = 0;
    /// `program` holds the settings, the prompter and the application store the command
    /// works with.
    virtual int run(tillwise::shell::ShellContext& program, const QStringList& arguments,
        QTextStream& out, QTextStream& err)
        = 0;
};
