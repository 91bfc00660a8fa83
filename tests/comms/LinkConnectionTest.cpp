/*
 * Exercises LinkConnection against a ScriptedRegister peer on a pseudo-terminal or a UDP port. The
 * tests cover a mapped serial line with register addressing, the error for a port that cannot be
 * opened, a target resolved by name and saved once, the EOT a failed job writes before closing,
 * and the prompt text when the register refuses a write. Each test sets LinkSettings, then calls
 * openLink and setTarget in that order before transacting.
 */
#include "ScriptedRegister.h"

#include "common/LinkBytes.h"
#include "comms/LinkConnection.h"

#include "ScriptedPrompter.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

using namespace tillwise;
using namespace tillwise::comms;

using Answers = QList<ScriptedRegister::Answer>;

namespace {

// COM numbers start at 1 and port indexes at 0, so COM9 becomes index 8.
LinkSettings serialOn(int comNumber)
{
    LinkSettings settings;
    settings.comPortIndex = std::uint16_t(comNumber - 1);
    settings.baudIndex = 7;
    return settings;
}

} // namespace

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
    // With several registers on the line, the peer sees register 4 addressed by the "#04" prefix
    // in front of "CH".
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

TEST(LinkConnection, MissingPortIsErrorOpeningPortWithItsName)
{
    ComPortTable ports;
    ports.setMapping(250, QStringLiteral("/nonexistent/tty"));
    LinkConnection connection(ports);
    LinkSettings settings;
    // Index 249 selects mapping 250. The error path names the port "COM250", not the device path.
    settings.comPortIndex = 249;
    connection.setSettings(settings);
    const Status opened = connection.openLink();
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().kind, ErrorKind::Link);
    EXPECT_EQ(opened.error().text, QStringLiteral("Error Opening Port"));
    EXPECT_EQ(opened.error().path, QStringLiteral("COM250"));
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
    // A second setTarget with the same resolved address does not call the saver again, so saves
    // stays 1.
    ASSERT_TRUE(connection.setTarget());
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(connection.link()->transact("CV", 500), QByteArray("\x06"));

    // A resolver that returns a null address makes setTarget fail with NoDns.
    connection.setResolver([](const QByteArray&) { return QHostAddress(); });
    EXPECT_FALSE(connection.setTarget());
    EXPECT_EQ(connection.link()->error(), LinkError::NoDns);
}

TEST(LinkConnection, EotOfAFailedJobLeavesTheLineBeforeItCloses)
{
    // Nothing answers; the job fails and its EOT is the last thing written before the
    // port is closed. The register must see it every time.
    ScriptedRegister peer(
        ScriptedRegister::Kind::Pty, [](const QByteArray&, int) { return Answers {}; });
    ComPortTable ports;
    ports.setMapping(9, peer.slavePath());
    LinkConnection connection(ports);
    connection.setSettings(serialOn(9));
    // Each of ten rounds opens the link, fails the job and closes it, then waits up to 2000 ms for
    // one more request at the peer. The final check requires every request to be a lone EOT.
    for (int round = 1; round <= 10; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(connection.openLink());
        ASSERT_TRUE(connection.setTarget());
        connection.link()->setError(LinkError::TimeOut);
        connection.link()->endFailedJob();
        connection.closeLink();
        EXPECT_TRUE(waitFor([&] { return peer.requests().size() >= round; }, 2000));
    }
    EXPECT_EQ(peer.requests(), QList<QByteArray>(10, QByteArray(1, char(LinkBytes::Eot))));
}

TEST(LinkConnection, RefusedWriteNamesTheRegisterFile)
{
    struct Case {
        int file;
        const char* name;
    };
    // File numbers the link knows are shown by name; 7777 has none and is shown as its number.
    const Case cases[] = {
        { 5000, "Departments" }, { 10000, "PLU" }, { 244, "PLU" }, // written by PLU index
        { 12, "Keyboard" }, { 15, "Keyboard Bitmaps" }, { 247, "Graphic Logo 2" },
        { 7777, "7777" }, // no file has this number
    };
    ScriptedRegister peer(ScriptedRegister::Kind::Udp,
        [](const QByteArray&, int) { return Answers { ScriptedRegister::reply("\x06\x85") }; });
    LinkConnection connection;
    LinkSettings settings;
    settings.linkFlags = LinkFlag::Wan;
    settings.wanAddress = { 127, 0, 0, 1 };
    settings.useOwnWanPort = true;
    settings.ownWanPort = peer.port();
    settings.baudIndex = 7;
    connection.setSettings(settings);
    ASSERT_TRUE(connection.openLink());
    ASSERT_TRUE(connection.setTarget());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ScriptedPrompter prompter;
        connection.link()->setPrompter(&prompter);
        // The file goes in as two bytes, high byte first, then record 3 in two bytes and block 0,
        // which matches "Number : 3" in the prompt.
        const QByteArray request = QByteArray("PW") + char(c.file >> 8) + char(c.file & 0xFF)
            + QByteArray("\x00\x03\x00", 3) + QByteArray("data");
        connection.link()->transact(request, 1000);
        ASSERT_EQ(prompter.shown().size(), 1);
        EXPECT_EQ(prompter.lastText(),
            QStringLiteral("File Type : %1\n\rNumber : 3").arg(QLatin1String(c.name)));
    }
}
