#pragma once

#include "comms/JobKind.h"
#include "comms/JobProgress.h"

#include <QList>
#include <QString>

#include <chrono>
#include <cstdio>
#include <mutex>

/// Shows a running job's progress lines on stderr: one line when the register, the item
/// or the retry state changes, and otherwise at most a few lines a second. Also notes
/// the registers the job reached, in order, for the result lines at the end. With a prefix
/// (the register's name when many are served) every line starts with it.
class StderrProgress final : public tillwise::comms::JobProgress {
public:
    explicit StderrProgress(tillwise::comms::JobKind kind, std::FILE* out = stderr,
        int intervalMs = 500, QString prefix = {});

    void linesChanged(const tillwise::comms::JobProgressLines& lines) override;
    /// Prints the last state once more when it was held back by the rate limit.
    void flush();

    /// The register numbers the job showed, in order of first appearance.
    QList<int> registersReached() const;
    /// The text of one progress line.
    QString format(const tillwise::comms::JobProgressLines& lines) const;

private:
    using Clock = std::chrono::steady_clock;

    mutable std::mutex m_mutex;
    std::FILE* m_out;
    QString m_prefix;
    QString m_countLabel;
    std::chrono::milliseconds m_interval;
    Clock::time_point m_lastPrint {};
    tillwise::comms::JobProgressLines m_printed;
    tillwise::comms::JobProgressLines m_latest;
    bool m_pending = false;
    QList<int> m_registers;
};
