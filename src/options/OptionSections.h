#pragma once

#include "options/OptionCatalogue.h"

#include <QList>
#include <QString>

namespace tillwise::options {

/// The eighteen topic tabs of the parameters and options: "All", "Filter" and sixteen
/// built-in lists of parameter and option numbers.
class OptionSections final {
public:
    static constexpr int Count = 18;
    static constexpr int All = 1;
    static constexpr int Filter = 4;

    enum class Kind { All, Filter, List };

    struct Section {
        int number = 0;
        int textId = 0;
        Kind kind = Kind::List;
        QList<int> parameters; ///< ascending; numbers above 256 are left out
        QList<int> options; ///< ascending
    };

    /// Section 1..18; an empty list section for any other number.
    static const Section& section(int number);
    /// The tab caption (UI text without mnemonic markers); empty means the section has no
    /// tab.
    static QString caption(int number);
    /// True when n is in the section's built-in list of that kind (list sections only).
    static bool listed(int number, OptionKind kind, int n);
    /// Reads a list written as "4..6, 17..19, 34" into ascending numbers.
    static QList<int> parseList(const char* text);
};

} // namespace tillwise::options
