#pragma once

#include <QStringList>
#include <QTextStream>

namespace tillwise::shell {
class ShellContext;
}

/// Reads the command line of the headless front end, prints the usage text for --help or
/// a bad command line, and runs the named command from the command table.
class CliRunner final {
public:
    /// `arguments` without the program name. Returns the exit status.
    static int run(tillwise::shell::ShellContext& program, const QStringList& arguments,
        QTextStream& out, QTextStream& err);
    static QString usage();
};
