#include "comms/ui/IpConfiguration.h"

#include "comms/ui/IpConfigDialog.h"

namespace tillwise::comms {

bool configureIp(int mode, QWidget* parent)
{
    return IpConfigDialog::configure(mode, IpConfigDialog::Context::program(), parent);
}

} // namespace tillwise::comms
