#pragma once

#include "files/RegisterFile.h"

#include <QString>

namespace tillwise::files {

/// Builds or extends the register files of an application after "New" and after the
/// configuration dialog: the opener the application store calls for every file number.
namespace RegisterFileChecker {

/// Creates (`create`) or extends file `n` of the application at `vapPath` for the
/// configuration `context`; files the PC does not keep are skipped with success. A failure
/// is the file error of the file (not shown).
Status checkFile(const QString& vapPath, int n, bool create, const RecordContext& context,
    const RegisterFile::ProgressFn& progress = {});

} // namespace RegisterFileChecker

} // namespace tillwise::files
