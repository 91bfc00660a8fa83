#pragma once

#include "CliCommand.h"

namespace tillwise::shell {
class ShellContext;
}

/// `support-pack [--app FILE.vcc] [link options] OUT.zip`: reads the register's
/// information, configuration and a memory backup, as the support mail does, and packs them
/// into one ZIP file. With --app the given container goes in instead of the register's
/// configuration (and is left in place).
class SupportPackCommand final : public CliCommand {
public:
    QString name() const override { return QStringLiteral("support-pack"); }
    QString arguments() const override { return QStringLiteral("[--app FILE.vcc] OUT.zip"); }
    QString summary() const override
    {
        return QStringLiteral("read what a support mail attaches from the register into a ZIP");
    }
    int run(tillwise::shell::ShellContext& program, const QStringList& arguments, QTextStream& out,
        QTextStream& err) override;
};
