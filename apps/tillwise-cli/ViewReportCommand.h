#pragma once

#include "CliCommand.h"

namespace tillwise::shell {
class ShellContext;
}

/// `view-report FILE`: prints a report file (either form) laid out as the report viewer
/// shows it: the title, the column titles and the sections with their counters.
class ViewReportCommand final : public CliCommand {
public:
    QString name() const override { return QStringLiteral("view-report"); }
    QString arguments() const override { return QStringLiteral("FILE.csv|FILE.vrb"); }
    QString summary() const override
    {
        return QStringLiteral("print a report file laid out as a table");
    }
    int run(tillwise::shell::ShellContext& program, const QStringList& arguments, QTextStream& out,
        QTextStream& err) override;
};
