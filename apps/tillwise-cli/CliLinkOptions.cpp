/*
 * Takes the link and answer options of the transfer commands out of an argument list, checking
 * each value. It later writes the chosen link into the connection settings, the working WAN port
 * and the serial device table. take leaves every unknown argument, in order, for the command.
 * applyTo turns the parsed choice into link flag bits, addresses and register selections. linkText
 * renders how one register is reached in fleet-file form. When an option is repeated, the later
 * one replaces the earlier.
 */
#include "CliLinkOptions.h"

#include "base/ProgramPreferences.h"
#include "base/SettingsRecord.h"
#include "comms/LinkSettings.h"

#include <QHostAddress>

#include <algorithm>

using namespace tillwise;
using namespace tillwise::base;
using namespace tillwise::comms;

namespace {

// The fixed UDP port of the LAN link. A --lan port equal to it keeps the LAN way; any other port
// switches to WAN-style addressing.
constexpr int kLanPort = 2030;
// A device that is none of the built-in serial devices goes under the last COM number.
constexpr int kMappedComNumber = ComPortTable::MaxPort;

// Builds the text "OPTION VALUE: WHY", e.g. "--baud 300: expected ...".
Error bad(const QString& option, const QString& value, const QString& why)
{
    return Error { QStringLiteral("%1 %2: %3").arg(option, value, why) };
}

// "HOST[:PORT]" split at the last colon; the port must be 1..65535.
Result<std::pair<QString, std::optional<int>>> splitPort(
    const QString& option, const QString& value)
{
    const qsizetype colon = value.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
        return std::pair<QString, std::optional<int>> { value, std::nullopt };
    bool ok = false;
    const int port = value.mid(colon + 1).toInt(&ok);
    if (colon == 0 || !ok || port < 1 || port > 65535)
        return bad(
            option, value, QStringLiteral("expected HOST[:PORT] with a port from 1 to 65535"));
    return std::pair<QString, std::optional<int>> { value.left(colon), port };
}

std::optional<Ipv4Address> ipv4(const QString& text)
{
    QHostAddress address;
    // Exactly three dots means four dotted parts, so a text such as "10.1" is refused here
    // whatever QHostAddress makes of it. An IPv6 text fails the protocol test.
    if (text.count(QLatin1Char('.')) != 3 || !address.setAddress(text)
        || address.protocol() != QAbstractSocket::IPv4Protocol)
        return std::nullopt;
    return Ipv4::fromNumber(address.toIPv4Address());
}

Result<int> registerNumber(const QString& option, const QString& text)
{
    bool ok = false;
    // Trimmed so that a spaced list such as "2, 5" from --registers is accepted.
    const int number = text.trimmed().toInt(&ok);
    if (!ok || number < 1 || number > SettingsRecord::MaxRegisters)
        return bad(option, text,
            QStringLiteral("expected a register number from 1 to %1")
                .arg(SettingsRecord::MaxRegisters));
    return number;
}

} // namespace

