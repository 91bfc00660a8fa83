/*
 * Runs the login-number dialog through the Ask callback in one of two modes and returns success, a
 * cancellation or a refusal.
 */
#include "shell/PasswordCheck.h"

#include "base/ApplicationPath.h"
#include "base/Errors.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "shell/ShellState.h"

using namespace tillwise::base;

namespace tillwise::shell {

namespace {
// The typed text as a decimal number; 0 when it is not one.
quint32 typedNumber(const QString& text)
{
    // Leading and trailing spaces are ignored; text that is not a decimal unsigned number, or
    // overflows it, yields 0.
    bool ok = false;
    const quint32 value = text.trimmed().toUInt(&ok, 10);
    return ok ? value : 0;
}
} // namespace

Status PasswordCheck::run(ShellState& shell, Mode mode, const Ask& ask)
{
    if (mode == Mode::AfterLoading) {
        if (!shell.applicationOpen())
            return cancelled();
        const quint32 stored = shell.configuration().dealerId();
        // A stored id of 0 means no check, so no dialog appears.
        if (stored == 0)
            return Status::success();
        const std::optional<QString> typed = ask(shell.applicationPath());
        if (!typed)
            return cancelled();
        // Since a non-number yields 0 and the stored id is non-zero here, such text is always
        // refused.
        if (typedNumber(*typed) == stored)
            return Status::success();
        return Error { shell.applicationPath(), TextId::WrongPassword, ErrorKind::Refused };
    }

    // Entry mode asks nothing while an application is open.
    if (shell.applicationOpen())
        return Status::success();
    const std::optional<QString> typed = ask(uiCaption(TextId::ProgramTitle));
    if (!typed)
        return cancelled();
    // Goes into the shell's configuration record: the attached one, or the shell's own zero
    // record.
    shell.configuration().setDealerId(typedNumber(*typed));
    return Status::success();
}

} // namespace tillwise::shell
