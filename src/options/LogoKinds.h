#pragma once

#include <QSize>
#include <QString>

#include <span>

namespace tillwise::options {

/// The three logos of an application: editor mode, caption, file, size index in the
/// configuration, update entry and help topic; their maximum sizes and the printer
/// widths the editor offers.
namespace LogoKinds {

struct Kind {
    int mode; ///< editor mode: 0, 10, 11
    int captionTextId; ///< 365, 419, 420
    const char* extension;
    int sizeIndexOffset; ///< configuration byte with the size index
    bool screen; ///< sizes from the screen list
    int updateEntry; ///< 248, 247, 246
    int helpTopic;
};

struct PrinterWidth {
    const char* entry; ///< shown name "=" width
};

std::span<const Kind> kinds();
/// The kind of an editor mode, or nullptr.
const Kind* kindOfMode(int mode);
/// The maximum size for a size index (0 or out of range: an empty size).
QSize maximumSize(const Kind& kind, int sizeIndex);
/// The entries of the printer list, "Intern. 57mm small=384" and so on.
std::span<const PrinterWidth> printerWidths();
/// The shown name of a printer entry (before "=").
QString printerName(const PrinterWidth& printer);
/// The width of a printer entry, or -1 when it cannot be read.
int printerWidth(const PrinterWidth& printer);

} // namespace LogoKinds

} // namespace tillwise::options
