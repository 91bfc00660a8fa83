#pragma once

#include <QString>

namespace tillwise::base {

/// Gives `currentApplicationPath`, the full path of the open application's `.VAP` file
/// (empty when no application is open), kept by the current application context, and
/// derives the names of its other files.
class CurrentApplication final {
public:
    /// The `.VAP` path of the open application; empty when none is open.
    static QString path();
    /// Makes `path` the open application. "locked" and blanks-only paths count as none.
    static void setPath(const QString& path);
    static void clear() { setPath(QString()); }
    static bool isOpen() { return !path().isEmpty(); }

    /// The open application's file with another extension (".VST", ".V01"...);
    /// empty when no application is open.
    static QString withExtension(const QString& extension);
    /// `applicationPath` with its extension replaced (".VAP" -> `extension`); a path
    /// without an extension gets `extension` appended.
    static QString replaceExtension(const QString& applicationPath, const QString& extension);
};

/// Shorthand for CurrentApplication::path().
inline QString currentApplicationPath()
{
    return CurrentApplication::path();
}

} // namespace tillwise::base
