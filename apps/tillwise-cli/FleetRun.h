#pragma once

#include "CliLinkOptions.h"
#include "FleetFile.h"
#include "RegisterResult.h"

#include "common/ComPortTable.h"
#include "common/Result.h"
#include "comms/JobRequest.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>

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

/// Serves many registers at once in this process: each register's job runs on a thread of
/// its own with its own link, prompter and progress lines (each line starting with the
/// register's name), up to `parallel` at a time; registers on one wire wait for each other.
/// The jobs share what their requests share (one application for many registers) and
/// touch nothing else. As each job ends the caller's `finished` runs on the calling thread:
/// it takes over what the job changed and gives the register's result. Ctrl-C stops every
/// running job the way a single job stops (it ends with its EOT) and starts no more.
class FleetRun final {
public:
    /// One register's job: where it is, what it is sent, and the serial devices its link
    /// may name.
    struct Job {
        FleetRegister where;
        tillwise::comms::JobRequest request;
        tillwise::ComPortTable ports;
    };
    /// How a job ended.
    struct Ended {
        qsizetype index = 0;
        tillwise::comms::JobOutcome outcome;
        /// The last message the job showed; empty when none.
        QString message;
        /// False when the run was stopped before the job started.
        bool started = false;
    };
    /// Runs on the calling thread as each job ends, in the order they end; gives the
    /// register's result.
    using Finished = std::function<RegisterResult(const Ended& ended)>;

    FleetRun(QString command, int parallel, CliLinkOptions::Answer answer);
    /// Runs every job to its end; gives the results in the order of `jobs`.
    QList<RegisterResult> run(const QList<Job>& jobs, const Finished& finished);
    /// Runs every job, prints each register's result as it ends (JSON or a line) and the
    /// summary; 0 when every register succeeded, else 1.
    int runAndPrint(const QList<Job>& jobs, const Finished& finished, bool json, QTextStream& out);
    /// The results of the last run, in the order of its jobs.
    const QList<RegisterResult>& results() const { return m_results; }
    /// True when Ctrl-C stopped the run.
    bool aborted() const { return m_aborted; }

    /// The result of a job as every command gives it: its message (or "Finished !!"), its
    /// error code, and its records, resends and time; "not contacted" when it never started.
    RegisterResult result(const Job& job, const Ended& ended) const;

    /// The registers to serve: those of the fleet file, else one per register of
    /// --registers on the link the options chose. A bad fleet file is an error.
    static tillwise::Result<QList<FleetRegister>> registers(
        const FleetOptions& fleet, const CliLinkOptions& options);
    /// Prints one register's result: its JSON object, or its line.
    static void print(const RegisterResult& result, bool json, QTextStream& out);
    /// Prints the end of a run: the summary object, or "N ok, M failed".
    static void printSummary(
        const QList<RegisterResult>& results, double seconds, bool json, QTextStream& out);

private:
    QString m_command;
    int m_parallel;
    CliLinkOptions::Answer m_answer;
    bool m_aborted = false;
    QList<RegisterResult> m_results;
};
