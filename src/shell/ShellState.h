#pragma once

#include "base/ApplicationPath.h"
#include "store/ApplicationConfig.h"

#include <QByteArray>
#include <QString>

namespace tillwise::shell {

/// The program-wide state the main window keeps for the rest of the program besides the
/// open application's path (`CurrentApplication`): its configuration record, the hidden service
/// mode, the protocol variant and the modem connection flag.
class ShellState final {
public:
    static ShellState& instance();

    /// Name of the open container the application came from; empty when none.
    QString containerName;
    bool serviceMode = false;
    bool protocolVariant = false;
    bool dialConnected = false;
    /// Set at each OK of the configuration dialog when the PLU "Store Management"
    /// setting was switched; sending changes refuses while it is set.
    bool configurationResult = false;

    bool applicationOpen() const { return base::CurrentApplication::isOpen(); }
    /// The name the status bar and recent list show: container name, else the path.
    QString shownName() const
    {
        return containerName.isEmpty() ? base::CurrentApplication::path() : containerName;
    }

    /// The open application's configuration record that the menu rules and the
    /// password check read: the application store's once attached, else a zero record.
    store::ApplicationConfig& configuration() { return m_attached ? *m_attached : m_own; }
    /// Makes `record` (owned by the caller) the record read; nullptr detaches.
    void attachConfiguration(store::ApplicationConfig* record) { m_attached = record; }

    /// Back to the start-up state with a zero record of its own (tests).
    void reset() { *this = ShellState(); }

private:
    store::ApplicationConfig m_own;
    store::ApplicationConfig* m_attached = nullptr;
};

} // namespace tillwise::shell
