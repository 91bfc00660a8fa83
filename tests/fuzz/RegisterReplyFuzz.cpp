// The parts of a register's replies that the PC reads after the frame is decoded: the
// identity text and memory size, the job gate on the identity, key records and logo
// bitmaps as they come from the register. The first byte picks the reader.
#include "comms/ApplicationCheck.h"
#include "comms/IdentityCheck.h"
#include "comms/LogoTransfer.h"
#include "comms/RegisterInformationJob.h"
#include "keyboard/RegisterKeyRecord.h"

#include <QImage>

#include <cstddef>
#include <cstdint>

using namespace tillwise;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray reply(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    switch (data[0] % 4) {
    case 0: {
        const QByteArray identity = comms::IdentityCheck::identityText(reply);
        (void)comms::IdentityCheck::judge(identity, reply.left(4), data[0] >> 2, 1);
        (void)comms::RegisterInformationJob::passesJobGate(
            comms::RegisterInformationJob::identityText(reply));
        break;
    }
    case 1:
        (void)comms::ApplicationCheck::memorySize(reply);
        (void)comms::ApplicationCheck::swapFourByteNumbers(reply);
        break;
    case 2:
        (void)keyboard::RegisterKeyRecord::fromBytes(reply);
        break;
    default: {
        // Sizes as the logos have them, chosen by the reply's length.
        const QSize sizes[] = { { 576, 200 }, { 384, 120 }, { 128, 64 }, { 8, 1 } };
        const QSize picture = sizes[std::size_t(reply.size()) % 4];
        (void)comms::LogoTransfer::unpack(reply, picture, (data[0] & 4) != 0);
        break;
    }
    }
    return 0;
}
