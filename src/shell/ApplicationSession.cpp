#include "shell/ApplicationSession.h"

#include "base/ApplicationPath.h"
#include "base/Errors.h"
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

Status ApplicationSession::open(const QString& path, const PasswordCheck::Ask& ask)
{
    const bool containerHandles = hooks().containerOpen && hooks().containerOpen();
    if (!containerHandles)
        close();
    return load(path, ask);
}

Status ApplicationSession::load(const QString& path, const PasswordCheck::Ask& ask)
{
    const Status files = loadFiles(path);
    if (!CurrentApplication::isOpen())
        return files;
    const Status checks = postLoadChecks(ask);
    return checks.ok() ? files : checks;
}

Status ApplicationSession::loadFiles(const QString& path)
{
    const Status loaded = hooks().load ? hooks().load(path) : cancelled();
    if (!loaded.ok() || !CurrentApplication::isOpen()) {
        CurrentApplication::clear();
        return loaded.ok() ? cancelled() : loaded;
    }
    // Every application brings its own connection settings (its .VST when present).
    return SettingsRecord::current().load(CurrentApplication::path());
}

Status ApplicationSession::postLoadChecks(const PasswordCheck::Ask& ask)
{
    const Status login = PasswordCheck::run(PasswordCheck::Mode::AfterLoading, ask);
    if (!login.ok()) {
        CurrentApplication::clear();
        return login;
    }
    // The register address is kept byte for byte as the configuration stores it.
    const Ipv4Address wanted = ShellState::instance().configuration().networkAddress(0);
    SettingsRecord& settings = SettingsRecord::current();
    if (settings.ipBase() != wanted) {
        settings.setIpBase(wanted);
        return settings.save(CurrentApplication::path());
    }
    return Status::success();
}

} // namespace tillwise::shell
