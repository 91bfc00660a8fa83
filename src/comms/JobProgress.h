#pragma once

#include <QString>

#include <cstdint>

namespace tillwise::comms {

/// The lines of the progress window: register, what is being transferred, its record
/// total, the running count and the hidden report-file/modem line.
struct JobProgressLines {
    int registerNumber = 0; ///< 0: the register line is hidden
    QString heading; ///< "File Type :", "Command :" or "Report :"
    QString name; ///< what is being transferred
    std::int64_t total = 0; ///< records of the current item (the bar's maximum)
    std::int64_t count = 0; ///< accepted replies since the last reset (the bar's position)
    QString countText; ///< empty: the count is shown; else "RETRY n" or "SYNC"
    QString extraLine; ///< report file name or modem reply line (hidden when empty)

    /// The rounded percentage of count over total (0 without a total).
    int percent() const
    {
        if (total <= 0)
            return 0;
        const std::int64_t shown = count < total ? count : total;
        return int((shown * 200 + total) / (2 * total));
    }
    bool operator==(const JobProgressLines&) const = default;
};

/// Receives the progress of a running job; called on the job's worker thread, so a
/// window forwards the lines to its own thread.
class JobProgress {
public:
    virtual ~JobProgress() = default;
    /// The lines changed (any of them).
    virtual void linesChanged(const JobProgressLines& lines) = 0;
};

} // namespace tillwise::comms
