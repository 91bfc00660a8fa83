#pragma once

#include <QString>

namespace tillwise::base {

/// The program's version, compiled in: product version (the project's), file version (the
/// product version and the build number) and build (the part of the file version after
/// its last ".").
class VersionInfo final {
public:
    static QString fileVersion();
    static QString productVersion();
    static QString build();
    /// The part after the last "." of a version text (the whole text without one).
    static QString buildOf(const QString& version);
};

} // namespace tillwise::base
