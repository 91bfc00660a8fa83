#pragma once

#include <QStringList>
#include <QTextStream>

/// Reads the command line of the headless front end, prints the usage text for --help or
/// a bad command line, and runs the named command from the command table.
class CliRunner final {
public:
    /// `arguments` without the program name. Returns the exit status.
    static int run(const QStringList& arguments, QTextStream& out, QTextStream& err);
    static QString usage();
};
