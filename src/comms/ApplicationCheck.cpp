/*
 * Runs two checks before a send, and each returns false at once when the job has already failed.
 * checkMemory repeats the memory-size request until a reply carries 'V' at index 1. It then
 * compares the big-endian size in bytes 2..5 with the configuration's memoryUsed. checkApplication
 * reads the identity file and compares the 256 bytes after the 7-byte reply header with the
 * configuration's identity block.
 */
#include "comms/ApplicationCheck.h"

#include "base/TextId.h"
#include "comms/JobContext.h"
#include "comms/JobErrors.h"
#include "store/ApplicationConfig.h"

#include <algorithm>

namespace tillwise::comms {

namespace {

constexpr int kReadHeaderSize = 7;

} // namespace

std::uint32_t ApplicationCheck::memorySize(const QByteArray& reply)
{
    std::uint32_t size = 0;
    // Missing bytes count as zero: a 4-byte reply whose bytes 2 and 3 are 01 02 gives 0x01020000.
    for (int i = 2; i < 6; ++i)
        size = (size << 8) | (i < reply.size() ? static_cast<std::uint8_t>(reply.at(i)) : 0u);
    return size;
}

QByteArray ApplicationCheck::swapFourByteNumbers(const QByteArray& block)
{
    QByteArray swapped = block;
    // A trailing group of fewer than four bytes is left as it is.
    for (qsizetype at = 0; at + 4 <= swapped.size(); at += 4)
        std::reverse(swapped.begin() + at, swapped.begin() + at + 4);
    return swapped;
}

bool ApplicationCheck::checkMemory(JobContext& job)
{
    if (job.failed())
        return false;
    job.showCommand(base::TextId::CheckingApplication);
    QByteArray reply;
    for (int ask = 0; ask < MaxMemoryAsks; ++ask) {
        reply = job.transact(LinkRequest::memorySize());
        if (job.failed())
            return false;
        if (reply.size() > 1 && reply.at(1) == 'V')
            break;
    }
    // After MaxMemoryAsks replies without 'V', the job fails with a time-out.
    if (reply.size() <= 1 || reply.at(1) != 'V') {
        job.fail(JobErrors::TimeOut);
        return false;
    }
    const std::int64_t used = job.config().memoryUsed();
    // The size is widened to 64 bits so the unsigned value compares with memoryUsed without a sign
    // conversion.
    if (std::int64_t(memorySize(reply)) < used) {
        job.fail(JobErrors::NotEnoughMemory);
        return false;
    }
    return true;
}

bool ApplicationCheck::checkApplication(JobContext& job)
{
    if (job.failed())
        return false;
    job.showCommand(base::TextId::CheckingApplication);
    const QByteArray reply = job.transact(LinkRequest::readBlock(IdentityFile, 0, 0));
    if (job.failed())
        return false;
    QByteArray block = reply.mid(kReadHeaderSize, IdentityBlockSize);
    // Family '1' registers hold the block with its four-byte numbers reversed, so they are turned
    // round before the comparison.
    if (job.config().modelFamily() == '1')
        block = swapFourByteNumbers(block);
    if (block != job.config().bytes(IdentityBlockOffset, IdentityBlockSize)) {
        job.fail(JobErrors::WrongApplication);
        return false;
    }
    return true;
}

} // namespace tillwise::comms
