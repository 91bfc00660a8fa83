#include "shell/MainCommands.h"

MainCommands& MainCommands::instance()
{
    static MainCommands commands;
    return commands;
}

void MainCommands::set(const QString& name, Handler handler)
{
    if (handler)
        m_handlers.insert(name, std::move(handler));
    else
        m_handlers.remove(name);
    ++m_generation;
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
