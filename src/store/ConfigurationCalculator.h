#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace tillwise::store {

class ApplicationConfig;

/// One row of the configuration table: a register file with its record count, the record
/// size that counts for memory and the memory its records take.
struct ConfigTableRow {
    int file = 0;
    int nameTextId = 0;
    bool shown = false;
    int records = 0;
    int recordSize = 0;
    std::int64_t memory = 0;
};

/// Recomputes the derived part of a configuration record: country preset and VBC
/// forcing, model clamps, the record sizes of every file, the memory map with its special
/// areas, the family-2 report areas and the header slots; and gives the configuration
/// table and the memory total as the configuration dialog shows them.
class ConfigurationCalculator final {
public:
    struct Options {
        /// Service mode lifts the family-2 file limits.
        bool serviceMode;
    };

    explicit ConfigurationCalculator(
        ApplicationConfig& config, Options options = Options { false });

    /// Rewrites every derived field of the record.
    void recompute();

    /// Row of file n (1..41) after `recompute()`.
    const ConfigTableRow& row(int file) const;
    /// The rows of the files the model shows, in file order.
    std::vector<ConfigTableRow> shownRows() const;

    /// Register memory the application needs: the model's base plus `memoryUsed`.
    std::int64_t bytesRequired() const;
    /// Family 2: the bytes added after the country areas (header and report areas).
    std::int64_t familyTwoData() const { return m_familyTwoData; }
    /// "Memory Required: <bytes> (<K>K)", on family 2 followed by " (Data: <n> bytes)".
    QString statusText() const;

    /// The file's name as the table shows it: its text without the menu-key markers.
    static QString fileName(int file);

    /// 112 KB for family 1, 128 KB for the others.
    static std::int64_t baseBytes(const ApplicationConfig& config);
    /// Kilobytes, rounded up.
    static std::int64_t kilobytes(std::int64_t bytes) { return (bytes + 1023) / 1024; }

private:
    ApplicationConfig& m_config;
    Options m_options;
    std::array<ConfigTableRow, 42> m_rows {};
    std::int64_t m_familyTwoData = 0;
};

} // namespace tillwise::store
