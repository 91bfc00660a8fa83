/*
 * Default subnet masks by address class, the check of an entered mask and the warning texts of the
 * address fields. checkMask returns a verdict and maskMessage turns it into text; both use the UI
 * text table for every message.
 */
#include "comms/IpAddressRules.h"

#include "base/TextId.h"
#include "base/UiTextTable.h"

#include <algorithm>

using namespace tillwise::base;

namespace tillwise::comms {

namespace {

// True for an octet made of 1 to 8 leading one bits followed by zeros: 128, 192, ..., 255.
bool maskStep(std::uint8_t octet)
{
    constexpr std::array<std::uint8_t, 8> steps = { 128, 192, 224, 240, 248, 252, 254, 255 };
    return std::find(steps.begin(), steps.end(), octet) != steps.end();
}

// With highest 223 this gives the UI text followed by " 1 - 223.".
QString enterBetween(int highest)
{
    return uiText(TextId::EnterValueBetween) + QStringLiteral(" 1 - ") + QString::number(highest)
        + QLatin1Char('.');
}

QString maskSetTo(int bit)
{
    return uiText(TextId::InvalidIpSubnetMaskCombination) + QStringLiteral(". ")
        + uiText(TextId::AllNetworkSectionsSetTo) + QLatin1Char(' ') + QString::number(bit)
        + QStringLiteral(". ") + uiText(TextId::EnterAValidMask) + QLatin1Char('.');
}

} // namespace

std::optional<IpAddressRules::Octets> IpAddressRules::defaultMask(int firstOctet)
{
    // First octets 0, 127 and 224 or above get no default mask.
    if (firstOctet >= 1 && firstOctet <= 126)
        return Octets { 255, 0, 0, 0 };
    if (firstOctet >= 128 && firstOctet <= 191)
        return Octets { 255, 255, 0, 0 };
    if (firstOctet >= 192 && firstOctet <= 223)
        return Octets { 255, 255, 255, 0 };
    return std::nullopt;
}

IpAddressRules::MaskVerdict IpAddressRules::checkMask(const Octets& m, bool firstFieldEmpty)
{
    if (firstFieldEmpty || (m[0] == 0 && m[1] == 0 && m[2] == 0 && m[3] == 0))
        return MaskVerdict::AllZero;
    const bool accepted
        = (m[1] == 0 && m[2] == 0 && m[3] == 0 && (m[0] == 248 || m[0] == 252 || m[0] == 254))
        || (m[0] == 255 && m[1] == 0 && m[2] == 0 && m[3] == 0)
        || (m[0] == 255 && maskStep(m[1]) && m[2] == 0 && m[3] == 0)
        || (m[0] == 255 && m[1] == 255 && maskStep(m[2]) && m[3] == 0)
        || (m[0] == 255 && m[1] == 255 && m[2] == 255 && maskStep(m[3]) && m[3] != 255);
    if (accepted)
        return MaskVerdict::Accepted;
    if (m[0] == 255 && m[1] == 255 && m[2] == 255 && m[3] == 255)
        return MaskVerdict::AllOnes;
    if ((m[0] == 128 || m[0] == 192 || m[0] == 224 || m[0] == 240) && m[1] == 0)
        return MaskVerdict::AllZero;
    return MaskVerdict::NotSequential;
}

QString IpAddressRules::caption()
{
    return uiCaption(TextId::Errors);
}

// Accepted masks fall through the switch to an empty text, so callers can treat an empty message
// as "no warning".
QString IpAddressRules::maskMessage(MaskVerdict verdict)
{
    switch (verdict) {
    case MaskVerdict::AllZero:
        return maskSetTo(0);
    case MaskVerdict::AllOnes:
        return maskSetTo(1);
    case MaskVerdict::NotSequential:
        return uiText(TextId::InvalidSubnetMask) + QStringLiteral(". ")
            + uiText(TextId::SubnetMaskMustBeSequential) + QStringLiteral(". ")
            + uiText(TextId::EnterAValidMask) + QLatin1Char('.');
    case MaskVerdict::Accepted:
        break;
    }
    return {};
}

QString IpAddressRules::notValid(const QString& text, int highest)
{
    return text + QLatin1Char(' ') + uiText(TextId::IsNotAValidEntry) + QStringLiteral(". ")
        + enterBetween(highest);
}

QString IpAddressRules::loopback()
{
    return QString::number(LoopbackOctet) + QLatin1Char(' ') + uiText(TextId::ReservedForLoopback)
        + QStringLiteral(". ") + enterBetween(HighestHostOctet);
}

QString IpAddressRules::enterAddress()
{
    return uiText(TextId::PleaseEnterAnIpAddress) + QLatin1Char('.');
}

QString IpAddressRules::enterMask()
{
    return uiText(TextId::PleaseEnterASubnetMask) + QLatin1Char('.');
}

QString IpAddressRules::enterHostName()
{
    return uiText(TextId::PleaseEnterADns) + QLatin1Char('.');
}

} // namespace tillwise::comms
