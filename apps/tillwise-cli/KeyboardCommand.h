#pragma once

#include "CliCommand.h"

namespace tillwise::shell {
class ShellContext;
}

/// `keyboard APP [--level N] [--extra]`: prints a level of the application's keyboard as a
/// table (key number, key code, kind, record number, text), for checking a layout without
/// the window. Nothing is written back to the application.
class KeyboardCommand final : public CliCommand {
public:
    QString name() const override { return QStringLiteral("keyboard"); }
    QString arguments() const override { return QStringLiteral("APP [--level N] [--extra]"); }
    QString summary() const override
    {
        return QStringLiteral("print a keyboard layout as a table");
    }
    int run(tillwise::shell::ShellContext& program, const QStringList& arguments, QTextStream& out,
        QTextStream& err) override;
};

/// `keyboard-package APP OUT`: writes the default keyboard package of the application.
class KeyboardPackageCommand final : public CliCommand {
public:
    QString name() const override { return QStringLiteral("keyboard-package"); }
    QString arguments() const override { return QStringLiteral("APP OUT"); }
    QString summary() const override
    {
        return QStringLiteral("write the default keyboard package of an application");
    }
    int run(tillwise::shell::ShellContext& program, const QStringList& arguments, QTextStream& out,
        QTextStream& err) override;
};
