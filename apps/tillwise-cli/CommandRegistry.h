#pragma once

#include "CliCommand.h"

#include <functional>
#include <memory>
#include <vector>

/// The table of commands of the headless front end. Each command registers itself from
/// its own source file with a `CommandRegistration`, so adding a command means adding a
/// file.
class CommandRegistry final {
public:
    using Factory = std::function<std::unique_ptr<CliCommand>()>;

    static CommandRegistry& instance();
    void add(Factory factory);
    /// A new instance of the named command, or nullptr.
    std::unique_ptr<CliCommand> create(const QString& name) const;
    /// One instance of every command, sorted by name.
    std::vector<std::unique_ptr<CliCommand>> all() const;

private:
    std::vector<Factory> m_factories;
};

/// Registers command T when the program starts: `static CommandRegistration<MyCommand> r;`.
template <typename T> struct CommandRegistration {
    CommandRegistration()
    {
        CommandRegistry::instance().add([] { return std::make_unique<T>(); });
    }
};
