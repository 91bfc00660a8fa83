#include "ScriptedRegister.h"

#include "common/LinkBytes.h"
#include "comms/LinkConnection.h"

#include "ScriptedPrompter.h"

#include <gtest/gtest.h>

using namespace tillwise;
using namespace tillwise::comms;

using Answers = QList<ScriptedRegister::Answer>;

TEST(LinkConnection, SerialLinkOnAMappedPseudoTerminalAddressesTheRegister)
{
    ScriptedRegister peer(ScriptedRegister::Kind::Pty,
        [](const QByteArray&, int) { return Answers { ScriptedRegister::reply("\x06") }; });
    ComPortTable ports;
    ports.setMapping(9, peer.slavePath());
    LinkConnection connection(ports);
    LinkSettings settings;
    settings.comPortIndex = 8;
    settings.baudIndex = 7;
    settings.linkFlags = LinkFlag::SeveralRegisters;
    settings.registerNumber = 4;
    connection.setSettings(settings);
    ASSERT_TRUE(connection.openLink());
    ASSERT_TRUE(connection.setTarget());
    EXPECT_FALSE(connection.isNetwork());
    EXPECT_EQ(connection.link()->transact("CH", 500), QByteArray("\x06"));
    EXPECT_EQ(peer.requests(), QList<QByteArray> { "#04CH" });
    connection.closeLink();
}

TEST(LinkConnection, MissingPortShowsErrorOpeningPortWithItsName)
{
    ScriptedPrompter prompter;
    ComPortTable ports;
    ports.setMapping(250, QStringLiteral("/nonexistent/tty"));
    LinkConnection connection(ports);
    LinkSettings settings;
    settings.comPortIndex = 249;
    connection.setSettings(settings);
    EXPECT_FALSE(connection.openLink());
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.lastCaption(), QStringLiteral("COM250"));
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Error Opening Port"));
}

TEST(LinkConnection, NetworkLinkSendsToTheComputedTargetAndSavesAResolvedAddress)
{
    ScriptedRegister peer(ScriptedRegister::Kind::Udp,
        [](const QByteArray&, int) { return Answers { ScriptedRegister::reply("\x06") }; });
    LinkConnection connection;
    LinkSettings settings;
    settings.linkFlags = LinkFlag::Wan | LinkFlag::WanByName;
    settings.wanHostName = "register.local";
    settings.useOwnWanPort = true;
    settings.ownWanPort = peer.port();
    settings.baudIndex = 7;
    connection.setSettings(settings);
    connection.setResolver([](const QByteArray&) { return QHostAddress(QHostAddress::LocalHost); });
    int saves = 0;
    connection.setSettingsSaver([&](const LinkSettings& saved) {
        ++saves;
        EXPECT_EQ(saved.wanAddress, (std::array<std::uint8_t, 4> { 127, 0, 0, 1 }));
    });
    ASSERT_TRUE(connection.openLink());
    ASSERT_TRUE(connection.setTarget());
    ASSERT_TRUE(connection.setTarget());
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(connection.link()->transact("CV", 500), QByteArray("\x06"));

    connection.setResolver([](const QByteArray&) { return QHostAddress(); });
    EXPECT_FALSE(connection.setTarget());
    EXPECT_EQ(connection.link()->error(), LinkError::NoDns);
}
