/*
 * Keeps the command factories in registration order. create and all build fresh command instances
 * by calling the factories rather than keeping any instances.
 */
#include "CommandRegistry.h"

#include <algorithm>

CommandRegistry& CommandRegistry::instance()
{
    static CommandRegistry registry;
    return registry;
}

void CommandRegistry::add(Factory factory)
{
    m_factories.push_back(std::move(factory));
}

std::unique_ptr<CliCommand> CommandRegistry::create(const QString& name) const
{
    for (const Factory& factory : m_factories) {
        // A lookup builds commands until one's name matches; with duplicate names, the first
        // registered wins.
        auto command = factory();
        if (command->name() == name)
            return command;
    }
    return nullptr;
}

std::vector<std::unique_ptr<CliCommand>> CommandRegistry::all() const
{
    std::vector<std::unique_ptr<CliCommand>> commands;
    for (const Factory& factory : m_factories)
        commands.push_back(factory());
    std::sort(commands.begin(), commands.end(),
        [](const auto& a, const auto& b) { return a->name() < b->name(); });
    return commands;
}
