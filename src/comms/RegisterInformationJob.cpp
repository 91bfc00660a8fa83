#include "comms/RegisterInformationJob.h"

#include "common/AnsiText.h"
#include "common/LinkBytes.h"
#include "comms/FirmwareUpdateRules.h"
#include "comms/JobContext.h"
#include "comms/LinkSettings.h"

namespace tillwise::comms {

namespace {

constexpr qsizetype IdentityOffset = 48;
constexpr qsizetype IdentityLength = 512 - IdentityOffset;

// The identity request; its failure is never the job's error.
QString askIdentity(JobContext& job)
{
    const QByteArray reply = job.transact(LinkRequest::identity());
    job.clearError();
    return RegisterInformationJob::identityText(reply);
}

bool startsWith(const QByteArray& reply, std::uint8_t byte)
{
    return !reply.isEmpty() && static_cast<std::uint8_t>(reply.at(0)) == byte;
}

// ACK ends the answer; so does EOT, with which a register refuses the request (asking it
// for further parts would never end).
bool endsAnswer(const QByteArray& reply)
{
    return startsWith(reply, LinkBytes::Ack) || startsWith(reply, LinkBytes::Eot);
}

} // namespace

QString RegisterInformationJob::identityText(const QByteArray& reply)
{
    return AnsiText::decode(AnsiText::untilNul(reply.mid(IdentityOffset, IdentityLength)));
}

bool RegisterInformationJob::passesJobGate(const QString& identity)
{
    // Each character counts as its distance from '0', as the register's own check does.
    const auto digit = [&identity](int position) {
        return position < identity.size() ? identity.at(position).unicode() - '0' : 0;
    };
    const int year = digit(2) * 10 + digit(3);
    const int month = digit(4) * 10 + digit(5);
    const int day = digit(6) * 10 + digit(7);
    if (year != 10)
        return year > 10;
    return month > 8 || (month == 8 && day >= 20);
}

int RegisterInformationJob::run(JobContext& job, RegisterInformation& info)
{
    return run(job, info, {});
}

int RegisterInformationJob::run(JobContext& job, RegisterInformation& info,
    const RegisterInformation::UpdateListing& updateListing)
{
    const QString identity = askIdentity(job);
    if (identity.isEmpty()) {
        job.fail(LinkError::TimeOut);
        return 1;
    }
    job.transact(LinkRequest::memorySize()); // the keyboard query of the identity check
    if (job.failed())
        return 1;

    if (!passesJobGate(identity))
        return TooOld;

    const QString trimmed = askIdentity(job).trimmed();
    if (trimmed.size() < 8)
        return 1;
    const int date = FirmwareUpdateRules::versionDate(trimmed);
    if (date < 0 || date <= FirmwareUpdateRules::InformationSince) {
        info.firmwareVersion = trimmed;
        info.serialNumber
            = date < 0 ? QStringLiteral("no valid date check") : QStringLiteral("not available");
        return 1;
    }

    const LinkRequest request = LinkRequest::registerInformation();
    QByteArray reply = job.transact(request);
    if (reply.isEmpty())
        return 1;
    while (!endsAnswer(reply) && !job.failed()) {
        info.readPart(reply, updateListing);
        reply = job.transact(LinkRequest::nextPart(request));
    }
    return 1;
}

} // namespace tillwise::comms
