#pragma once

#include "CliCommand.h"

namespace tillwise::shell {
class ShellContext;
}

/// `rom FILE OUT.vrc`: writes the ROM configuration image of an application (a container
/// or a loose .VAP set, left as it is).
class RomCommand final : public CliCommand {
public:
    QString name() const override { return QStringLiteral("rom"); }
    QString arguments() const override { return QStringLiteral("FILE.vcc|FILE.VAP OUT.vrc"); }
    QString summary() const override { return QStringLiteral("write the ROM configuration image"); }
    int run(tillwise::shell::ShellContext& program, const QStringList& arguments, QTextStream& out,
        QTextStream& err) override;
};
