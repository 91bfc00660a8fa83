/*
 * Runs IpConfigDialog::configure in the given mode on the store's application context and its
 * program records.
 */
#include "comms/ui/IpConfiguration.h"

#include "comms/ui/IpConfigDialog.h"
#include "store/ApplicationStore.h"

namespace tillwise::comms {

bool configureIp(store::ApplicationStore& store, int mode, QWidget* parent)
{
    return IpConfigDialog::configure(
        store.context(), mode, IpConfigDialog::Context::program(store), parent);
}

} // namespace tillwise::comms
