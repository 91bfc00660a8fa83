#pragma once

#include "common/Result.h"

#include <QString>

#include <functional>
#include <optional>

namespace tillwise::shell {

class ShellState;

/// The login-number check of an opened application (mode 1) and the entry of a login
/// number before register jobs when no application is open (mode 0).
class PasswordCheck final {
public:
    /// Shows the entry dialog with the given caption; the typed text, or nothing on Cancel.
    using Ask = std::function<std::optional<QString>(const QString& caption)>;

    enum class Mode { EnterNumber = 0, AfterLoading = 1 };

    /// Uses the shell state's application path and configuration record. A wrong number
    /// after loading is refused with "Wrong Password" and the path; no application or no
    /// answer is a cancellation.
    static Status run(ShellState& shell, Mode mode, const Ask& ask);
};

} // namespace tillwise::shell
