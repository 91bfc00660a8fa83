/*
 * Holds an editable copy of a configuration's option bits and parameter values. The copy is loaded
 * with fromConfig and changed through the range-checked setters. It is written back by applyTo, or
 * by store, which also saves and adds a change-list entry. Numbers outside 1..1024 and 1..256 are
 * ignored on write and read back as false or 0.
 */
#include "options/OptionValues.h"

#include "options/OptionCatalogue.h"
#include "store/ApplicationConfig.h"
#include "store/ApplicationStore.h"
#include "store/UpdateFile.h"

using namespace tillwise::store;

namespace tillwise::options {

namespace {
bool isOption(int n)
{
    return n >= 1 && n <= OptionCatalogue::OptionCount;
}
bool isParameter(int n)
{
    return n >= 1 && n <= OptionCatalogue::ParameterCount;
}
} // namespace

OptionValues::OptionValues() = default;

OptionValues OptionValues::fromConfig(const ApplicationConfig& config)
{
    OptionValues values;
    for (int n = 1; n <= OptionCatalogue::OptionCount; ++n)
        values.m_options[n - 1] = config.option(n);
    for (int n = 1; n <= OptionCatalogue::ParameterCount; ++n)
        values.m_parameters[n - 1] = config.parameter(n);
    return values;
}

bool OptionValues::option(int n) const
{
    return isOption(n) && m_options[n - 1];
}

void OptionValues::setOption(int n, bool on)
{
    if (isOption(n))
        m_options[n - 1] = on;
}

int OptionValues::parameter(int n) const
{
    return isParameter(n) ? m_parameters[n - 1] : 0;
}

void OptionValues::setParameter(int n, int value)
{
    if (isParameter(n))
        m_parameters[n - 1] = value;
}

void OptionValues::applyTo(ApplicationConfig& config) const
{
    for (int n = 1; n <= OptionCatalogue::OptionCount; ++n)
        config.setOption(n, m_options[n - 1]);
    for (int n = 1; n <= OptionCatalogue::ParameterCount; ++n)
        config.setParameter(n, std::uint8_t(m_parameters[n - 1] & 0xFF));
}

Status OptionValues::store(ApplicationStore& store) const
{
    // The copy must be in the configuration before save, so that the saved files contain it.
    applyTo(store.config());
    const Status saved = store.save(false);
    const QString path = store.path();
    if (!path.isEmpty())
        UpdateFile::addEntry(path, ConfigurationEntry);
    return saved;
}

int OptionValues::parseValue(const QString& text)
{
    bool ok = false;
    // Surrounding spaces are dropped, so " 12 " gives 12, while "12a" or an empty text gives 0.
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

} // namespace tillwise::options
