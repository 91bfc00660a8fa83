#include "comms/ui/IpConfiguration.h"

// Placeholder; the IP configuration dialog replaces it.
bool configureIp(int, QWidget*)
{
    return true;
}
