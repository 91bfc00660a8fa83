#pragma once

#include "common/Result.h"

#include <QString>

namespace tillwise::store {

/// What a program that had a container open leaves beside it when it is killed: its
/// working folder (named by the stamp in the lock file) and a half-written archive. Used
/// by the next open to tell work worth keeping from work that is already in the container.
namespace ContainerLeftovers {

/// Written into the working folder while it is packed: a folder left with it holds a
/// complete state that a save did not finish writing.
inline QString savingMark()
{
    return QStringLiteral(".saving");
}
/// Entries are unpacked under this suffix and renamed when whole.
inline QString partSuffix()
{
    return QStringLiteral(".part");
}

/// The working folder a lock's stamp names; empty for a stamp that names no plain folder.
QString workingFolderOf(const QString& containerPath, const QString& stamp);
/// Every file of a working folder is as the container holds it: the session changed
/// nothing (files it had not unpacked yet and the settings written at close aside).
bool sameAsContainer(const QString& containerPath, const QString& folder);
/// Moves a working folder aside to "X.vcc.recovered-<stamp>/"; the folder it went to.
Result<QString> setAside(const QString& containerPath, const QString& folder, const QString& stamp);
/// Removes what a save that was killed while it wrote the archive left: libzip writes a
/// new archive as "X.vcc.XXXXXX" (six random letters and digits) and renames it over the
/// container when complete. A whole archive or another file of such a name stays. Only
/// while the container's lock is held, so that no running save is touched.
void removePartialArchives(const QString& containerPath);

} // namespace ContainerLeftovers

} // namespace tillwise::store
