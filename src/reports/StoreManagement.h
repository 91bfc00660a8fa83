#pragma once

#include "common/Result.h"

#include <QString>

namespace tillwise::comms {
class JobRunner;
}
namespace tillwise::store {
class ApplicationConfig;
}

namespace tillwise::reports {

/// One store management run on the open application: the store report is fetched from
/// register 1 into a report file beside the application, the register's PLU file is
/// reloaded first when the report asks for it (the PC's stock fields kept), and the sold
/// quantities are subtracted from the stock of the PLU file. Shared by the menu command and
/// the command-line front end.
namespace StoreManagement {

/// The store report file in the application's folder.
QString reportPath(const QString& vapPath);
/// The copy of the PLU file that keeps the stock fields during a reload (".VSM").
QString stockCopyPath(const QString& vapPath);

struct Outcome {
    Status job; ///< the report job's result (its message has been shown)
    bool reloaded = false; ///< the PLU file was reloaded from the register
    int sales = 0; ///< sale lines in the report
};

/// Runs store management on the open application at `vapPath` with `runner` (its jobs run
/// silently; the caller has chosen register 1). An error, and no job, when the application has no
/// PLU file or the report file cannot be created. `severalRegisters`: the link's setting, which
/// with a network size (parameter 55) asks for the store report in its network form.
Result<Outcome> run(comms::JobRunner& runner, const QString& vapPath,
    const store::ApplicationConfig& config, bool severalRegisters);

} // namespace StoreManagement

} // namespace tillwise::reports