Result<CliLinkOptions> CliLinkOptions::take(QStringList& arguments)
{
    CliLinkOptions options;
    QStringList rest;
    // Each recognised option is consumed, with its value when it has one. Everything else goes to
    // rest in its original order, and rest becomes the caller's new argument list.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& option = arguments.at(i);
        static const QStringList valued = { QStringLiteral("--lan"), QStringLiteral("--wan"),
            QStringLiteral("--serial"), QStringLiteral("--baud"), QStringLiteral("--register"),
            QStringLiteral("--registers") };
        // --yes and --no take no value; the last one given wins.
        if (option == QLatin1String("--yes") || option == QLatin1String("--no")) {
            options.m_answer = option == QLatin1String("--yes") ? Answer::Yes : Answer::No;
            continue;
        }
        if (!valued.contains(option)) {
            rest.append(option);
            continue;
        }
        // A valued option given as the last argument has no value to read.
        if (i + 1 >= arguments.size())
            return Error { QStringLiteral("%1 needs a value").arg(option) };
        const QString value = arguments.at(++i);
        // Register choices stay out of linkArguments, which records only how the link was chosen.
        if (option != QLatin1String("--register") && option != QLatin1String("--registers"))
            options.m_linkArguments << option << value;
        if (option == QLatin1String("--lan")) {
            auto split = splitPort(option, value);
            if (!split)
                return split.error();
            // The LAN host must be a literal IPv4 address; host names are accepted only by --wan.
            const auto address = ipv4(split->first);
            if (!address)
                return bad(option, value, QStringLiteral("expected an IPv4 address"));
            options.m_link = Link::Lan;
            options.m_address = *address;
            options.m_port = split->second;
        } else if (option == QLatin1String("--wan")) {
            auto split = splitPort(option, value);
            if (!split)
                return split.error();
            // The 39-character limit applies to the host part only, after the port is split off.
            if (split->first.isEmpty() || split->first.size() > 39)
                return bad(
                    option, value, QStringLiteral("expected a host name of at most 39 characters"));
            // A WAN host that parses as IPv4 is stored as an address; anything else is kept as a
            // Latin-1 host name.
            if (const auto address = ipv4(split->first)) {
                options.m_link = Link::Wan;
                options.m_address = *address;
            } else {
                options.m_link = Link::WanByName;
                options.m_hostName = split->first.toLatin1();
            }
            options.m_port = split->second;
        } else if (option == QLatin1String("--serial")) {
            if (value.isEmpty())
                return bad(option, value, QStringLiteral("expected a device path"));
            options.m_link = Link::Serial;
            options.m_device = value;
        } else if (option == QLatin1String("--baud")) {
            bool ok = false;
            const int rate = value.toInt(&ok);
            // What is stored is the position of the rate in LinkTiming::BaudRates, not the rate
            // itself.
            const auto& rates = LinkTiming::BaudRates;
            const auto it = std::find(rates.begin(), rates.end(), rate);
            if (!ok || it == rates.end())
                return bad(option, value,
                    QStringLiteral(
                        "expected 1200, 2400, 4800, 9600, 19200, 38400, 57600 or 115200"));
            options.m_baudIndex = int(it - rates.begin());
        } else if (option == QLatin1String("--register")) {
            auto number = registerNumber(option, value);
            if (!number)
                return number.error();
            options.m_register = *number;
        } else {
            // A repeated --registers replaces the earlier list. Duplicates are dropped and the
            // list is sorted, so "7,2,7,5" becomes 2, 5, 7.
            options.m_registers.clear();
            for (const QString& part : value.split(QLatin1Char(','))) {
                auto number = registerNumber(option, part);
                if (!number)
                    return number.error();
                if (!options.m_registers.contains(*number))
                    options.m_registers.append(*number);
            }
            std::sort(options.m_registers.begin(), options.m_registers.end());
        }
    }
    arguments = rest;
    return options;
}

