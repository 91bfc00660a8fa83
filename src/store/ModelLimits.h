
namespace tillwise::store {

#pragma once

class ApplicationConfig;

/// The record maxima of every register file on each register model, and which files a
/// model has at all.
class ModelLimits final {
public:
    enum class Family { One, Two, A };
    enum class Table { Family1 = 0, Family1R, FamilyA, Family2, Family2R };

    /// The family named by the first model letter ('1', '2'; anything else counts as 'A').
    static Family family(const ApplicationConfig& config);
    /// The limit table of the model: families 1 and 2 use their 'R' table on variant 'R'.
    static Table table(const ApplicationConfig& config);
    /// Maximum records of file n (1..41) in a table; 0 = the file does not exist there.
    static int limit(Table table, int file);
    static int limit(const ApplicationConfig& config, int file)
    {
        return limit(table(config), file);
    }

    /// The Groups maximum of the family-2 table: 25 for Norway, else 20.
    static int family2GroupsLimit(const ApplicationConfig& config);

    /// Whether file n is shown and counted on the record's model. `serviceMode` lifts the
    /// family-2 limits.
    static bool fileExists(const ApplicationConfig& config, int file, bool serviceMode);
};

} // namespace tillwise::store
