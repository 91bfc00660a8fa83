#pragma once

#include "CliCommand.h"
#include "TransferSubject.h"

#include "comms/JobKind.h"

#include <vector>

namespace tillwise::shell {
class ShellContext;
}

namespace tillwise::comms {
class RegisterInformation;
}

class CliLinkOptions;
class CliPrompter;
class StderrProgress;
struct FleetOptions;

/// The commands that run a transfer job against a register: receive, install, send,
/// changes, file-changes, only-files, clock, backup, restore and info. Each opens what
/// its job works on (an application, a new application, a backup file), sets the link
/// from the options, runs the job with its progress on stderr and prints one result line
/// per register; the exit status is 0 when the job ended without error.
class TransferCommand final : public CliCommand {
public:
    /// What the command's FILE argument is.
    using Subject = TransferSubjectKind;
    struct Entry {
        const char* name;
        tillwise::comms::JobKind kind;
        Subject subject;
        const char* arguments;
        const char* summary;
    };

    explicit TransferCommand(const Entry& entry)
        : m_entry(entry)
    {
    }
    /// Every transfer command.
    static const std::vector<Entry>& table();

    QString name() const override { return QString::fromLatin1(m_entry.name); }
    QString arguments() const override;
    QString summary() const override { return QString::fromLatin1(m_entry.summary); }
    int run(tillwise::shell::ShellContext& program, const QStringList& arguments, QTextStream& out,
        QTextStream& err) override;

    /// The result of one register of a job.
    struct Outcome {
        int registerNumber = 0;
        QString text;
        bool ok = false;
    };
    /// The result of each register: the ticked registers when several are addressed (those
    /// the job finished, the one it ended on, those it never reached), else the one register.
    static QList<Outcome> outcomes(const QList<int>& ticked, int singleRegister,
        const QList<int>& reached, bool ok, const QString& message);
    /// The same as lines: "Register# N: TEXT".
    static QStringList resultLines(const QList<int>& ticked, int singleRegister,
        const QList<int>& reached, bool ok, const QString& message);

private:
    /// Serves each register by a job of its own, in this process (--fleet, or --parallel
    /// with --registers).
    int runMany(tillwise::shell::ShellContext& program, const QString& file,
        const CliLinkOptions& options, const FleetOptions& fleet, QTextStream& out,
        QTextStream& err);
    static void printInformation(
        const tillwise::comms::RegisterInformation& info, QTextStream& out);

    Entry m_entry;
};
