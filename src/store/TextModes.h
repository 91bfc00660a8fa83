#pragma once

#include "store/ApplicationConfig.h"
#include "store/TextRecord.h"

#include <QSize>
#include <QString>

#include <optional>
#include <span>

namespace tillwise::store {

/// The eleven modes of the text editor, numbered as the window positions and help topics
/// know them.
enum class TextMode {
    Header = 1,
    Trailer,
    SlipHeader,
    SlipTrailer,
    GeneralTexts,
    ErrorMessages,
    GeneralMessages,
    Days,
    Months,
    ProgrammingTexts,
    Endorsements,
};

/// Where the texts of a mode live and how the editor shows them.
enum class TextPlace {
    ReceiptBlock, ///< a header or trailer of the configuration: text and print attribute
    OwnerData, ///< the slip trailer holding the fiscal owner data (country 500)
    TextRecordBlock, ///< a block of the text record, beside its built-in defaults
    EndorsementFile, ///< the lines of one endorsement message record (register file 22)
};

/// The fixed facts of one mode: its command-line name, the text of its menu item (the
/// window title), its help topic and its window's default size.
struct TextModeInfo {
    TextMode mode;
    const char* name;
    int menuTextId;
    int helpTopic;
    QSize defaultSize;
};

namespace TextModes {
std::span<const TextModeInfo> all();
const TextModeInfo& info(TextMode mode);
/// The mode of a command-line name ("days", "slip-header"...), or none.
std::optional<TextMode> fromName(const QString& name);
/// The mode of a mode number 1..11, or none.
std::optional<TextMode> fromNumber(int number);
/// Where the mode's texts live; the slip trailer of country 500 holds the owner data.
TextPlace place(TextMode mode, int countryId);
/// The text id of the window title: the menu text, or "DSFinV-K User Data" for the owner
/// data.
int titleTextId(TextMode mode, int countryId);
/// The text-record block of the fixed-text modes 5..10.
TextRecord::Block recordBlock(TextMode mode);
/// The configuration block of modes 1..4.
ApplicationConfig::TextBlock receiptBlock(TextMode mode);
/// The id the window position is stored under.
inline int windowId(TextMode mode)
{
    return 400 + int(mode);
}
} // namespace TextModes

} // namespace tillwise::store
