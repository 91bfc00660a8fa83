#pragma once

#include "CliCommand.h"

#include "common/Result.h"

#include <QByteArray>
#include <QMap>

namespace tillwise::shell {
class ShellContext;
}

/// `compare A B`: compares what a transfer carries of two applications (containers or
/// .VAP sets): the configuration record, the text record and every register file that
/// travels to the register (of the endorsement messages their text lines). Prints the
/// files that differ; exit status 0 when none does.
class CompareCommand final : public CliCommand {
public:
    QString name() const override { return QStringLiteral("compare"); }
    QString arguments() const override { return QStringLiteral("A.vcc|A.VAP B.vcc|B.VAP"); }
    QString summary() const override
    {
        return QStringLiteral("compare the register files and records of two applications");
    }
    int run(tillwise::shell::ShellContext& program, const QStringList& arguments, QTextStream& out,
        QTextStream& err) override;

    /// The compared files of an application by extension (".VAP", ".V00", ".V01"...),
    /// read in place from a container; an error names the application.
    static tillwise::Result<QMap<QString, QByteArray>> transferredFiles(const QString& path);
};
