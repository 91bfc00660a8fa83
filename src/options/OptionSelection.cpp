/*
 * Decides which parameters and options a section tab shows. Entries locked by the country presets
 * in m_locks are left out of every section. Beyond that, All takes every entry, Filter applies the
 * text and set-only filter to the current values, and list sections use their built-in lists.
 * parameterPlaces gives how many parameter places a tab needs, and ParameterGridShape turns that
 * count into a grid shape.
 */
#include "options/OptionSelection.h"

#include "options/OptionSections.h"
#include "options/OptionValues.h"
#include "store/CountryPresets.h"

using namespace tillwise::store;

namespace tillwise::options {

bool OptionSelection::hidden(OptionKind kind, int n) const
{
    return kind == OptionKind::Parameter ? CountryPresets::parameterLocked(m_locks, n)
                                         : CountryPresets::optionLocked(m_locks, n);
}

bool OptionSelection::passes(const OptionFilter& filter, OptionKind kind, int n) const
{
    if (!filter.text.isEmpty()) {
        const QString text = OptionCatalogue::text(kind, n);
        // The match ignores case by lowercasing both strings. An unnamed entry fails any non-empty
        // text filter.
        if (text.isEmpty() || !text.toLower().contains(filter.text.toLower()))
            return false;
    }
    if (filter.setOnly)
        return kind == OptionKind::Parameter ? m_values.parameter(n) != 0 : m_values.option(n);
    return true;
}

bool OptionSelection::member(int section, const OptionFilter& filter, OptionKind kind, int n) const
{
    if (hidden(kind, n))
        return false;
    switch (OptionSections::section(section).kind) {
    case OptionSections::Kind::All:
        return true;
    case OptionSections::Kind::Filter:
        return passes(filter, kind, n);
    case OptionSections::Kind::List:
        break;
    }
    return OptionSections::listed(section, kind, n);
}

QList<int> OptionSelection::members(int section, const OptionFilter& filter, OptionKind kind) const
{
    QList<int> numbers;
    for (int n = 1; n <= OptionCatalogue::count(kind); ++n) {
        if (member(section, filter, kind, n))
            numbers.append(n);
    }
    return numbers;
}

int OptionSelection::parameterPlaces(int section, const OptionFilter& filter) const
{
    const OptionSections::Section& s = OptionSections::section(section);
    switch (s.kind) {
    case OptionSections::Kind::All:
        return OptionCatalogue::ParameterCount;
    case OptionSections::Kind::Filter:
        // An empty filter counts all 256 places without scanning; otherwise only passing entries
        // that are not locked are counted.
        return filter.isEmpty() ? OptionCatalogue::ParameterCount
                                : int(members(section, filter, OptionKind::Parameter).size());
    case OptionSections::Kind::List:
        break;
    }
    // The count of the built-in list, with locked entries still included.
    return int(s.parameters.size());
}

} // namespace tillwise::options

namespace tillwise::options {

ParameterGridShape ParameterGridShape::forPlaces(int places)
{
    // Up to 16 places gives {2, places}; more gives 4 and half the places rounded up, so 37 places
    // give {4, 19}.
    if (places <= 16)
        return { 2, places };
    return { 4, (places + 1) / 2 };
}

} // namespace tillwise::options
