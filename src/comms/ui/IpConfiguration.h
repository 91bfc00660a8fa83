
class QWidget;

namespace tillwise::comms {

#pragma once

/// `configureIp` (mode): 0 the menu command "IP Config" (full dialog); 1 before "Load
/// from Reg" when the interface dialog is skipped; 3 before report retrieval, store
/// management, backup and restore. True: go on; false: the user cancelled.
bool configureIp(int mode, QWidget* parent = nullptr);

} // namespace tillwise::comms
