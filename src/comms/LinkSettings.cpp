/*
 * Copies the link fields out of the settings record and the working WAN port. storeInto writes
 * back only the WAN address, since that is the only value a job changes.
 */
#include "comms/LinkSettings.h"

#include "base/ProgramPreferences.h"
#include "base/SettingsRecord.h"
#include "comms/ProtocolVariant.h"

using namespace tillwise::base;

namespace tillwise::comms {

LinkSettings LinkSettings::fromRecord(const SettingsRecord& record, const WorkingWanPort& wanPort)
{
    LinkSettings s;
    s.baudIndex = static_cast<std::uint16_t>(record.baudIndex());
    s.comPortIndex = static_cast<std::uint16_t>(record.comPortIndex());
    s.linkFlags = record.linkFlags();
    s.registerNumber = static_cast<std::uint16_t>(record.registerNumber());
    s.modemInit = record.modemInit();
    s.wanHostName = record.wanHostName();
    s.phoneNumber = record.phoneNumber();
    s.ipBase = record.ipBase();
    s.wanAddress = record.wanAddress();
    s.useOwnWanPort = wanPort.individual;
    // Clamped before the 16-bit cast, so a port of 70000 becomes 65535 instead of wrapping to
    // 4464.
    s.ownWanPort = static_cast<std::uint16_t>(std::clamp(wanPort.port, 0, 65535));
    // Not read from the record; it comes from ProtocolVariant::isOn.
    s.variant = ProtocolVariant::isOn();
    return s;
}

void LinkSettings::storeInto(SettingsRecord& record) const
{
    record.setWanAddress(wanAddress);
}

} // namespace tillwise::comms
