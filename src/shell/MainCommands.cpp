/*
 * Keeps the menu handlers by item name, with an optional owner tag per name. Every set, including
 * removals, increments the generation counter.
 */
#include "shell/MainCommands.h"

#include <QStringList>

namespace tillwise::shell {

void MainCommands::set(const QString& name, Handler handler, const void* owner)
{
    // The old tag is dropped first, so a replacement registered without an owner cannot be taken
    // back later by the previous owner.
    m_owners.remove(name);
    if (handler) {
        m_handlers.insert(name, std::move(handler));
        if (owner)
            m_owners.insert(name, owner);
    } else {
        m_handlers.remove(name);
    }
    ++m_generation;
}

void MainCommands::removeOwnedBy(const void* owner)
{
    // The names are collected first, because set edits m_owners while the loop runs.
    const QStringList names = m_owners.keys(owner);
    for (const QString& name : names)
        set(name, {});
}

bool MainCommands::run(const QString& name) const
{
    const auto it = m_handlers.constFind(name);
    if (it == m_handlers.constEnd())
        return false;
    // A copy: the handler may replace itself while it runs.
    const Handler handler = *it;
    handler();
    return true;
}

} // namespace tillwise::shell
