#pragma once

#include "CliCommand.h"

#include "common/Result.h"
#include "reports/ReportRequest.h"

#include <optional>

namespace tillwise::shell {
class ShellContext;
}

class CliLinkOptions;
struct FleetOptions;

/// `report APP --report N ...`: fetches one report from the register into report files
/// (the text form, the binary form or both, as the settings' report format or --format
/// says) and prints their paths. The exit status is 0 when the report was fetched. With
/// --fleet or --parallel it fetches the report from many registers, each into OUT/name.
class ReportCommand final : public CliCommand {
public:
    QString name() const override { return QStringLiteral("report"); }
    QString arguments() const override;
    QString summary() const override
    {
        return QStringLiteral("fetch a report from the register into report files");
    }
    int run(tillwise::shell::ShellContext& program, const QStringList& arguments, QTextStream& out,
        QTextStream& err) override;

    /// The command's own options, taken out of `arguments`: the request, the output
    /// folder and the form.
    struct Choice {
        tillwise::reports::ReportRequest request;
        QString folder;
        std::optional<int> format;
    };
    static tillwise::Result<Choice> takeChoice(QStringList& arguments);

private:
    /// Fetches the report from each register by a job of its own (--fleet, or --parallel
    /// with --registers), into a folder per register.
    int runMany(tillwise::shell::ShellContext& program, const QString& application,
        const Choice& choice, const CliLinkOptions& options, const FleetOptions& fleet,
        QTextStream& out, QTextStream& err);
};
