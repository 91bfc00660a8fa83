#pragma once

#include "CliCommand.h"

#include "options/OptionCatalogue.h"

#include <QList>

namespace tillwise::shell {
class ShellContext;
}

namespace tillwise::options {
class OptionValues;
}

/// `options APP [--set N=0|1]... [--param N=V]... [--find TEXT]`: lists the parameters and
/// options of an application with their values, those whose name contains TEXT, or
/// changes them. Entries the country preset locks are neither listed nor changed. A change
/// is written as the window's OK writes it (low 8 bits of a parameter, a text that is no
/// number as 0), the application saved and the configuration entered in its change list;
/// when the values end up as they were, nothing is written.
class OptionsCommand final : public CliCommand {
public:
    QString name() const override { return QStringLiteral("options"); }
    QString arguments() const override
    {
        return QStringLiteral("FILE.vcc|FILE.VAP [--set N=0|1]... [--param N=V]... [--find TEXT]");
    }
    QString summary() const override
    {
        return QStringLiteral("list, find or change the options and parameters");
    }
    int run(tillwise::shell::ShellContext& program, const QStringList& arguments, QTextStream& out,
        QTextStream& err) override;

    /// One listed line: the name as the window shows it and the value ("(X)" for a set
    /// option).
    static QString line(
        tillwise::options::OptionKind kind, int n, const tillwise::options::OptionValues& values);

    /// One --set or --param of the call.
    struct Change {
        tillwise::options::OptionKind kind;
        int number;
        int value;
    };

private:
    QList<Change> m_changes;
};
