/*
 * Picks and remembers the folder for report files, and drives one report retrieval from the
 * calling side. `run` first creates the output files through ReportFileWriter. It then hands the
 * runner a report order whose line writer feeds that writer and whose retrieve step is
 * ReportRetrieval::run, and runs the report job. Afterwards it clears the order, closes the files
 * and remembers the folder. The folder is kept in the open container's settings or, without an
 * open container, in the program preferences.
 */
#include "reports/ReportFetch.h"

#include "base/AppContext.h"
#include "base/ProgramPaths.h"
#include "comms/JobRunner.h"
#include "reports/ReportFileWriter.h"
#include "reports/ReportRetrieval.h"
#include "store/ApplicationStore.h"
#include "store/ContainerArchive.h"

#include <QDir>
#include <QFileInfo>

using namespace tillwise::base;
using namespace tillwise::comms;
using namespace tillwise::store;

namespace tillwise::reports {

namespace ReportFetch {

QString folder(ApplicationStore& store)
{
    ContainerArchive& containers = store.containers();
    if (containers.isOpen()) {
        const QString own = containers.settings().reportFolder;
        return own.isEmpty() ? ProgramPaths::folder() : own;
    }
    const QString last = store.context().preferences().reportFolder;
    return last.isEmpty() ? ProgramPaths::folder() : last;
}

void rememberFolder(ApplicationStore& store, const QString& folder)
{
    ContainerArchive& containers = store.containers();
    if (containers.isOpen()) {
        ContainerArchive::Settings settings = containers.settings();
        settings.reportFolder = folder;
        containers.setSettings(settings);
        return;
    }
    ProgramPreferences& preferences = store.context().preferences();
    preferences.reportFolder = folder;
    preferences.write();
}

Result<Outcome> run(
    JobRunner& runner, const QByteArray& request, const QString& path, ReportFiles::Format format)
{
    ReportFileWriter writer;
    // A create failure returns before any order is set or any job runs, so no register traffic
    // happens without files to write to.
    if (const Status created = writer.create(path, format); !created.ok())
        return created.error();
    ReportOrder order;
    order.request = request;
    order.fileName = QFileInfo(path).fileName();
    // The lambda captures the local writer by reference, so the order must not outlive this call.
    order.writeLine = [&writer](const QByteArray& line) { return writer.writeLine(line); };
    order.retrieve = &ReportRetrieval::run;
    runner.setReportOrder(order);
    Outcome outcome;
    outcome.job = runner.runJob(JobKind::Report);
    // Clearing the order right after the job keeps the runner from holding a line writer that
    // points at a writer about to be destroyed.
    runner.setReportOrder({});
    // Repeated lines skipped by the writer are not in this count.
    outcome.lines = writer.lineCount();
    writer.close();
    // The folder is remembered whatever the job's status was.
    rememberFolder(runner.store(), QFileInfo(path).absolutePath());
    return outcome;
}

} // namespace ReportFetch

} // namespace tillwise::reports
