#pragma once

#include <QString>
#include <QStringList>

namespace tillwise::store {

/// File and folder chores shared by the application store and the containers: file sets
/// by base name, copies, backups and the removal of working folders.
class FileOperations final {
public:
    /// Full paths of the regular files in the folder of `path` whose name is the base
    /// name of `path` (up to its last dot) followed by a dot and any extension; the base
    /// name is compared without regard to case. Sorted by name.
    static QStringList filesOfSet(const QString& path);
    /// The files of `filesOfSet` that belong to the application itself: header (.VAP),
    /// texts and register files (.V00 .. .V99, with their variants such as .V57V2 and
    /// .V00_1), logos and keys (register files too), update file (.VUP), settings (.VST) and
    /// stock copy (.VSM). A backup, a container or its lock beside them are left out.
    static QStringList ownFilesOfSet(const QString& path);
    /// The path without its last extension ("C:/a/SHOP.VAP" -> "C:/a/SHOP").
    static QString basePath(const QString& path);
    /// The path with its last extension replaced (extension given with its dot).
    static QString withExtension(const QString& path, const QString& extension);

    /// Byte copy over an existing target, through a temporary file so a failed copy never
    /// leaves a half-written target; false when the source is missing.
    static bool copyFile(const QString& source, const QString& target);
    /// Copies the file to the same path with extension .backup.
    static bool backupFile(const QString& path);
    /// Deletes the files of a folder (not its subfolders); true when all went.
    static bool deleteFilesOf(const QString& folder);
    /// Deletes the files of a folder and then the folder.
    static bool removeFolder(const QString& folder);
    /// Removes the subfolders of `folder` whose name contains ".tmp" when they are empty;
    /// folders with files (a crashed session's working copy) stay for Restore.
    static void removeWorkingFolders(const QString& folder);
    /// Creates an empty file, or empties an existing one.
    static bool createEmptyFile(const QString& path);
};

} // namespace tillwise::store
