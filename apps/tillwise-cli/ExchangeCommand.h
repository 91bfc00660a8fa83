#pragma once

#include "CliCommand.h"

namespace tillwise::shell {
class ShellContext;
}

/// `export APP --file N OUT.csv [--separator C] [--quote C] [--no-header]`: writes the rows of
/// register file N as the file editor's export does, with the exchange settings of the
/// application as the defaults.
class ExportCommand final : public CliCommand {
public:
    QString name() const override { return QStringLiteral("export"); }
    QString arguments() const override
    {
        return QStringLiteral("APP --file N OUT.csv [--separator C] [--quote C] [--no-header]");
    }
    QString summary() const override
    {
        return QStringLiteral("export the records of a register file to a CSV file");
    }
    int run(tillwise::shell::ShellContext& program, const QStringList& arguments, QTextStream& out,
        QTextStream& err) override;
};

/// `import APP --file N IN.csv [--key | --no-key] [--separator C] [--quote C] [--no-header]`:
/// reads a CSV file into register file N as the file editor's import does (by record number or
/// article code with --key, the default; row after row with --no-key) and saves the records
/// and the change list as the editor's OK does.
class ImportCommand final : public CliCommand {
public:
    QString name() const override { return QStringLiteral("import"); }
    QString arguments() const override
    {
        return QStringLiteral(
            "APP --file N IN.csv [--key | --no-key] [--separator C] [--quote C] [--no-header]");
    }
    QString summary() const override
    {
        return QStringLiteral("import a CSV file into the records of a register file");
    }
    int run(tillwise::shell::ShellContext& program, const QStringList& arguments, QTextStream& out,
        QTextStream& err) override;
};
