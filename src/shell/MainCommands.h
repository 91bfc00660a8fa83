#pragma once

#include <QHash>
#include <QString>

#include <functional>

namespace tillwise::shell {

/// The registry through which the main menu's items are wired: one handler per item
/// object name ("M_loaddisk_5", "hist01", ...). Whoever builds a command registers it
/// here; an item without a handler stays disabled.
class MainCommands final {
public:
    using Handler = std::function<void()>;

    /// Registers (or replaces) the handler of an item; an empty handler removes it.
    /// `owner` tags the handler so that its owner can take back only its own ones.
    void set(const QString& name, Handler handler, const void* owner = nullptr);
    void remove(const QString& name) { set(name, {}); }
    /// Removes the handlers still registered under this owner tag.
    void removeOwnedBy(const void* owner);
    bool has(const QString& name) const { return m_handlers.contains(name); }
    /// Runs the handler; false when none is registered.
    bool run(const QString& name) const;
    /// Counts changes so a window can tell that it must re-apply enabled states.
    int generation() const { return m_generation; }

private:
    QHash<QString, Handler> m_handlers;
    QHash<QString, const void*> m_owners;
    int m_generation = 0;
};

} // namespace tillwise::shell
