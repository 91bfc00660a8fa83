#pragma once

#include <functional>

namespace tillwise::comms {

class JobContext;

/// Runs the work of a job on a worker thread and shows its progress meanwhile: the
/// progress window in the desktop program, stderr lines in the command-line front end.
/// run() returns when the work has ended.
class JobHost {
public:
    virtual ~JobHost() = default;
    virtual void run(JobContext& context, const std::function<void()>& work) = 0;
};

} // namespace tillwise::comms
