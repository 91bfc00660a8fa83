#pragma once

#include "CliCommand.h"

namespace tillwise::shell {
class ShellContext;
}

/// `new FILE.vcc [--model M] [--country N] [--records FILE=COUNT]...`: creates a
/// configuration container as the New command with OK does, from the program's template
/// (or the built-in defaults) with the given model, country and record counts.
class NewCommand final : public CliCommand {
public:
    QString name() const override { return QStringLiteral("new"); }
    QString arguments() const override
    {
        return QStringLiteral("FILE.vcc [--model tarn900|korva|vprint|tarn40] [--country N] "
                              "[--keyboard TYPE] [--records FILE=COUNT]... [LINK OPTIONS]");
    }
    QString summary() const override { return QStringLiteral("create a configuration container"); }
    int run(tillwise::shell::ShellContext& program, const QStringList& arguments, QTextStream& out,
        QTextStream& err) override;
};
