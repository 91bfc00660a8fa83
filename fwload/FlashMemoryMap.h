#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace fwload {

/// What a register's identity tells about it: the model it selects, whether its loader
/// (boot block) or its program runs, and where its flash areas lie.
struct FlashMemoryMap {
    static constexpr int NoArea = -1;
    static constexpr int UnchangedModel = -1;

    int typeCode = 0;
    bool runsLoader = false;
    /// The model code the type selects, or UnchangedModel.
    int model = UnchangedModel;
    int64_t programSize = NoArea;
    int64_t logo = NoArea;
    int64_t partner = NoArea;
    int64_t font = NoArea;
    int64_t config = NoArea;
    /// Area byte for XR/XW of logo, font and configuration.
    int areaByte = 17;
    int64_t interfaceSize = NoArea;
    int64_t printerSize = NoArea;

    /// The map for identity bytes (type code at byte 1, flash type at byte 14);
    /// nothing for an unknown type code.
    static std::optional<FlashMemoryMap> fromIdentity(const QByteArray& identity);
    static std::optional<FlashMemoryMap> forType(int typeCode, int flashType = 0);
};

} // namespace fwload
