#pragma once

#include <QString>

namespace tillwise::base {

/// The names of an application's files, derived from the full path of its `.VAP` file.
namespace ApplicationPath {
/// `applicationPath` with its extension replaced (".VAP" -> `extension`, e.g. ".VST" or
/// ".V01"); a path without an extension gets `extension` appended; empty stays empty.
QString replaceExtension(const QString& applicationPath, const QString& extension);
/// A path as the open application's: "locked" and blanks-only paths count as none.
QString normalised(const QString& path);
} // namespace ApplicationPath

} // namespace tillwise::base
