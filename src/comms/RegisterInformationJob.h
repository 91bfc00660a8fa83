#pragma once

#include "comms/RegisterInformation.h"

#include <QByteArray>
#include <QString>

namespace tillwise::comms {

class JobContext;

/// The work of job kind 17 inside the register loop: identity, the two firmware-date
/// gates, and the "D" "1" "5" answer parsed into the register information.
class RegisterInformationJob final {
public:
    /// The job's result when the register's firmware is too old to report.
    static constexpr int TooOld = 31;

    /// 31 when the register's firmware is too old to report; otherwise 1, with any error
    /// left in the job's error word.
    static int run(JobContext& job, RegisterInformation& info);
    /// The same with the Update folder listing given (tests fix its order).
    static int run(JobContext& job, RegisterInformation& info,
        const RegisterInformation::UpdateListing& updateListing);

    /// The identity text of a "C" "H" reply: bytes 48..511 up to the first NUL.
    static QString identityText(const QByteArray& reply);
    /// The job gate: characters 3..8 of the identity, read digit by digit as YYMMDD, are
    /// 100820 or later.
    static bool passesJobGate(const QString& identity);
};

} // namespace tillwise::comms
