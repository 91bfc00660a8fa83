#pragma once

#include "comms/JobKind.h"

#include <QString>

namespace tillwise::base {
class Prompter;
}

namespace tillwise::comms {

/// The error codes a transfer job ends with, their message texts, and the message shown
/// when a job ends.
class JobErrors final {
public:
    /// The link could not be opened; the job never started.
    static constexpr int LinkNotOpened = -1;
    static constexpr int None = 0;
    static constexpr int ReadFailed = 1;
    static constexpr int TimeOut = 2;
    static constexpr int UserBreak = 3;
    static constexpr int SendFailed = 4;
    static constexpr int NotEnoughMemory = 5;
    static constexpr int WrongApplication = 6;
    static constexpr int NotSupportedByFlash = 7;
    static constexpr int WrongPassword = 8;
    static constexpr int NoDns = 9;
    static constexpr int StoreManagementChanged = 11;
    static constexpr int NotForTarn4X = 20;
    static constexpr int ConfigIsForTarn4X = 21;
    static constexpr int NotForTarn9xx = 22;
    static constexpr int ConfigIsForTarn9xx = 23;
    static constexpr int NotForKorva30 = 24;
    static constexpr int WrongKeyboardType = 26;
    /// The register's firmware is too old to report its information; no message.
    static constexpr int InformationRejected = 31;

    /// The UI text of an error code's message; 0 for none (no error, code 31, unknown).
    static int textId(int code);
    /// The message of an error code; empty when it has none.
    static QString text(int code);
    /// The caption of the job's message boxes: the job title, or "Communication" (text 19)
    /// when the kind has no title of its own.
    static QString caption(JobKind kind);
    /// The message at the end of a job: "Finished !!" with an information icon (not when
    /// `silent`, nor after dial and hang up), or the error's text with a stop icon.
    static void showFinalMessage(base::Prompter& prompter, JobKind kind, int code, bool silent);
};

} // namespace tillwise::comms
