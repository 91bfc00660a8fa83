/*
 * Opens file `n` in Create or Check mode so that RegisterFile builds or extends it; the file
 * closes when the local object is destroyed, and files not kept succeed untouched.
 */
#include "files/RegisterFileChecker.h"

namespace tillwise::files {

namespace RegisterFileChecker {

Status checkFile(const QString& vapPath, int n, bool create, const RecordContext& context,
    const RegisterFile::ProgressFn& progress)
{
    if (!context.keepsFile(n))
        return Status::success();
    RegisterFile file;
    const auto mode = create ? RegisterFile::Mode::Create : RegisterFile::Mode::Check;
    return file.open(vapPath, n, mode, context, progress);
}

} // namespace RegisterFileChecker

} // namespace tillwise::files
