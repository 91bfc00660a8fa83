/*
 * Builds the open dialog's filter text from a table of kinds, descriptions and extensions. The
 * text alternates a description and its pattern, separated by "|", and always ends with the
 * all-files pair.
 */
#include "FileChooser.h"

namespace fwload {

namespace {
struct KindName {
    FileChooser::Kind kind;
    const char* name;
    const char* extension;
};

// Package has two extensions, so it is not in this table and filter handles it before the lookup.
constexpr KindName Kinds[] = {
    { FileChooser::Kind::Binary, "Binary Files", "BIN" },
    { FileChooser::Kind::Program, "Program Files", "VRP" },
    { FileChooser::Kind::PrinterDriver, "Printer Driver Files", "VRD" },
    { FileChooser::Kind::BootRom, "Boot ROM Files", "VRB" },
    { FileChooser::Kind::Font, "Font Files", "VRF" },
    { FileChooser::Kind::Config, "Configuration Files", "VRC" },
    { FileChooser::Kind::Logo, "Logo Files", "VRL" },
};
} // namespace

QString FileChooser::filter(Kind kind)
{
    const QString all = QStringLiteral("|All Files (*.*)|*.*");
    if (kind == Kind::Package)
        return QStringLiteral("Update Package (*.VTU) (*.VTZ)|*.VTU;*.VTZ") + all;
    for (const KindName& k : Kinds) {
        if (k.kind == kind) {
            const QString ext = QString::fromLatin1(k.extension);
            // For example, Font gives "Font Files (*.VRF)|*.VRF|All Files (*.*)|*.*".
            return QString::fromLatin1(k.name) + QStringLiteral(" (*.") + ext
                + QStringLiteral(")|*.") + ext + all;
        }
    }
    // A kind missing from the table gets only the all-files pair, with the leading "|" cut off.
    return all.mid(1);
}

} // namespace fwload
