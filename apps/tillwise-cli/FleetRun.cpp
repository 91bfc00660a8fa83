/*
 * Runs one command against many registers at once, each register's job on its own thread.
 * `FleetOptions::take` removes the fleet options from the command line and `FleetRun::registers`
 * gives the registers to serve, from a fleet file or from --registers. `FleetRun::run` starts jobs
 * up to the parallel limit, never two on the same wire, and collects each ended job through a
 * shared `JobBoard`. The caller's `finished` then runs on the calling thread. Ctrl-C reaches the
 * running jobs through the board, and jobs that never started are reported as not contacted.
 */
#include "FleetRun.h"

#include "AbortOnSignal.h"
#include "CliPrompter.h"
#include "StderrProgress.h"

#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "comms/InPlaceJobHost.h"
#include "comms/JobErrors.h"
#include "comms/LinkConnection.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QSet>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

using namespace tillwise;
using namespace tillwise::base;
using namespace tillwise::comms;

Result<FleetOptions> FleetOptions::take(QStringList& arguments)
{
    FleetOptions options;
    QStringList rest;
    // Fleet options may appear anywhere on the command line; each argument they do not use is
    // kept, in order, and `arguments` is replaced by what remains.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& option = arguments.at(i);
        if (option == QLatin1String("--json")) {
            options.json = true;
        } else if (option == QLatin1String("--password-stdin")) {
            options.passwordStdin = true;
        } else if (option == QLatin1String("--parallel") || option == QLatin1String("--fleet")) {
            if (i + 1 >= arguments.size())
                return Error { QStringLiteral("%1 needs a value").arg(option) };
            const QString value = arguments.at(++i);
            if (option == QLatin1String("--fleet")) {
                options.fleetFile = value;
                continue;
            }
            bool ok = false;
            options.parallel = value.toInt(&ok);
            // Both a non-number and a number outside 1 to 256 are refused, so "--parallel 0" is an
            // error even though 0 in the struct means not given.
            if (!ok || options.parallel < 1 || options.parallel > 256)
                return Error {
                    QStringLiteral("--parallel %1: expected a number from 1 to 256").arg(value)
                };
        } else {
            rest.append(option);
        }
    }
    arguments = rest;
    return options;
}

QString FleetOptions::help()
{
    return QStringLiteral(
        "Many registers (send, install, changes, file-changes, only-files, clock, info,\n"
        "backup, restore, receive):\n"
        "  --parallel N        serve up to N registers at once when each has a link of its own\n"
        "                      (--lan or --wan with --registers, or --fleet); registers on one\n"
        "                      serial line are served one after another.\n"
        "  --fleet FILE.csv    the registers, one per line: name;link[;password[;application]]\n"
        "                      link: lan:IP, wan:HOST:PORT or serial:DEVICE@BAUD#N; '#' comments.\n"
        "                      receive and backup write FOLDER/name.vcc and FOLDER/name.vbu,\n"
        "                      restore reads FOLDER/name.vbu (FILE is the FOLDER).\n"
        "  --json              one JSON object per register on stdout, then a summary object.\n"
        "  --password-stdin    read the dealer number of the log-in from the first line of "
        "stdin.\n");
}

Result<QList<FleetRegister>> FleetRun::registers(
    const FleetOptions& fleet, const CliLinkOptions& options)
{
    if (!fleet.fleetFile.isEmpty())
        return FleetFile::read(fleet.fleetFile);
    QList<FleetRegister> registers;
    // Without a fleet file, each register number gets a generated name such as "register-7", and
    // the shared link options plus "--registers 7" as its link arguments.
    for (const int number : options.registers()) {
        FleetRegister where;
        where.name = QStringLiteral("register-%1").arg(number);
        where.link = options.linkText(number);
        where.linkArguments = options.linkArguments()
            + QStringList { QStringLiteral("--registers"), QString::number(number) };
        registers.append(where);
    }
    return registers;
}

void FleetRun::print(const RegisterResult& result, bool json, QTextStream& out)
{
    if (json)
        out << QString::fromUtf8(QJsonDocument(result.toJson()).toJson(QJsonDocument::Compact));
    else
        out << result.line();
    out << QLatin1Char('\n');
    // Flushing after each result makes each register's line appear as soon as its job ends, not
    // when the run is over.
    out.flush();
}

