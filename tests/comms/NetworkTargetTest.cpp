/*
 * Tests how NetworkTarget::compute turns LinkSettings into a UDP address and port. With several
 * registers, a LAN link adds `registerNumber - 1` to the last octet of the base address. A WAN
 * link keeps its address and adds the same offset to port 2030, or to its own port when one is
 * set. Host names go through an injected Resolver, whose result is written back into `wanAddress`.
 * Addresses that cannot exist still yield a target, but UdpTransport then refuses to send.
 */
#include "comms/NetworkTarget.h"
#include "comms/UdpTransport.h"

#include <gtest/gtest.h>

using namespace tillwise;
using namespace tillwise::comms;

namespace {

LinkSettings lan(std::array<std::uint8_t, 4> base, bool several, int reg)
{
    LinkSettings s;
    // The SeveralRegisters flag is set only when asked for, so single-register cases ignore
    // `registerNumber`.
    s.linkFlags = LinkFlag::Lan | (several ? LinkFlag::SeveralRegisters : 0);
    s.ipBase = base;
    s.registerNumber = static_cast<std::uint16_t>(reg);
    return s;
}

LinkSettings wan(bool several, int reg, bool ownPort, int port)
{
    LinkSettings s;
    s.linkFlags = LinkFlag::Wan | (several ? LinkFlag::SeveralRegisters : 0);
    s.wanAddress = { 10, 1, 2, 3 };
    s.registerNumber = static_cast<std::uint16_t>(reg);
    s.useOwnWanPort = ownPort;
    s.ownWanPort = static_cast<std::uint16_t>(port);
    return s;
}

} // namespace

TEST(NetworkTarget, AddressAndPortByLinkAndRegister)
{
    struct Case {
        const char* name;
        LinkSettings settings;
        const char* address;
        int port;
    };
    // LAN register 3 gives octet 10 + 2 = 12; WAN register 5 gives 2030 + 4 = 2034, or 4000 + 4 =
    // 4004 with its own port.
    const Case cases[] = {
        { "LAN one register", lan({ 192, 168, 0, 10 }, false, 3), "192.168.0.10", 2030 },
        { "LAN register 3", lan({ 192, 168, 0, 10 }, true, 3), "192.168.0.12", 2030 },
        { "LAN register 1", lan({ 192, 168, 0, 10 }, true, 1), "192.168.0.10", 2030 },
        { "WAN one register", wan(false, 5, false, 0), "10.1.2.3", 2030 },
        { "WAN register 1", wan(true, 1, false, 0), "10.1.2.3", 2030 },
        { "WAN register 5", wan(true, 5, false, 0), "10.1.2.3", 2034 },
        { "WAN own port", wan(false, 5, true, 4000), "10.1.2.3", 4000 },
        { "WAN own port register 1", wan(true, 1, true, 4000), "10.1.2.3", 4000 },
        { "WAN own port register 5", wan(true, 5, true, 4000), "10.1.2.3", 4004 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkSettings settings = c.settings;
        // No change flag and no resolver are passed, since none of these cases resolves a name.
        const Result<NetworkTarget> target = NetworkTarget::compute(settings, nullptr, nullptr);
        ASSERT_TRUE(target.ok());
        EXPECT_EQ(target->address.toString(), QString::fromLatin1(c.address));
        EXPECT_EQ(target->port, c.port);
    }
}

TEST(NetworkTarget, HostNameResolvesAndStoresANewAddressOnce)
{
    LinkSettings settings = wan(true, 2, false, 0);
    settings.linkFlags |= LinkFlag::WanByName;
    settings.wanHostName = "till.example";
    int lookups = 0;
    // The resolver counts its calls and knows one name; any other name gets a null QHostAddress.
    const NetworkTarget::Resolver resolver = [&](const QByteArray& name) {
        ++lookups;
        return name == "till.example" ? QHostAddress(QStringLiteral("127.0.0.9")) : QHostAddress();
    };

    bool changed = false;
    Result<NetworkTarget> target = NetworkTarget::compute(settings, &changed, resolver);
    ASSERT_TRUE(target.ok());
    EXPECT_TRUE(changed);
    EXPECT_EQ(target->address.toString(), QStringLiteral("127.0.0.9"));
    // Register 2 with several registers gives 2030 + 1.
    EXPECT_EQ(target->port, 2031);
    EXPECT_EQ(settings.wanAddress, (std::array<std::uint8_t, 4> { 127, 0, 0, 9 }));

    target = NetworkTarget::compute(settings, &changed, resolver);
    ASSERT_TRUE(target.ok());
    EXPECT_FALSE(changed); // same address: nothing to save
    // The name is looked up on every compute; `changed` is set only when the resolved address
    // differs from the stored one.
    EXPECT_EQ(lookups, 2);

    settings.wanHostName = "nowhere.example";
    target = NetworkTarget::compute(settings, &changed, resolver);
    ASSERT_FALSE(target.ok());
    EXPECT_EQ(target.error().code, 9);
    EXPECT_EQ(target.error().text, QStringLiteral("Not Supported by DNS !!"));
    // A failed lookup returns code 9 and leaves the last good address stored.
    EXPECT_EQ(settings.wanAddress, (std::array<std::uint8_t, 4> { 127, 0, 0, 9 }));
}

TEST(NetworkTarget, SystemResolverFindsLocalhost)
{
    // The real resolver must map "localhost" to a loopback address.
    EXPECT_TRUE(NetworkTarget::systemResolver()("localhost").isLoopback());
}

TEST(NetworkTarget, ImpossibleAddressesSendNothing)
{
    // Base 192.168.0.250 with register 10 would need octet 259; a blank WAN address is 0.0.0.0.
    LinkSettings past = lan({ 192, 168, 0, 250 }, true, 10);
    LinkSettings blank;
    blank.linkFlags = LinkFlag::Wan;
    // Both targets are computed without error; the failure only shows when the transport tries to
    // send.
    for (LinkSettings* settings : { &past, &blank }) {
        const Result<NetworkTarget> target = NetworkTarget::compute(*settings, nullptr, nullptr);
        ASSERT_TRUE(target.ok());
        UdpTransport udp;
        ASSERT_TRUE(udp.open().ok());
        udp.setTarget(target->address, target->port);
        EXPECT_FALSE(udp.send("CH"));
    }
}
