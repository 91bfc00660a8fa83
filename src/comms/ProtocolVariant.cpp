/*
 * Decides whether the protocol variant is on: a title that ends with the marker turns it on, and
 * shownTitle strips that marker for display.
 */
#include "comms/ProtocolVariant.h"

#include "base/TextId.h"
#include "base/UiTextTable.h"

using namespace tillwise::base;

namespace tillwise::comms {

namespace {
const QString Marker = QStringLiteral("$COV");
}

bool ProtocolVariant::marks(const QString& title)
{
    return title.endsWith(Marker);
}

bool ProtocolVariant::isOn()
{
    return marks(uiText(TextId::ProgramTitle));
}

QString ProtocolVariant::shownTitle(const QString& title)
{
    // For example, "Till$COV" is shown as "Till".
    return marks(title) ? title.left(title.size() - Marker.size()) : title;
}

} // namespace tillwise::comms
