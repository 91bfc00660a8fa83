#pragma once

#include "options/OptionCatalogue.h"

#include <QList>
#include <QString>

namespace tillwise::store {
class ApplicationConfig;
}

namespace tillwise::options {

class OptionValues;

/// The filter of the "Filter" tab: a text the entry's name must contain (any case) and
/// whether only set options and non-zero parameters pass.
struct OptionFilter {
    QString text;
    bool setOnly = false;

    bool isEmpty() const { return text.isEmpty() && !setOnly; }
};

/// Which parameters and options one tab shows: the members of its section that the
/// country preset of the configuration does not lock.
class OptionSelection final {
public:
    OptionSelection(const store::ApplicationConfig& locks, const OptionValues& values)
        : m_locks(locks)
        , m_values(values)
    {
    }

    /// A parameter or option the country preset locks; it is shown in no tab.
    bool hidden(OptionKind kind, int n) const;
    /// The filter test of the "Filter" tab.
    bool passes(const OptionFilter& filter, OptionKind kind, int n) const;
    /// Membership of the entry in `section` (the filter counts for "Filter" only).
    bool member(int section, const OptionFilter& filter, OptionKind kind, int n) const;
    /// The members of `section` in ascending order.
    QList<int> members(int section, const OptionFilter& filter, OptionKind kind) const;
    /// The number of parameter places of the section's grid: 256 for "All", the length of
    /// a list section's parameter list, and for "Filter" the parameters that pass (256 when
    /// the filter is empty).
    int parameterPlaces(int section, const OptionFilter& filter) const;

private:
    const store::ApplicationConfig& m_locks;
    const OptionValues& m_values;
};

} // namespace tillwise::options

namespace tillwise::options {

/// The shape of the parameter grid for c places: up to 16 places two columns (name,
/// value) of c rows, more places four columns (name, value, name, value) of ⌈c / 2⌉ rows.
/// The m-th placed parameter (from 0) goes to row m mod rows of pair m div rows.
struct ParameterGridShape {
    int columns = 2;
    int rows = 0;

    static ParameterGridShape forPlaces(int places);
    int rowOf(int m) const { return rows > 0 ? m % rows : 0; }
    /// The value column of the m-th place (1 or 3).
    int valueColumnOf(int m) const { return rows > 0 ? 2 * (m / rows) + 1 : 1; }
};

} // namespace tillwise::options
