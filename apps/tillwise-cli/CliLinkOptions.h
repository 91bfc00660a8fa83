#pragma once

#include "common/ComPortTable.h"
#include "common/Ipv4Address.h"
#include "common/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

namespace tillwise::base {
class SettingsRecord;
struct WorkingWanPort;
} // namespace tillwise::base

/// The link and answer options shared by the transfer commands: where the register is
/// (LAN address, WAN host, serial device), the baud rate, which register or registers are
/// addressed, and how questions are answered. The options are taken out of the argument
/// list; what remains belongs to the command.
class CliLinkOptions final {
public:
    enum class Answer { Default, Yes, No };

    /// Reads the options it knows from `arguments` and removes them; a bad value is an
    /// error naming the option.
    static tillwise::Result<CliLinkOptions> take(QStringList& arguments);
    /// The help lines of the options.
    static QString help();

    /// True when any option chose the link (LAN, WAN or serial).
    bool choosesLink() const { return m_link != Link::Unchanged; }
    Answer answer() const { return m_answer; }
    /// The registers of --registers, ascending; empty without it.
    const QList<int>& registers() const { return m_registers; }
    /// The register address of --lan, when given.
    std::optional<tillwise::Ipv4Address> lanAddress() const
    {
        return m_link == Link::Lan ? std::optional(m_address) : std::nullopt;
    }

    /// The options that chose the link (--lan, --wan, --serial, --baud) as they were given.
    const QStringList& linkArguments() const { return m_linkArguments; }
    /// True when the link is a serial line, which every register on it shares.
    bool sharesWire() const { return m_link == Link::Serial; }
    /// How register `number` is reached, as a fleet file names it ("lan:IP",
    /// "wan:HOST:PORT", "serial:DEVICE#N"); "settings" when no option chose the link.
    QString linkText(int number) const;

    /// Writes the chosen values over the connection settings, the working WAN port and
    /// the serial device table; values no option names stay as they are.
    void applyTo(tillwise::base::SettingsRecord& settings, tillwise::base::WorkingWanPort& wanPort,
        tillwise::ComPortTable& ports) const;

private:
    enum class Link { Unchanged, Lan, Wan, WanByName, Serial };

    Link m_link = Link::Unchanged;
    tillwise::Ipv4Address m_address {};
    QByteArray m_hostName;
    std::optional<int> m_port;
    QString m_device;
    std::optional<int> m_baudIndex;
    std::optional<int> m_register;
    QList<int> m_registers;
    QStringList m_linkArguments;
    Answer m_answer = Answer::Default;
};
