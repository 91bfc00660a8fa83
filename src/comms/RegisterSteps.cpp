/*
 * Runs the single register steps: log in, log out, set the clock and clear memory. Each step does
 * nothing once the job has failed, and each shows its command before the request.
 */
#include "comms/RegisterSteps.h"

#include "base/TextId.h"
#include "common/LinkBytes.h"
#include "comms/JobContext.h"
#include "store/ApplicationConfig.h"

namespace tillwise::comms {

bool RegisterSteps::logIn(JobContext& job)
{
    if (job.failed())
        return false;
    job.showCommand(base::TextId::Password);
    const QByteArray reply = job.transact(LinkRequest::logIn(job.config().dealerId()));
    if (job.failed() || reply.isEmpty())
        return false;
    if (static_cast<std::uint8_t>(reply.at(0)) != LinkBytes::Ack)
        return false;
    // Login succeeds only on an ACK with no code byte or a zero code byte.
    return reply.size() < 2 || reply.at(1) == 0;
}

void RegisterSteps::logOut(JobContext& job)
{
    if (job.failed())
        return;
    job.showCommand(base::TextId::LogOut);
    job.transact(LinkRequest::logOut());
}

void RegisterSteps::setClock(JobContext& job)
{
    if (job.failed())
        return;
    job.showCommand(base::TextId::TimeAndDate);
    job.transact(LinkRequest::setClock(QDateTime::currentDateTime()));
}

void RegisterSteps::clearMemory(JobContext& job)
{
    if (job.failed())
        return;
    job.showCommand(base::TextId::ClearingMemory);
    job.transact(LinkRequest::clearMemory());
}

} // namespace tillwise::comms
