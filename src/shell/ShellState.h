#pragma once

#include "store/ApplicationConfig.h"

#include <QByteArray>
#include <QString>

namespace tillwise::store {
class ApplicationStore;
}

namespace tillwise::shell {

/// What the main window keeps for the rest of the program besides the open application
/// of its store: the configuration record the menu rules read, the open container's name,
/// the hidden service mode, the protocol variant and the modem connection flag.
class ShellState final {
public:
    /// The state of the main window over `store` (which outlives it).
    explicit ShellState(const store::ApplicationStore& store)
        : m_store(&store)
    {
    }

    /// Name of the open container the application came from; empty when none.
    QString containerName;
    bool serviceMode = false;
    bool protocolVariant = false;
    bool dialConnected = false;
    /// Set at each OK of the configuration dialog when the PLU "Store Management"
    /// setting was switched; sending changes refuses while it is set.
    bool configurationResult = false;

    /// The open application's .VAP path; empty when none is open.
    QString applicationPath() const;
    bool applicationOpen() const { return !applicationPath().isEmpty(); }
    /// The name the status bar and recent list show: container name, else the path.
    QString shownName() const
    {
        return containerName.isEmpty() ? applicationPath() : containerName;
    }

    /// The open application's configuration record that the menu rules and the
    /// password check read: the application store's once attached, else a zero record.
    store::ApplicationConfig& configuration() { return m_attached ? *m_attached : m_own; }
    /// Makes `record` (owned by the caller) the record read; nullptr detaches.
    void attachConfiguration(store::ApplicationConfig* record) { m_attached = record; }

    /// Back to the start-up state with a zero record of its own (tests).
    void reset() { *this = ShellState(*m_store); }

private:
    const store::ApplicationStore* m_store;
    store::ApplicationConfig m_own;
    store::ApplicationConfig* m_attached = nullptr;
};

} // namespace tillwise::shell