void CliLinkOptions::applyTo(
    SettingsRecord& settings, WorkingWanPort& wanPort, ComPortTable& ports) const
{
    // Only the three link-kind bits are cleared before the chosen kind is set, so unrelated flags
    // keep their values.
    std::uint16_t flags = settings.linkFlags();
    const std::uint16_t linkBits
        = SettingsRecord::Lan | SettingsRecord::Wan | SettingsRecord::WanByHostName;
    switch (m_link) {
    case Link::Unchanged:
        break;
    case Link::Lan:
        if (!m_port || *m_port == kLanPort) {
            // The LAN link always speaks to port 2030, register n at the base address + n - 1.
            flags = std::uint16_t((flags & ~linkBits) | SettingsRecord::Lan);
            settings.setIpBase(m_address);
            break;
        }
        // Another port is only reachable the WAN way: one address, register n at PORT + n - 1.
        flags = std::uint16_t((flags & ~linkBits) | SettingsRecord::Wan);
        // The non-standard LAN port becomes an individual WAN port on the given address.
        settings.setWanAddress(m_address);
        wanPort.individual = true;
        wanPort.port = *m_port;
        break;
    case Link::Wan:
    case Link::WanByName:
        flags = std::uint16_t((flags & ~linkBits) | SettingsRecord::Wan);
        if (m_link == Link::WanByName) {
            flags |= SettingsRecord::WanByHostName;
            settings.setWanHostName(m_hostName);
        } else {
            settings.setWanAddress(m_address);
        }
        // Without a port, the WAN port is marked as not individual and its stored port value is
        // left alone.
        wanPort.individual = m_port.has_value();
        if (m_port)
            wanPort.port = *m_port;
        break;
    case Link::Serial: {
        // Having none of the link-kind bits set is what selects the serial link.
        flags = std::uint16_t(flags & ~linkBits);
        int com = 0;
        // Looks for a COM number already mapped to the device; the loop stops at the first match.
        for (int n = 1; n <= ComPortTable::MaxPort && com == 0; ++n) {
            if (ports.devicePath(n) == m_device)
                com = n;
        }
        // An unknown device takes over the mapping of the last COM number, so different unknown
        // devices all reuse that one slot.
        if (com == 0) {
            com = kMappedComNumber;
            ports.setMapping(com, m_device);
        }
        // The settings store a zero-based index, so COM n is stored as n - 1.
        settings.setComPortIndex(com - 1);
        // A direct line: no dial prompt before the jobs.
        flags = std::uint16_t(flags & ~SettingsRecord::DialPrompting);
        break;
    }
    }
    if (m_baudIndex)
        settings.setBaudIndex(*m_baudIndex);
    // A register number addresses: on a serial line every frame carries it, on the LAN it
    // picks the address, on the WAN the port.
    const QList<int> ticked = !m_registers.isEmpty() ? m_registers
        : m_register                                 ? QList<int> { *m_register }
                                                     : QList<int>();
    // --registers takes precedence over --register for the ticked set; with only --register, that
    // one register is ticked. With neither option, the selection is left untouched.
    if (!ticked.isEmpty()) {
        flags |= SettingsRecord::SeveralRegisters;
        // Every register from 1 to MaxRegisters is written, so one ticked before this call but not
        // named now becomes unticked.
        for (int n = 1; n <= SettingsRecord::MaxRegisters; ++n)
            settings.setRegisterSelected(n, ticked.contains(n));
        // The current register is the --register value when given, else the lowest ticked one
        // because the list is sorted: --registers 5,2 alone selects 2.
        settings.setRegisterNumber(m_register.value_or(ticked.first()));
    }
    // The flags are written last, after the values they refer to.
    settings.setLinkFlags(flags);
}

QString CliLinkOptions::linkText(int number) const
{
    const QString address = Ipv4::toText(m_address);
    switch (m_link) {
    case Link::Unchanged:
        return QStringLiteral("settings");
    case Link::Lan:
        if (!m_port || *m_port == kLanPort) {
            Ipv4Address own = m_address;
            own[3] = std::uint8_t(own[3] + number - 1);
            return QStringLiteral("lan:") + Ipv4::toText(own);
        }
        return QStringLiteral("wan:%1:%2").arg(address).arg(*m_port + number - 1);
    case Link::Wan:
    case Link::WanByName: {
        const QString host = m_link == Link::Wan ? address : QString::fromLatin1(m_hostName);
        // Without a port, register n is at 2029 + n, which is 2030 for register 1, the same as
        // PORT + n - 1 with PORT 2030.
        return QStringLiteral("wan:%1:%2")
            .arg(host)
            .arg(m_port ? *m_port + number - 1 : 2029 + number);
    }
    case Link::Serial:
        // Every register on a serial device shares the device, so only the number after # tells
        // them apart.
        return QStringLiteral("serial:%1#%2").arg(m_device).arg(number);
    }
    // Reached only for a Link value outside the enum.
    return {};
}

QString CliLinkOptions::help()
{
    return QStringLiteral(
        "Link options (default: the application's connection settings, else the program's):\n"
        "  --lan IP[:PORT]     UDP to the register at IP (port 2030; register n at IP + n - 1).\n"
        "                      Another PORT addresses one IP, register n at PORT + n - 1.\n"
        "  --wan HOST[:PORT]   UDP through a WAN address or host name (port 2030 unless given).\n"
        "  --serial DEVICE     a serial device such as /dev/ttyUSB0 or a pseudo-terminal.\n"
        "  --baud N            serial speed: 1200 .. 115200.\n"
        "  --register N        address register N (1..64): its number in every serial frame,\n"
        "                      its own LAN address or WAN port.\n"
        "  --registers 2,5,7   several registers: the ticked ones (send, install, changes, "
        "clock).\n"
        "  --yes | --no        answer every question Yes or No (default: each question's "
        "default).\n");
}