void FleetRun::printSummary(
    const QList<RegisterResult>& results, double seconds, bool json, QTextStream& out)
{
    if (json)
        out << QString::fromUtf8(QJsonDocument(RegisterResult::summaryJson(results, seconds))
                                     .toJson(QJsonDocument::Compact));
    else
        out << RegisterResult::summaryLine(results);
    out << QLatin1Char('\n');
    out.flush();
}

FleetRun::FleetRun(QString command, int parallel, CliLinkOptions::Answer answer)
    : m_command(std::move(command))
    , m_parallel(qMax(1, parallel))
    , m_answer(answer)
{
}

RegisterResult FleetRun::result(const Job& job, const Ended& ended) const
{
    RegisterResult r;
    r.name = job.where.name;
    r.link = job.where.link;
    r.job = m_command;
    // A job the run never started gets "not contacted" and error -1; its outcome is not read.
    if (!ended.started) {
        r.result = QStringLiteral("not contacted");
        r.error = -1;
        return r;
    }
    const JobOutcome& outcome = ended.outcome;
    r.ok = outcome.ok();
    r.error = outcome.error;
    // The job's last shown message comes first, then the finished caption on success, then a fixed
    // text when the link did not open, and otherwise the status's error text.
    if (!ended.message.isEmpty())
        r.result = ended.message;
    else if (outcome.ok())
        r.result = uiCaptionOr(TextId::Finished, "Finished !!");
    else if (outcome.error == JobErrors::LinkNotOpened)
        r.result = QStringLiteral("The link could not be opened");
    else
        r.result = outcome.status.error().text;
    const bool receives = JobKinds::isReceive(job.request.kind);
    // Each tally entry's records are added to the received or sent count depending on the job
    // kind; retries and seconds are summed across every entry.
    for (const auto& [number, counts] : outcome.tally) {
        (receives ? r.recordsReceived : r.recordsSent) += counts.records;
        r.retries += counts.retries;
        r.seconds += counts.seconds;
    }
    return r;
}

namespace {

/// The jobs of a run and their state, shared between the calling thread, the job threads
/// and the watcher of Ctrl-C.
class JobBoard final {
public:
    // One host slot per job index, all empty until a job attaches.
    explicit JobBoard(qsizetype count)
        : m_hosts(std::size_t(count), nullptr)
    {
    }

