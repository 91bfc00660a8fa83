#pragma once

#include <QString>

#include <optional>
#include <span>

namespace tillwise::files {

/// The catalogue of register files: for every file number its name, the size of its PC
/// record, the register file number used on the link and whether the file editor handles
/// it. Files without a PC record exist in register memory only.
class FileCatalogue final {
public:
    /// When the PC keeps a file beside the application.
    enum class Keep {
        Never,          ///< register memory only
        WithRecords,    ///< whenever the configuration gives it records
        WhenCarrying,   ///< Table/Room/Account Totals: only when the file carries data
        WhenNonEmpty,   ///< Levels Extra Keyboard, Card Table: only when it has records
        LargeKeyboards  ///< upper key codes: only with "Support Large Keyboards"
    };

    struct Entry {
        int number = 0;
        int nameTextId = 0;     ///< UI text of the file's name
        int pcRecordSize = 0;   ///< 0 = no PC file
        int registerFile = 0;   ///< 0 = not sent record by record
        bool editor = false;    ///< edited in the file editor
        Keep keep = Keep::Never;
    };

    static constexpr int PluCodeIndexFile = 62;
    static constexpr int UpperKeyCodesFile = 58;

    /// The catalogue entry of file `n`; nullopt for a number that is not a register file.
    static std::optional<Entry> entry(int n);
    /// Every catalogued file, in file-number order.
    static std::span<const Entry> entries();
    /// PC record size of file `n`, 0 when the PC keeps no such file.
    static int pcRecordSize(int n);
    /// Register file number of file `n`, 0 when none.
    static int registerFile(int n);
    /// The file's name as shown: its UI text with every '&' removed.
    static QString displayName(int n);
    /// The file's extension: ".V" and the two-digit file number.
    static QString extension(int n);
};

}  // namespace tillwise::files
