#pragma once

#include <QString>

namespace tillwise::comms {

class JobContext;

/// Sends what the application's update file lists (jobs "All Changes" and "Only File
/// Changes"): records, the configuration and text record, keys, logos and PLUs, in the
/// text order of the lines, then the end markers and the initialise the changes need.
class UpdateFileTransfer final {
public:
    explicit UpdateFileTransfer(JobContext& job)
        : m_job(job)
    {
    }

    void send();

    /// What the changes sent ask the register to initialise.
    enum class Initialise { None, Configuration, Logo, Logo2, Other };
    /// The initialise for the noted changes (configuration, graphic logo, graphic logo 2).
    static Initialise initialiseFor(bool configuration, bool logo, bool logo2);

private:
    JobContext& m_job;
};

} // namespace tillwise::comms
