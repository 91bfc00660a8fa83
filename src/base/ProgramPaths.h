#pragma once

#include <QString>

namespace tillwise::base {

/// Resolves every file that lives "next to the program": settings, preferences, window
/// positions, recent list, language folders, audit log, help files and the Update folder.
///
/// The folder is, in this order: the environment variable named by `overrideVariable()`
/// (`TILLWISE_HOME`, or `FWLOAD_HOME` for the firmware updater), the folder of the
/// executable when it is writable, else the user's data folder.
class ProgramPaths final {
public:
    /// The folder that holds the program's own files, without a trailing separator.
    static QString folder();
    /// A file or sub-folder of the program folder, e.g. file("tillwise.str").
    static QString file(const QString& name);
    /// A folder of files shipped with the program ("lang", "help"): the one in the program
    /// folder when there is one, else the one installed with the program
    /// (<prefix>/share/tillwise/<name> beside <prefix>/bin, or under TILLWISE_SHARE_DIR
    /// when that is set), else the program folder's.
    static QString shippedFolder(const QString& name);
    /// The program's base name ("tillwise" or "fwload32") plus the given extension,
    /// e.g. withExtension(".SET") -> <folder>/tillwise.SET.
    static QString withExtension(const QString& extension);

    /// Chooses the program: its base name and the environment variable that overrides
    /// the folder. `tillwise` and its tools use the defaults.
    static void setProgram(const QString& baseName, const QString& overrideVariable);
    static QString baseName();
    static QString overrideVariable();
};

} // namespace tillwise::base
