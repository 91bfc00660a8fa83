#pragma once

#include "CliCommand.h"

namespace tillwise::shell {
class ShellContext;
}

/// `texts APP --mode NAME [--record N] [--lines N] [--export FILE | --import FILE]`: lists
/// one text-editor mode's texts as the export file holds them, exports them, or imports them
/// and saves the application with its change-list entry, as OK in the editor does. `--record`
/// picks the endorsement record, `--lines` the "Text Lines" shown (and so imported).
class TextsCommand final : public CliCommand {
public:
    QString name() const override { return QStringLiteral("texts"); }
    QString arguments() const override
    {
        return QStringLiteral(
            "APP --mode NAME [--record N] [--lines N] [--export FILE | --import FILE]");
    }
    QString summary() const override
    {
        return QStringLiteral("list, export or import the receipt, fixed or endorsement texts");
    }
    int run(tillwise::shell::ShellContext& program, const QStringList& arguments, QTextStream& out,
        QTextStream& err) override;
};
