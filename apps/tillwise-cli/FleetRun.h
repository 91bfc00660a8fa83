#pragma once

#include "FleetFile.h"
#include "RegisterResult.h"

#include "common/Result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>

class CliLinkOptions;

/// The options that serve many registers at once: `--parallel N`, `--fleet FILE`, and
/// `--json` (and the `--password-stdin` a fleet run hands to each register's job).
struct FleetOptions {
    int parallel = 0; ///< 0: not given
    QString fleetFile;
    bool json = false;
    bool passwordStdin = false;

    /// Takes the options out of `arguments`; a bad value is an error naming the option.
    static tillwise::Result<FleetOptions> take(QStringList& arguments);
    static QString help();
};

/// Serves many registers at once: each register's job runs as a tillwise-cli process of
/// its own (its own link, its own copy of the application, its own progress), up to
/// `parallel` at a time; registers on one wire wait for each other. The results are
/// collected per register as each job ends; Ctrl-C stops every running job the way a
/// single job stops (it ends with its EOT) and starts no more.
class FleetRun final {
public:
    struct Target {
        FleetRegister where;
        /// The job's own arguments after the command name: its file and options.
        QStringList jobArguments;
    };
    /// Called as each register's job ends, in the order they end.
    using Finished = std::function<void(const RegisterResult&)>;

    FleetRun(QString command, int parallel);
    /// Runs every target to its end; gives the results in the order of `targets`.
    QList<RegisterResult> run(
        const QList<Target>& targets, const Finished& finished, QTextStream& err);
    /// Runs every target, prints each register's result as it ends (JSON or a line) and
    /// the summary; 0 when every register succeeded, else 1.
    int runAndPrint(const QList<Target>& targets, bool json, QTextStream& out, QTextStream& err);
    /// The results of the last run, in the order of its targets.
    const QList<RegisterResult>& results() const { return m_results; }
    /// True when Ctrl-C stopped the run.
    bool aborted() const { return m_aborted; }

    /// The program a register's job runs (this program).
    static QString program();

    /// The registers to serve: those of the fleet file, else one per register of
    /// --registers on the link the options chose. A bad fleet file is an error.
    static tillwise::Result<QList<FleetRegister>> registers(
        const FleetOptions& fleet, const CliLinkOptions& options);
    /// Copies the application `source` (a container, or a .VAP set with its files) into
    /// `folder`; the copy's path.
    static tillwise::Result<QString> copyApplication(const QString& source, const QString& folder);
    /// Prints one register's result: its JSON object, or its line.
    static void print(const RegisterResult& result, bool json, QTextStream& out);
    /// Prints the end of a run: the summary object, or "N ok, M failed".
    static void printSummary(
        const QList<RegisterResult>& results, double seconds, bool json, QTextStream& out);

private:
    QString m_command;
    int m_parallel;
    bool m_aborted = false;
    QList<RegisterResult> m_results;
};
