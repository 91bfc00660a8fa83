#include "comms/RegisterSteps.h"

#include "common/LinkBytes.h"
#include "comms/JobContext.h"
#include "store/ApplicationConfig.h"

namespace tillwise::comms {

namespace {

constexpr int kPassword = 575;
constexpr int kLogOut = 868;
constexpr int kTimeAndDate = 45;
constexpr int kClearingMemory = 300;

} // namespace

bool RegisterSteps::logIn(JobContext& job)
{
    if (job.failed())
        return false;
    job.showCommand(kPassword);
    const QByteArray reply = job.transact(LinkRequest::logIn(job.config().dealerId()));
    if (job.failed() || reply.isEmpty())
        return false;
    if (static_cast<std::uint8_t>(reply.at(0)) != LinkBytes::Ack)
        return false;
    return reply.size() < 2 || reply.at(1) == 0;
}

void RegisterSteps::logOut(JobContext& job)
{
    if (job.failed())
        return;
    job.showCommand(kLogOut);
    job.transact(LinkRequest::logOut());
}

void RegisterSteps::setClock(JobContext& job)
{
    if (job.failed())
        return;
    job.showCommand(kTimeAndDate);
    job.transact(LinkRequest::setClock(QDateTime::currentDateTime()));
}

void RegisterSteps::clearMemory(JobContext& job)
{
    if (job.failed())
        return;
    job.showCommand(kClearingMemory);
    job.transact(LinkRequest::clearMemory());
}

}  // namespace tillwise::comms
