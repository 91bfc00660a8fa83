/*
 * Switches the main window's current application. open closes the current one unless a container
 * is open, then calls load; load runs loadFiles and, only when the store ends up open,
 * postLoadChecks. The store-specific work comes through Hooks, and a missing load hook counts as a
 * cancellation. Each failure path clears the store's path, so a failed load or login leaves no
 * application current.
 */
#include "shell/ApplicationSession.h"

#include "base/AppContext.h"
#include "base/Errors.h"
#include "shell/ShellState.h"
#include "store/ApplicationStore.h"

using namespace tillwise::base;
using namespace tillwise::store;

namespace tillwise::shell {

ApplicationSession::ApplicationSession(AppContext& app, ApplicationStore& store, ShellState& state)
    : m_app(app)
    , m_store(store)
    , m_state(state)
{
}

void ApplicationSession::close()
{
    // Taken before saving and clearing, so the WAN-port step below still knows an application was
    // open.
    const bool wasOpen = m_store.isOpen();
    if (wasOpen && m_hooks.saveAndClose)
        m_hooks.saveAndClose();
    m_store.clearPath();
    // Without a container the working WAN port goes back into the preferences.
    if (wasOpen && !(m_hooks.containerOpen && m_hooks.containerOpen()))
        m_app.wanPort().giveBackTo(m_app.preferences());
}

Status ApplicationSession::open(const QString& path, const PasswordCheck::Ask& ask)
{
    const bool containerHandles = m_hooks.containerOpen && m_hooks.containerOpen();
    if (!containerHandles)
        close();
    return load(path, ask);
}

Status ApplicationSession::load(const QString& path, const PasswordCheck::Ask& ask)
{
    const Status files = loadFiles(path);
    if (!m_store.isOpen())
        return files;
    const Status checks = postLoadChecks(ask);
    // A failed check wins; otherwise the loadFiles status is returned, which can be a settings
    // error with the application still open.
    return checks.ok() ? files : checks;
}

Status ApplicationSession::loadFiles(const QString& path)
{
    const Status loaded = m_hooks.load ? m_hooks.load(path) : cancelled();
    if (!loaded.ok() || !m_store.isOpen()) {
        m_store.clearPath();
        // A hook that reports success while the store has nothing open is turned into a
        // cancellation.
        return loaded.ok() ? cancelled() : loaded;
    }
    // Every application brings its own connection settings (its .VST when present).
    return m_app.settings().load(m_store.path());
}

Status ApplicationSession::postLoadChecks(const PasswordCheck::Ask& ask)
{
    const Status login = PasswordCheck::run(m_state, PasswordCheck::Mode::AfterLoading, ask);
    if (!login.ok()) {
        m_store.clearPath();
        return login;
    }
    // The register address is kept byte for byte as the configuration stores it.
    const Ipv4Address wanted = m_state.configuration().networkAddress(0);
    SettingsRecord& settings = m_app.settings();
    // Saved only when the address differs, so an unchanged address writes nothing; a failed save
    // is returned with the application left open.
    if (settings.ipBase() != wanted) {
        settings.setIpBase(wanted);
        return settings.save(m_store.path());
    }
    return Status::success();
}

} // namespace tillwise::shell
