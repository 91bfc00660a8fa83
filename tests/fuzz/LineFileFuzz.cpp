// Feeds arbitrary bytes, line by line, to the ";" field splitter and the window-position
// line reader: no field may keep a double quote, and a position that was read must read
// back the same after it was written.
#include "base/LineFile.h"
#include "base/WindowPositions.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace tillwise::base;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QByteArray& line : text.split('\n')) {
        for (const QByteArray& field : LineFile::splitFields(line)) {
            if (field.contains('"'))
                std::abort();
        }
        const std::optional<WindowPosition> position = WindowPositions::parseLine(line);
        if (!position)
            continue;
        const std::optional<WindowPosition> back
            = WindowPositions::parseLine(WindowPositions::formatLine(*position));
        if (!back || back->windowId != position->windowId || back->state != position->state
            || back->width != position->width || back->height != position->height
            || back->left != position->left || back->top != position->top
            || back->extra != position->extra)
            std::abort();
    }
    return 0;
}
