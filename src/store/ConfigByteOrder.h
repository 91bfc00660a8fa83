#pragma once

#include <cstdint>

namespace tillwise::store {

/// The fields of the configuration record that a family-1 register keeps big-endian, and
/// the in-place reversal that converts the record in either direction.
class ConfigByteOrder final {
public:
    struct Run {
        int offset;
        int count;
        int width; // bytes: 2 or 4
    };

    /// Reverses the bytes of every listed number in a 5111-byte record.
    static void reverse(std::uint8_t* record);
};

} // namespace tillwise::store
