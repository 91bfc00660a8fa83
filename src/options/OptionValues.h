#pragma once

#include "common/Result.h"

#include <QString>

#include <array>

namespace tillwise::store {
class ApplicationConfig;
class ApplicationStore;
} // namespace tillwise::store

namespace tillwise::options {

/// A working copy of the 1024 option states and 256 parameter values of a configuration.
/// Parameters are kept as entered (any integer) and cut to their low 8 bits only when the
/// copy is written back.
class OptionValues final {
public:
    static constexpr int ConfigurationEntry = 254;

    OptionValues();
    static OptionValues fromConfig(const store::ApplicationConfig& config);

    /// Option 1..1024; false outside.
    bool option(int n) const;
    void setOption(int n, bool on);
    /// Parameter 1..256; 0 outside.
    int parameter(int n) const;
    void setParameter(int n, int value);

    /// Writes every option bit and the low 8 bits of every parameter into `config`.
    void applyTo(store::ApplicationConfig& config) const;
    /// OK of the window: writes the copy into the open application's configuration, saves
    /// the application's header files and adds the configuration entry (254) to its change
    /// list. The entry is added even when saving fails; the save's failure is returned.
    Status store(store::ApplicationStore& store) const;

    /// A value as typed: a decimal number, or 0 when the text is not one.
    static int parseValue(const QString& text);

    bool operator==(const OptionValues&) const = default;

private:
    std::array<bool, 1024> m_options {};
    std::array<int, 256> m_parameters {};
};

} // namespace tillwise::options
