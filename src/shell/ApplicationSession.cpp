#include "shell/ApplicationSession.h"

#include "shell/ShellState.h"

ApplicationSession::Hooks& ApplicationSession::hooks()
{
    static Hooks hooks;
    return hooks;
}

void ApplicationSession::close()
{
    ShellState& shell = ShellState::instance();
    if (shell.applicationOpen() && hooks().saveAndClose)
        hooks().saveAndClose();
    shell.currentApplicationPath.clear();
}

bool ApplicationSession::open(const QString& path, const PasswordCheck::Ask& ask)
{
    const bool containerHandles = hooks().containerOpen && hooks().containerOpen();
    if (!containerHandles)
        close();
    return load(path, ask);
}

bool ApplicationSession::load(const QString& path, const PasswordCheck::Ask& ask)
{
    ShellState& shell = ShellState::instance();
    const LoadResult result = hooks().load ? hooks().load(path) : LoadResult::Failed;
    if (result != LoadResult::Loaded || shell.currentApplicationPath == QLatin1String("locked")) {
        shell.currentApplicationPath.clear();
        return false;
    }
    return postLoadChecks(ask);
}

bool ApplicationSession::postLoadChecks(const PasswordCheck::Ask& ask)
{
    ShellState& shell = ShellState::instance();
    if (!PasswordCheck::run(PasswordCheck::Mode::AfterLoading, ask)) {
        shell.currentApplicationPath.clear();
        return false;
    }
    if (hooks().syncRegisterAddress)
        hooks().syncRegisterAddress();
    return true;
}
