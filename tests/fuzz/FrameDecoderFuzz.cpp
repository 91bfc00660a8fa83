// Feeds arbitrary bytes to the serial frame decoder; every completed frame must re-encode
// to a frame that decodes to the same bytes.
#include "common/FrameDecoder.h"
#include "common/FrameEncoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace tillwise;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FrameDecoder decoder;
    for (std::size_t i = 0; i < size; ++i) {
        if (!decoder.feed(data[i]))
            continue;
        if (decoder.length() > LinkBytes::BufferSize)
            std::abort();
        const QByteArray frame = decoder.frame();
        const QByteArray wire = FrameEncoder::serialFrame(frame, false, 0);
        FrameDecoder check;
        bool done = false;
        for (char c : wire)
            done = check.feed(static_cast<std::uint8_t>(c));
        if (!done || check.frame() != frame)
            std::abort();
    }
    return 0;
}
