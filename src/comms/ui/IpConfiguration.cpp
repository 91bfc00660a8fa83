#include "comms/ui/IpConfiguration.h"

#include "comms/ui/TIPConfig_877.h"

bool configureIp(int mode, QWidget* parent)
{
    return TIPConfig_877::configure(mode, TIPConfig_877::Context::program(), parent);
}
