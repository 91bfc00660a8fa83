#pragma once

#include <QString>

namespace fwload {

/// Asks the user for a firmware file; the window implements it with a file dialog and
/// tests with a fixed answer.
class FileChooser {
public:
    /// The firmware file kinds and their dialog filters.
    enum class Kind { Binary = 1, Program, PrinterDriver, BootRom, Font, Config, Logo, Package };

    virtual ~FileChooser() = default;
    /// The chosen path, or an empty text when the user cancelled.
    virtual QString choose(Kind kind, const QString& startFolder) = 0;

    /// The open dialog's filter for a kind.
    static QString filter(Kind kind);
};

} // namespace fwload
