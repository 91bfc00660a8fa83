#pragma once

#include "store/RegisterFileId.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <functional>

namespace tillwise::store {
class ApplicationConfig;
}

namespace tillwise::files {

/// The configured counts and field sizes that shape the records of the register files:
/// how many records each file has and how many bytes or characters of a field are in use.
/// It is read from the configuration record; tests fill it by hand.
struct RecordContext {
    /// Sizes of one Table, Room or Account Totals block.
    struct BalanceFile {
        int amountSize = 0;
        int periods = 0;
        int codeSize = 0;
        int textSize = 0;
        int textLines = 0;
        quint16 flags = 0;
    };

    char family = 'A'; ///< first ModelCode byte: '1', '2' or 'A'
    char variant = 'P'; ///< second ModelCode byte ('R' = "R" variant)
    bool languageModeOne = false; ///< the loaded language's mode (text 46) is 1
    std::array<qint64, 64> records {}; ///< record count per file number
    std::array<int, 64> captionSize {}; ///< caption size per file number

    // Departments
    int departmentCondimentSize = 0;
    quint16 departmentFlags = 0;
    // PLU
    int pluCodeSize = 0;
    int pluExtraCaptionSize = 0;
    int pluPriceLevels = 0;
    int pluPriceSize = 0;
    int pluCostSize = 0;
    int pluInventoryQuantitySize = 0;
    int pluInventoryAmountSize = 0;
    int pluInventoryMinimumSize = 0;
    int pluCondimentSize = 0;
    quint16 pluFlags = 0;
    // Tax
    int taxRegularBreakPoints = 0;
    int taxIrregularBreakPoints = 0;
    // Clerks, SalesPersons
    quint8 clerkFlags = 0;
    int clerkPaymentRates = 0;
    quint8 salesPersonFlags = 0;
    // User Reports
    int reportLinks = 0;
    // Table, Room, Account Totals (index 0, 1, 2)
    std::array<BalanceFile, 3> balance {};
    // Endorsement Messages
    int endorsementTextSize = 0;
    int endorsementTextLines = 0;
    // Keyboard Levels
    bool largeKeyboards = false;
    // Lists
    int macroKeystrokes = 0;
    int menuItems = 0;
    int windowItems = 0;
    int condimentItems = 0;
    int actionSteps = 0;
    // Report totalizers and general flags
    int periodOneAmountSize = 0;
    quint8 generalFlags = 0;

    /// The default records of Keyboard Levels (23), Levels Extra Keyboard (35) and the upper
    /// key codes (58), counted from 1, which only the keyboard model knows; without it they
    /// are zero bytes. Whoever builds or extends those files sets it.
    std::function<QByteArray(int n, qint64 recordNumber)> keyboardRecord;

    static constexpr int ConfigSize = 5111;

    /// Reads the counts and sizes from a configuration record (5111 bytes; a shorter record
    /// reads as zeros where it ends), with the language mode of the loaded language.
    static RecordContext fromConfigBytes(const QByteArray& config);
    /// The same from the configuration of an application.
    static RecordContext fromConfig(const store::ApplicationConfig& config);

    qint64 recordsOf(int file) const;
    /// Records of the PC file n: the configured count; the upper key codes (58) have one
    /// record per keyboard level.
    qint64 pcRecords(int file) const
    {
        namespace File = store::RegisterFileId;
        return recordsOf(file == File::UpperKeyCodes ? File::KeyboardLevels : file);
    }
    int captionOf(int file) const;
    bool pricesOf12Digits() const { return generalFlags & 0x01; }
    /// The Table (16), Room (17) or Account (18) Totals block; Table's for other numbers.
    const BalanceFile& balanceOf(int file) const;
    /// Whether the PC keeps file `n` (catalogue rule and the configured records).
    bool keepsFile(int n) const;
};

} // namespace tillwise::files
