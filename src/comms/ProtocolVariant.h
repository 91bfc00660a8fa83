#pragma once

#include <QString>

namespace tillwise::comms {

/// The protocol variant of the register link: on when the program title (UI text 0) ends
/// with the marker "$COV"; the title is then shown without it.
class ProtocolVariant final {
public:
    static bool isOn();
    /// The title without the marker.
    static QString shownTitle(const QString& title);
    static bool marks(const QString& title);
};

} // namespace tillwise::comms
