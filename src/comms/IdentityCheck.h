#pragma once

#include <QByteArray>

namespace tillwise::comms {

class JobContext;

/// Checks before a send that the application was made for the register at the other end:
/// the register's identity text and keyboard kind against the application's model code
/// and keyboard type.
class IdentityCheck final {
public:
    /// The register's keyboard kind when the memory-size reply names none.
    static constexpr int UnknownKeyboard = 255;

    /// 1 when the application fits, else the job's error code (20..26).
    /// `modelCode` is the first four bytes of the configuration record.
    static int judge(const QByteArray& identityText, const QByteArray& modelCode, int keyboardType,
        int registerKeyboardKind);

    /// Asks the register ("C" "H", then "C" "V") and judges. A register that does not
    /// answer the identity request is not checked (1, with the time-out cleared).
    /// Any other failure is left in the job's error word.
    static int run(JobContext& job);

    /// The identity text of a "C" "H" reply (bytes 48..511; missing bytes read as 0, the
    /// text ends at the first NUL).
    static QByteArray identityText(const QByteArray& reply);
};

} // namespace tillwise::comms
