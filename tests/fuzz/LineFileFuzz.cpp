// Feeds arbitrary bytes, line by line, to the ";" field splitter and the window-position
// line reader: no field may keep a double quote, and a position that was read must read
// back the same after it was written.
#include "shell/CSVFileHandler.h"
#include "shell/PositionHandler.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QByteArray& line : text.split('\n')) {
        for (const QByteArray& field : CSVFileHandler::splitFields(line)) {
            if (field.contains('"'))
                std::abort();
        }
        const std::optional<WindowsPosition> position = PositionHandler::parseLine(line);
        if (!position)
            continue;
        const std::optional<WindowsPosition> back = PositionHandler::parseLine(PositionHandler::formatLine(*position));
        if (!back || back->windowId != position->windowId || back->state != position->state
            || back->width != position->width || back->height != position->height || back->left != position->left
            || back->top != position->top || back->extra != position->extra)
            std::abort();
    }
    return 0;
}
