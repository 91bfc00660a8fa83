#pragma once

#include "CliCommand.h"

#include "common/Result.h"
#include "store/ApplicationConfig.h"

namespace tillwise::shell {
class ShellContext;
}

/// `show FILE.VAP`: prints the configuration table of an application header file as the
/// configuration dialog shows it, and the memory total of its status bar.
class ShowCommand final : public CliCommand {
public:
    QString name() const override { return QStringLiteral("show"); }
    QString arguments() const override { return QStringLiteral("FILE.VAP"); }
    QString summary() const override
    {
        return QStringLiteral("print the configuration table and memory total");
    }
    int run(tillwise::shell::ShellContext& program, const QStringList& arguments, QTextStream& out,
        QTextStream& err) override;

    /// Reads "VAPP1.00" + NUL and the configuration record.
    static tillwise::Result<tillwise::store::ApplicationConfig> readHeaderFile(const QString& path);
    /// The table and the total line for a configuration (recomputed on a copy).
    static QString table(const tillwise::store::ApplicationConfig& config);
};
