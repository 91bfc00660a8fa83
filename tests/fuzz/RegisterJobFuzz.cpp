// Whole transfer jobs against a register whose replies are the input: the first byte picks
// the job, the second the register model, the "XX" link variant (0x80) and a serial line
// instead of UDP (0x40); the rest are the replies (see FuzzTransport). Every reader of a
// register's replies is reached through the job code that uses it: log-in and identity,
// register information, PLU records by number and by index, key, logo and file records,
// memory backups, report lines, and the acceptance of the records a send writes. A job
// may fail; nothing may crash or hang.
#include "FuzzContext.h"
#include "FuzzTransport.h"

#include "base/AppContext.h"
#include "comms/JobContext.h"
#include "comms/LinkConnection.h"
#include "comms/LinkSettings.h"
#include "comms/RegisterInformation.h"
#include "comms/RegisterLink.h"
#include "comms/TransferJob.h"
#include "reports/ReportRequest.h"
#include "reports/ReportRetrieval.h"
#include "store/ApplicationConfig.h"
#include "store/TextRecord.h"

#include <QTemporaryDir>

#include <array>
#include <cstddef>
#include <cstdint>

using namespace tillwise;
using namespace tillwise::comms;

namespace {

constexpr std::array kJobs { JobKind::Receive, JobKind::PluReceive, JobKind::Backup,
    JobKind::RegisterInfo, JobKind::Report, JobKind::TimeDate, JobKind::CompleteProgram,
    JobKind::AllChanges, JobKind::Restore };

struct ModelCode {
    char family;
    char variant;
    char printer;
};
constexpr std::array kModels { ModelCode { '1', '0', '0' }, ModelCode { '1', '4', '1' },
    ModelCode { '2', '0', '0' }, ModelCode { '2', '3', '1' } };

// The folder the jobs read and write the application's files in, kept for the whole run.
QString applicationFolder()
{
    static QTemporaryDir folder;
    return folder.path();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const JobKind kind = kJobs[data[0] % kJobs.size()];
    const ModelCode model = kModels[(data[1] & 0x3f) % kModels.size()];
    const bool serial = (data[1] & 0x40) != 0;

    store::ApplicationConfig config = store::ApplicationConfig::defaultRecord();
    config.setModelCode(model.family, model.variant, model.printer);
    QByteArray text = store::TextRecord::defaults().bytes();
    const bool memoryJob = kind == JobKind::Backup || kind == JobKind::Restore;
    const QString path = applicationFolder()
        + (memoryJob ? QStringLiteral("/FUZZ.vbu") : QStringLiteral("/FUZZ.VAP"));

    LinkConnection connection;
    connection.settings().variant = (data[1] & 0x80) != 0;
    auto replies = std::make_shared<FuzzReplies>(
        QByteArray(reinterpret_cast<const char*>(data) + 2, qsizetype(size - 2)));
    // A register that has nothing more to say: the link would wait out its time-outs.
    replies->exhausted = [&connection] {
        if (RegisterLink* link = connection.link())
            link->setError(LinkError::TimeOut);
    };
    connection.useTransport(std::make_unique<FuzzTransport>(replies, serial));
    if (!connection.openLink())
        return 0;

    JobContext job(kind, connection, config, text, path, fuzzContext().prompter());
    RegisterInformation info;
    job.info = &info;
    if (kind == JobKind::Report) {
        job.report.request = reports::ReportRequest {}.bytes().value();
        job.report.fileName = applicationFolder() + QStringLiteral("/report.txt");
        job.report.writeLine = [](const QByteArray& line) { return line.size() < (1 << 20); };
        job.report.retrieve = &reports::ReportRetrieval::run;
    }
    TransferJob::Options options;
    options.silent = true;
    TransferJob(job, options).run();
    connection.closeLink();
    return 0;
}
