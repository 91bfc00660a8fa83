/*
 * Keeps one table row per register file, indexed by file number, and reports the register memory a
 * configuration needs. That figure is a fixed base for the model family plus the configuration's
 * memoryUsed.
 */
#include "store/MemoryMap.h"

#include "shell/UiTextTable.h"
#include "store/ApplicationConfig.h"
#include "store/FileSizingLayout.h"
#include "store/ModelLimits.h"

MemoryMap::MemoryMap(ApplicationConfig& config, Options options) : m_config(config), m_options(options)
{
    // Rows are indexed by file number, so this loop never fills index 0.
    for (int n = 1; n <= ApplicationConfig::FileCount; ++n) {
        m_rows[n].file = n;
        m_rows[n].nameTextId = FileSizingLayout::nameTextId(n);
    }
}

void MemoryMap::recompute() {}

const ConfigTableRow& MemoryMap::row(int file) const
{
    // A file number outside 1..FileCount gets a shared default row instead of an out-of-range
    // read.
    static const ConfigTableRow none;
    return file >= 1 && file <= ApplicationConfig::FileCount ? m_rows[file] : none;
}

std::vector<ConfigTableRow> MemoryMap::shownRows() const
{
    std::vector<ConfigTableRow> rows;
    // A row is listed only when it is marked shown and its name text resolves to a non-empty
    // string.
    for (int n = 1; n <= ApplicationConfig::FileCount; ++n)
        if (m_rows[n].shown && !uiText(m_rows[n].nameTextId).isEmpty())
            rows.push_back(m_rows[n]);
    return rows;
}

std::int64_t MemoryMap::baseBytes(const ApplicationConfig& config)
{
    // Family 1 takes 112 KiB (114688 bytes) as base; every other family takes 128 KiB (131072
    // bytes).
    return ModelLimits::family(config) == ModelLimits::Family::One ? 112 * 1024 : 128 * 1024;
}

std::int64_t MemoryMap::bytesRequired() const { return baseBytes(m_config) + m_config.memoryUsed(); }

QString MemoryMap::statusText() const
{
    const std::int64_t bytes = bytesRequired();
    QString text = uiText(67) + QStringLiteral(": ") + QString::number(bytes) + QStringLiteral(" (")
                   + QString::number(kilobytes(bytes)) + QStringLiteral("K)");
    // The family-2 data figure is appended only for family-2 models.
    if (ModelLimits::family(m_config) == ModelLimits::Family::Two)
        text += QStringLiteral(" (Data: ") + QString::number(m_familyTwoData) + QStringLiteral(" bytes)");
    return text;
}
