#pragma once

#include <QString>

namespace tillwise::options {

/// A parameter (one byte, 1..256) or an option (one bit, 1..1024) of the configuration.
enum class OptionKind { Parameter, Option };

/// The built-in table of every parameter and option: its number, the UI text of its name
/// and its help topic. Parameters 1..223 and options 1..538 are named; the rest are not.
class OptionCatalogue final {
public:
    static constexpr int ParameterCount = 256;
    static constexpr int OptionCount = 1024;
    static constexpr int ParameterHelpBase = 601000;
    static constexpr int OptionHelpBase = 602000;

    /// One entry: number, text id and help offset are 0 for an unnamed entry. `english` is
    /// the name shown when the UI text table has no text under `textId`.
    struct Entry {
        int number = 0;
        int textId = 0;
        int helpOffset = 0;
        const char* english = nullptr;
    };

    /// 256 parameters or 1024 options.
    static int count(OptionKind kind);
    /// Parameter or option n; an empty entry for an unnamed one or a number out of range.
    static Entry entry(OptionKind kind, int n);
    /// The name in the loaded language, empty for an unnamed entry.
    static QString text(OptionKind kind, int n);
    /// The name as lists and printouts show it: "59 - Decimals Base Currency"; an unnamed
    /// parameter as "224 - ", an unnamed option as its number alone.
    static QString displayName(OptionKind kind, int n);
    /// The help topic: 601000 or 602000 plus the entry's help offset.
    static int helpTopic(OptionKind kind, int n);
};

} // namespace tillwise::options
