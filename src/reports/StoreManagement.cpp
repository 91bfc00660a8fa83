/*
 * Drives one store management run: run fetches the store report through the job runner into a text
 * file, checks and parses it, reloads the PLU file when the report asks, and subtracts the sales
 * from the PLU file. reload brackets the PLU receive job with a byte copy of the PLU file at
 * stockCopyPath, so the PC's stock fields survive the reload. The report file is deleted before
 * the fetch and again only after the stock has been updated.
 */
#include "reports/StoreManagement.h"

#include "base/ApplicationPath.h"
#include "base/BoundedFile.h"
#include "base/ReadLimits.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "comms/JobRunner.h"
#include "comms/LinkRequest.h"
#include "files/PluCodeIndex.h"
#include "files/RecordContext.h"
#include "files/RegisterFile.h"
#include "reports/ReportFileWriter.h"
#include "reports/ReportRetrieval.h"
#include "reports/StockUpdate.h"
#include "reports/StoreReport.h"
#include "store/ApplicationConfig.h"
#include "store/RegisterFileId.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace tillwise::base;
using namespace tillwise::comms;
using namespace tillwise::files;
using namespace tillwise::store;

namespace tillwise::reports {

namespace StoreManagement {

namespace {
constexpr int kNetworkSizeParameter = 55;
constexpr int kDecimalPointOption = 2;
constexpr int kUnitSizeOption = 192;

// A nonzero PLU code size means records are matched by article code instead of record number.
bool articleMode(const ApplicationConfig& config)
{
    return config.sizing(RegisterFileId::Plu, SizingField::CodeSize) != 0;
}

// Reloads the register's PLU file and gives every record its stock fields back from the
// copy taken before (an earlier run's copy is used as it is).
void reload(JobRunner& runner, const QString& vapPath, const ApplicationConfig& config)
{
    const QString plu = RegisterFile::pathFor(vapPath, RegisterFileId::Plu);
    const QString copy = stockCopyPath(vapPath);
    // The copy is taken only when none exists, and before the receive job overwrites the PLU file.
    if (!QFileInfo::exists(copy))
        QFile::copy(plu, copy);
    // Whatever the reload got (its message has been shown), the stock fields come back.
    [[maybe_unused]] const Status received = runner.runJob(JobKind::PluReceive);
    // The code index is rebuilt only for a PLU file that has records and runs in article mode.
    if (config.records(RegisterFileId::Plu) > 0 && articleMode(config)) {
        [[maybe_unused]] const Status rebuilt
            = PluCodeIndex::rebuild(vapPath, RecordContext::fromConfig(config));
    }
    // Its result is not checked: on a size mismatch the reloaded file keeps its own fields, and
    // the copy is removed either way.
    StockUpdate::restoreStockFields(plu, copy);
    QFile::remove(copy);
}
} // namespace

QString reportPath(const QString& vapPath)
{
    return QFileInfo(vapPath).dir().filePath(QStringLiteral("_VSystemReportStore.csv"));
}

QString stockCopyPath(const QString& vapPath)
{
    return ApplicationPath::replaceExtension(vapPath, QStringLiteral(".VSM"));
}

Result<Outcome> run(JobRunner& runner, const QString& vapPath, const ApplicationConfig& config,
    bool severalRegisters)
{
    const QString plu = RegisterFile::pathFor(vapPath, RegisterFileId::Plu);
    if (vapPath.isEmpty() || !QFileInfo::exists(plu))
        return Error { uiTextOr(TextId::NoPluFileFound, "No PLU-File found"),
            TextId::StoreManagement, ErrorKind::Refused };
    const QString path = reportPath(vapPath);
    // Removing an old report keeps a failed fetch from reading the previous run's file.
    QFile::remove(path);

    // The network form is asked for only when several registers are set and parameter 55 is
    // nonzero.
    const bool network = severalRegisters && config.parameter(kNetworkSizeParameter) != 0;
    Outcome outcome;
    {
        ReportFileWriter writer;
        if (const Status created = writer.create(path, ReportFiles::Text); !created.ok())
            return created.error();
        ReportOrder order;
        order.request = LinkRequest::storeReport(network).bytes;
        order.fileName = QFileInfo(path).fileName();
        order.writeLine = [&writer](const QByteArray& line) { return writer.writeLine(line); };
        order.retrieve = &ReportRetrieval::run;
        runner.setSilent(true);
        runner.setReportOrder(order);
        outcome.job = runner.runJob(JobKind::Report);
        // The order's line writer captures the writer by reference, so it is cleared before the
        // writer goes away.
        runner.setReportOrder({});
    }
    // A failed job is still a successful Result: the caller gets the outcome with the job's
    // status, no reload and zero sales.
    if (!outcome.job)
        return outcome;

    if (const Status readable = BoundedFile::check(path, ReadLimits::ReportFile); !readable) {
        // Errors other than a read failure are passed on unchanged; a read failure gets its own
        // message with the path.
        if (readable.error().kind != ErrorKind::FileRead)
            return readable.error();
        return Error { QStringLiteral("An Error occured by opening and reading the Report!"), 0,
            ErrorKind::FileRead, path };
    }
    const bool decimalPoint = config.option(kDecimalPointOption);
    const StoreReport report = StoreReport::read(path, decimalPoint);
    // The reload runs before the sales are applied, so they are subtracted from the restored
    // stock.
    if (report.reload) {
        reload(runner, vapPath, config);
        outcome.reloaded = true;
    }
    // Counts every sale line, whether or not it matches a record.
    outcome.sales = int(report.sales.size());
    // A PLU file that cannot be updated keeps its stock, and the run says so.
    const Status applied = StockUpdate::applyToFile(
        plu, report.sales, { articleMode(config), config.option(kUnitSizeOption) });
    if (!applied.ok())
        return applied.error();
    // On an update error the return above leaves the report file in place; it is removed only
    // here.
    QFile::remove(path);
    return outcome;
}

} // namespace StoreManagement

} // namespace tillwise::reports
