#pragma once

#include "store/ApplicationConfig.h"

namespace tillwise::shell {

/// Answers the questions the main menu and status bar ask of the open application's
/// configuration record: record counts, the balance files' own settings, the Menu and
/// PLU flags. Holds a reference; the record must outlive the view.
class MenuConfigView final {
public:
    /// A view of an all-zero record.
    MenuConfigView();
    explicit MenuConfigView(const store::ApplicationConfig& config)
        : m_config(&config)
    {
    }

    const store::ApplicationConfig& config() const { return *m_config; }
    /// Number of records of register file n (1..41); 0 for unknown files.
    int records(int file) const;
    /// Tables (16), Rooms (17), Accounts (18): the record count and the file's own
    /// settings make the file worth showing.
    bool balanceFileShown(int file) const;
    /// Bit 0 of the Menu file's flags.
    bool menuFlagSet() const;
    /// The PLU file's "Store Management" flag (PLU flags bit 10).
    bool storeManagement() const;

private:
    const store::ApplicationConfig* m_config;
};

} // namespace tillwise::shell
