#include "files/RegisterFileChecker.h"

#include "store/ApplicationStore.h"

using namespace tillwise::store;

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

void install(const RegisterFile::ProgressFn& progress)
{
    ApplicationStore::setFileChecker(
        [progress](const QString& vapPath, int n, ApplicationStore::CheckMode mode) {
            const RecordContext context
                = RecordContext::fromConfig(ApplicationStore::instance().config());
            return checkFile(
                vapPath, n, mode == ApplicationStore::CheckMode::Create, context, progress);
        });
}

} // namespace RegisterFileChecker

} // namespace tillwise::files
