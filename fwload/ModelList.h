#pragma once

#include <QString>
#include <QStringList>

namespace fwload {

/// The register models fwload32 offers; a model's code is its position in the list.
/// Codes 10 and 11 are internal (set by identification only) and have no entry.
class ModelList final {
public:
    static constexpr int Count = 10;
    static constexpr int InterfaceSeries = 10;
    static constexpr int LoaderOnlySeries = 11;

    static QStringList names();
    /// The model's name; internal codes and codes out of range use the first entry's name.
    static QString name(int code);
    /// The code of a command-line model name ("VPrintFM" and unknown names give 0).
    static int codeForCommandLine(const QString& name);
    static bool networkAllowed(int code);
    static bool isTouch(int code) { return code >= 6 && code <= 9; }
    /// Requests without the "MD" prefix and whole replies.
    static bool rawReplies(int code) { return code == InterfaceSeries || code == LoaderOnlySeries; }
};

} // namespace fwload
