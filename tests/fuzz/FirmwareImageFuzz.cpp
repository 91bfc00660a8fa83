// Feeds arbitrary files to the firmware image checks: program images in both forms
// (type list, header check, block table), the block checks used for verification, the
// header patching, and the 32 KB font, logo and configuration checks.
#include "AreaImage.h"
#include "ProgramImage.h"

#include <cstddef>
#include <cstdint>

using namespace tillwise;

using fwload::AreaImage;
using fwload::ProgramImage;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
    AreaImage::isFont(file);
    AreaImage::isLogo(file);
    AreaImage::isConfig(file);

    Result<ProgramImage> image = ProgramImage::fromFile(file);
    if (!image)
        return 0;
    const int type = size > 0 ? data[0] : 0;
    for (ProgramImage::Form form : { ProgramImage::Form::Crc16, ProgramImage::Form::Crc32 }) {
        image->isValidFor(type, form);
        image->blocksHold(form);
    }
    for (const ProgramImage::BlockCheck& check : image->blockChecks())
        image->range(check.offset, check.length);
    image->patch("FUZZ", "12345678", ProgramImage::Form::Crc16);
    image->headerHolds(ProgramImage::Form::Crc16);
    return 0;
}
