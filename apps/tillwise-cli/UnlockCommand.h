#pragma once

#include "CliCommand.h"

/// `unlock FILE.vcc [--yes]`: removes a container's lock for a person who knows that no
/// program has the container open any more (a lock written on another computer, or a
/// program that hangs). What the lock's session left unsaved is moved aside, not deleted.
class UnlockCommand final : public CliCommand {
public:
    QString name() const override { return QStringLiteral("unlock"); }
    QString arguments() const override { return QStringLiteral("FILE.vcc [--yes]"); }
    QString summary() const override { return QStringLiteral("remove the lock of a container"); }
    int run(tillwise::shell::ShellContext& program, const QStringList& arguments, QTextStream& out,
        QTextStream& err) override;
};
