#include "reports/ReportFetch.h"

#include "base/ProgramPaths.h"
#include "base/ProgramPreferences.h"
#include "comms/JobRunner.h"
#include "reports/ReportFileWriter.h"
#include "store/ApplicationStore.h"
#include "store/ContainerArchive.h"

#include <QDir>
#include <QFileInfo>

using namespace tillwise::base;
using namespace tillwise::comms;
using namespace tillwise::store;

namespace tillwise::reports {

namespace ReportFetch {

QString folder()
{
    ContainerArchive& containers = ApplicationStore::instance().containers();
    if (containers.isOpen()) {
        const QString own = containers.settings().reportFolder;
        return own.isEmpty() ? ProgramPaths::folder() : own;
    }
    const QString last = ProgramPreferences::current().reportFolder;
    return last.isEmpty() ? ProgramPaths::folder() : last;
}

void rememberFolder(const QString& folder)
{
    ContainerArchive& containers = ApplicationStore::instance().containers();
    if (containers.isOpen()) {
        ContainerArchive::Settings settings = containers.settings();
        settings.reportFolder = folder;
        containers.setSettings(settings);
        return;
    }
    ProgramPreferences& preferences = ProgramPreferences::current();
    preferences.reportFolder = folder;
    preferences.write();
}

Result<Outcome> run(
    JobRunner& runner, const QByteArray& request, const QString& path, ReportFiles::Format format)
{
    ReportFileWriter writer;
    if (const Status created = writer.create(path, format); !created.ok())
        return created.error();
    ReportOrder order;
    order.request = request;
    order.fileName = QFileInfo(path).fileName();
    order.writeLine = [&writer](const QByteArray& line) { return writer.writeLine(line); };
    runner.setReportOrder(order);
    Outcome outcome;
    outcome.result = runner.runJob(JobKind::Report);
    runner.setReportOrder({});
    outcome.lines = writer.lineCount();
    writer.close();
    rememberFolder(QFileInfo(path).absolutePath());
    return outcome;
}

} // namespace ReportFetch

} // namespace tillwise::reports
