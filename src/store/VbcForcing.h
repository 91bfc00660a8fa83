
namespace tillwise::store {

#pragma once

class ApplicationConfig;

/// The report selections, sizes and counts that an application with VBC activated must
/// keep, forced onto the record on every recompute.
class VbcForcing final {
public:
    /// Does nothing unless "VBC Activated" is set.
    static void apply(ApplicationConfig& config);
    /// Whether the file dialog must disable the report boxes of file n on report pointer
    /// `pointer` because VBC forces them.
    static bool reportBoxesLocked(const ApplicationConfig& config, int file, int pointer);
};

} // namespace tillwise::store
