#pragma once

#include <QString>
#include <QStringList>

/// Runs the tillwise-cli program of this build to its end, with TILLWISE_HOME pointing at
/// the given program folder, and keeps what it printed.
class CliProcess final {
public:
    struct Run {
        int status = -1; ///< exit status; -1 when it did not start or end in time
        QString out;
        QString err;
        long peakKiB = 0; ///< the most resident memory it took (runMeasured only)
    };

    static QString program();
    static Run run(const QStringList& arguments, const QString& home, int timeoutMs = 120000);
    /// The same, sending SIGINT (Ctrl-C) once stderr shows `trigger`.
    /// The same, killed (SIGKILL, nothing to clean up) `afterMs` milliseconds after it
    /// started, unless it ended before.
    static Run runKilled(const QStringList& arguments, const QString& home, int afterMs);
    static Run runInterrupted(const QStringList& arguments, const QString& home,
        const QString& trigger, int timeoutMs = 120000);
    /// The same, with the peak resident memory the process took (from wait4); killed when
    /// it has not ended after `timeoutMs`.
    static Run runMeasured(
        const QStringList& arguments, const QString& home, int timeoutMs = 120000);
};
