#pragma once

class CRInformation;
class JobContext;

/// The work of job kind 17 inside the register loop: identity, the two firmware-date
/// gates, and the "D" "1" "5" answer parsed into the register information.
class RegisterInformationJob final {
public:
    /// 31 when the register's firmware is too old to report; otherwise 1, with any error
    /// left in the job's error word.
    static int run(JobContext& job, CRInformation& info);
};
