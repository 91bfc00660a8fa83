#pragma once

class QWidget;

namespace tillwise::store {
class ApplicationStore;
}

namespace tillwise::comms {

/// `configureIp` (mode): 0 the menu command "IP Config" (full dialog); 1 before "Load
/// from Reg" when the interface dialog is skipped; 3 before report retrieval, store
/// management, backup and restore, on the connection settings and open application of
/// `store`. True: go on; false: the user cancelled.
bool configureIp(store::ApplicationStore& store, int mode, QWidget* parent = nullptr);

} // namespace tillwise::comms
