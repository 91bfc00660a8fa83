#pragma once

#include "common/Result.h"
#include "reports/ReportFiles.h"

#include <QByteArray>
#include <QString>

namespace tillwise::comms {
class JobRunner;
}
namespace tillwise::store {
class ApplicationStore;
}

namespace tillwise::reports {

/// One report retrieval from the calling side, shared by the report menu command and the
/// command-line front end: where report files go, creating them, running the report job
/// and remembering the folder afterwards.
namespace ReportFetch {

/// The folder a retrieval proposes: the open container's report folder (the program's
/// folder when it has none), else the last report folder of the preferences when set, else
/// the program's folder.
QString folder(store::ApplicationStore& store);
/// Remembers `folder` as the report folder: in the open container's settings, else in the
/// preferences (saved).
void rememberFolder(store::ApplicationStore& store, const QString& folder);

/// The outcome of `run`.
struct Outcome {
    Status job; ///< the job's result (its message has been shown)
    int lines = 0; ///< lines written
};

/// Creates the files of `format` for `path` (a file create error, and no job, when one
/// cannot be made), then runs job 4 for `request` with `runner`; the lines go into the files
/// and the folder is remembered in the runner's store.
Result<Outcome> run(comms::JobRunner& runner, const QByteArray& request, const QString& path,
    ReportFiles::Format format);

} // namespace ReportFetch

} // namespace tillwise::reports
