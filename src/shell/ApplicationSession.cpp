#include "shell/ApplicationSession.h"

#include "base/CurrentApplication.h"
#include "base/ProgramPreferences.h"
#include "base/SettingsRecord.h"
#include "shell/ShellContext.h"
#include "shell/ShellState.h"

using namespace tillwise::base;
using namespace tillwise::store;

namespace tillwise::shell {

ApplicationSession::Hooks& ApplicationSession::hooks()
{
    return ShellContext::current().sessionHooks();
}

void ApplicationSession::close()
{
    const bool wasOpen = CurrentApplication::isOpen();
    if (wasOpen && hooks().saveAndClose)
        hooks().saveAndClose();
    CurrentApplication::clear();
    // Without a container the working WAN port goes back into the preferences.
    if (wasOpen && !(hooks().containerOpen && hooks().containerOpen()))
        WorkingWanPort::giveBackTo(ProgramPreferences::current());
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
    return loadFiles(path) && postLoadChecks(ask);
}

bool ApplicationSession::loadFiles(const QString& path)
{
    const LoadResult result = hooks().load ? hooks().load(path) : LoadResult::Failed;
    if (result != LoadResult::Loaded || !CurrentApplication::isOpen()) {
        CurrentApplication::clear();
        return false;
    }
    // Every application brings its own connection settings (its .VST when present).
    SettingsRecord::current().load(CurrentApplication::path());
    return true;
}

bool ApplicationSession::postLoadChecks(const PasswordCheck::Ask& ask)
{
    if (!PasswordCheck::run(PasswordCheck::Mode::AfterLoading, ask)) {
        CurrentApplication::clear();
        return false;
    }
    // The register address is kept byte for byte as the configuration stores it.
    const Ipv4Address wanted = ShellState::instance().configuration().networkAddress(0);
    SettingsRecord& settings = SettingsRecord::current();
    if (settings.ipBase() != wanted) {
        settings.setIpBase(wanted);
        settings.save(CurrentApplication::path());
    }
    return true;
}

} // namespace tillwise::shell
