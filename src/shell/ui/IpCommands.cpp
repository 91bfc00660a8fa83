#include "shell/ui/IpCommands.h"

#include "comms/ui/IpConfiguration.h"
#include "shell/MainCommands.h"

#include <QPointer>
#include <QWidget>

using namespace tillwise::comms;

namespace tillwise::shell {

void IpCommands::install(QWidget* window)
{
    QPointer<QWidget> parent(window);
    MainCommands::instance().set(QStringLiteral("M_IPinfo_877"), [parent] {
        configureIp(0, parent.data());
        if (parent)
            parent->update();
    });
}

} // namespace tillwise::shell
