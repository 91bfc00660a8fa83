#pragma once

#include <cstdint>

namespace tillwise::store {

class ApplicationConfig;

/// What one register file takes in register memory.
struct FileSize {
    /// Records that count (one Keyboard Level counts as none).
    std::int64_t records = 0;
    /// Bytes per record in the file area.
    std::int64_t recordSize = 0;
    /// Bytes the file adds besides its records when it takes memory at all.
    std::int64_t extra = 0;
    /// Family 2: bytes per record that go to the report areas instead of the file area.
    std::int64_t reportPart = 0;

    std::int64_t recordBytes() const { return records * recordSize; }
};

/// Computes the report totalizer size, data size and record size of one register file
/// from its sizing block and the counts of other files, and writes the derived fields
/// (sizes, report pointer sizes, computed flags) back into the record. On family 2 the
/// files with report totals exchange the meanings of their size fields.
class FileSizeCalculator final {
public:
    explicit FileSizeCalculator(ApplicationConfig& config);

    FileSize compute(int file);
    /// Sum of the report pointer sizes times their multipliers; writes the size bytes.
    std::int64_t reportSize(int file);

private:
    FileSize computePlu();

    ApplicationConfig& m_config;
    bool m_familyTwo = false;
};

} // namespace tillwise::store
