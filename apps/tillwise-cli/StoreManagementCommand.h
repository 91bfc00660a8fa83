#pragma once

#include "CliCommand.h"

namespace tillwise::shell {
class ShellContext;
}

/// `store-management APP`: fetches the store report from register 1 and subtracts the sold
/// quantities from the stock of the application's PLU file (reloading the register's PLU
/// file first, stock kept, when the report asks for it). The exit status is 0 when the
/// stock was updated.
class StoreManagementCommand final : public CliCommand {
public:
    QString name() const override { return QStringLiteral("store-management"); }
    QString arguments() const override
    {
        return QStringLiteral("FILE.vcc|FILE.VAP [LINK OPTIONS]");
    }
    QString summary() const override
    {
        return QStringLiteral("update the PLU stock from the register's store report");
    }
    int run(tillwise::shell::ShellContext& program, const QStringList& arguments, QTextStream& out,
        QTextStream& err) override;
};