    /// A job's host while it runs; Ctrl-C reaches it here.
    void attach(qsizetype index, InPlaceJobHost* host)
    {
        std::lock_guard lock(m_mutex);
        m_hosts[std::size_t(index)] = host;
        // A job that attaches after Ctrl-C is aborted at once, so a job started just as the abort
        // arrives is also stopped.
        if (m_aborted)
            host->abort();
    }
    void finish(qsizetype index, FleetRun::Ended ended)
    {
        std::lock_guard lock(m_mutex);
        // The slot is cleared under the lock before `runOne` returns and its stack-held host is
        // destroyed, so `abort` never reaches a host that is gone.
        m_hosts[std::size_t(index)] = nullptr;
        m_ended.push_back(std::move(ended));
        m_changed.notify_all();
    }
    /// Ctrl-C: every running job is told; none starts after.
    void abort()
    {
        std::lock_guard lock(m_mutex);
        m_aborted = true;
        for (InPlaceJobHost* host : m_hosts) {
            if (host)
                host->abort();
        }
    }
    bool aborted()
    {
        std::lock_guard lock(m_mutex);
        return m_aborted;
    }
    /// Waits for jobs that ended and takes them.
    std::vector<FleetRun::Ended> takeEnded()
    {
        std::unique_lock lock(m_mutex);
        // Blocks until at least one job has ended, then hands over every ended job at once and
        // leaves the list empty.
        m_changed.wait(lock, [this] { return !m_ended.empty(); });
        return std::exchange(m_ended, {});
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<InPlaceJobHost*> m_hosts;
    std::vector<FleetRun::Ended> m_ended;
    bool m_aborted = false;
};

/// Runs one register's job on the calling (job) thread.
void runOne(
    const FleetRun::Job& job, qsizetype index, CliLinkOptions::Answer answer, JobBoard& board)
{
    // The connection, prompter, progress and host all live on this job thread's stack, so each
    // register has its own, and its progress lines carry its name.
    LinkConnection connection(job.ports);
    CliPrompter prompter(answer, job.where.name);
    StderrProgress progress(job.request.kind, stderr, 500, job.where.name);
    InPlaceJobHost host(&progress);
    board.attach(index, &host);
    // The request is copied so that this job's prompter can be set without touching the shared
    // job.
    JobRequest request = job.request;
    request.prompter = &prompter;
    FleetRun::Ended ended;
    ended.index = index;
    ended.started = true;
    // `runJob` blocks this thread until the job ends; the host is attached before it so Ctrl-C can
    // reach the job while it runs.
    ended.outcome = runJob(request, host, connection);
    progress.flush();
    ended.message = prompter.lastMessage();
    // `finish` is the last step because it wakes the calling thread, which then joins this thread.
    board.finish(index, std::move(ended));
}

} // namespace

QList<RegisterResult> FleetRun::run(const QList<Job>& jobs, const Finished& finished)
{
    QList<RegisterResult> results(jobs.size());
    JobBoard board(jobs.size());
    std::deque<qsizetype> waiting;
    for (qsizetype i = 0; i < jobs.size(); ++i)
        waiting.push_back(i);
    std::map<qsizetype, std::thread> running;
    QSet<QString> busyWires;

    // Goes through the waiting jobs in order, skipping those whose wire is busy and leaving them
    // in place; with parallel 2 and jobs A on COM1, B on COM1 and C with no wire, A and C start
    // and B waits until A ends.
    const auto startMore = [&] {
        for (auto it = waiting.begin();
             it != waiting.end() && int(running.size()) < m_parallel && !board.aborted();) {
            const qsizetype index = *it;
            const QString& wire = jobs.at(index).where.wire;
            if (!wire.isEmpty() && busyWires.contains(wire)) {
                ++it;
                continue;
            }
            it = waiting.erase(it);
            if (!wire.isEmpty())
                busyWires.insert(wire);
            running.emplace(index,
                std::thread(runOne, std::cref(jobs.at(index)), index, m_answer, std::ref(board)));
        }
    };
    const auto take = [&](const Ended& ended) {
        auto thread = running.find(ended.index);
        // The job has called `finish` but its thread may still be unwinding, so the thread is
        // joined before it is erased.
        thread->second.join();
        running.erase(thread);
        // Frees the wire for the next job on it; a job with no wire never added one, so removing
        // it changes nothing.
        busyWires.remove(jobs.at(ended.index).where.wire);
        results[ended.index] = finished ? finished(ended) : result(jobs.at(ended.index), ended);
    };

    {
        AbortOnSignal abortOnSignal([&board] { board.abort(); });
        startMore();
        // Each round takes the jobs that ended and starts more in their place; after an abort
        // `startMore` starts nothing, so the loop ends when the last running job does.
        while (!running.empty()) {
            for (const Ended& ended : board.takeEnded())
                take(ended);
            startMore();
        }
    }
    m_aborted = board.aborted();
    // When no job is running, no wire is busy, so `startMore` starts a waiting job unless the run
    // was aborted; the jobs left here are those the abort kept from starting, and each gets an
    // unstarted Ended.
    for (const qsizetype index : waiting) {
        Ended ended;
        ended.index = index;
        results[index] = finished ? finished(ended) : result(jobs.at(index), ended);
    }
    m_results = results;
    return results;
}

int FleetRun::runAndPrint(
    const QList<Job>& jobs, const Finished& finished, bool json, QTextStream& out)
{
    QElapsedTimer clock;
    clock.start();
    // The caller's `finished` is wrapped so each result is printed on the calling thread as its
    // job ends, in the order jobs end, while `run` still returns the results in job order.
    const QList<RegisterResult> all = run(jobs, [&](const Ended& ended) {
        RegisterResult r = finished ? finished(ended) : result(jobs.at(ended.index), ended);
        print(r, json, out);
        return r;
    });
    printSummary(all, double(clock.elapsed()) / 1000.0, json, out);
    // A single register whose result is not ok makes the exit status 1.
    for (const RegisterResult& r : all) {
        if (!r.ok)
            return 1;
    }
    return 0;
}
