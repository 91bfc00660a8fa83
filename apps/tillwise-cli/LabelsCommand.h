#pragma once

#include "CliCommand.h"

namespace tillwise::shell {
class ShellContext;
}

/// `labels APP OUT.pdf [--changed] [--repetitions N] [--scale PERCENT] [--extra-caption]`:
/// prints the shelf labels of the PLU file to a PDF file as the PLU editor's "Print Label"
/// does; `--changed` takes only the PLUs in the application's change list.
class LabelsCommand final : public CliCommand {
public:
    QString name() const override { return QStringLiteral("labels"); }
    QString arguments() const override
    {
        return QStringLiteral(
            "APP OUT.pdf [--changed] [--repetitions N] [--scale PERCENT] [--extra-caption]");
    }
    QString summary() const override { return QStringLiteral("print the PLU shelf labels to PDF"); }
    int run(tillwise::shell::ShellContext& program, const QStringList& arguments, QTextStream& out,
        QTextStream& err) override;
};
