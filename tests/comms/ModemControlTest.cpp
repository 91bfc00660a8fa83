/*
 * Tests ModemControl's Hayes commands for init, dial and hang-up over a real pseudo-terminal.
 * ScriptedModem owns the master side and runs a thread that reads byte by byte, keeps every byte,
 * and sends an optional echo plus a fixed reply at each CR. Fixture opens a SerialTransport on the
 * slave side and layers RegisterLink and ModemControl over it. Each test checks the returned
 * result, `connected()`, the link error and the exact bytes the modem received.
 */
#include "comms/ModemControl.h"
#include "comms/LinkSettings.h"
#include "comms/RegisterLink.h"
#include "comms/SerialTransport.h"

#include "WaitFor.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

using namespace tillwise::comms;

namespace {

// A Hayes modem on the master side of a pseudo-terminal: it answers each command line
// (ended by CR) with the given reply text, after echoing the command when asked.
class ScriptedModem {
public:
    ScriptedModem(QByteArray reply, bool echo)
        : m_reply(std::move(reply))
        , m_echo(echo)
    {
        // `grantpt` and `unlockpt` must follow `posix_openpt` before the slave path can be opened;
        // raw mode keeps CR and LF from being translated or echoed by the terminal layer.
        m_fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ::grantpt(m_fd);
        ::unlockpt(m_fd);
        termios tio {};
        ::tcgetattr(m_fd, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(m_fd, TCSANOW, &tio);
        m_slave = QString::fromLocal8Bit(::ptsname(m_fd));
        // The thread starts only after `m_fd` and `m_slave` are set, because `run` reads `m_fd`.
        m_thread = std::thread([this] { run(); });
    }
    ~ScriptedModem()
    {
        // `run` polls with a 10 ms timeout, so it sees the flag soon; the descriptor is closed
        // only after the join, so the thread never reads a closed descriptor.
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }
    QString slave() const { return m_slave; }
    QByteArray received()
    {
        // `m_received` is appended to by the modem thread, so it is copied out under the mutex.
        std::lock_guard lock(m_mutex);
        return m_received;
    }
    // The reply goes out at the CR, so the LF after it may still be on its way when
    // the caller is done; wait for the given count of bytes.
    QByteArray receivedAtLeast(qsizetype count)
    {
        waitFor([&] { return received().size() >= count; }, 1000);
        return received();
    }

private:
    void run()
    {
        QByteArray line;
        while (!m_stop) {
            pollfd pfd { m_fd, POLLIN, 0 };
            if (::poll(&pfd, 1, 10) <= 0)
                continue;
            char c = 0;
            if (::read(m_fd, &c, 1) != 1)
                continue;
            {
                std::lock_guard lock(m_mutex);
                m_received.append(c);
            }
            // LF is recorded but kept out of the line; CR ends the line. With echo, "ATZ\r\n"
            // therefore answers "ATZ\r\n" followed by the reply.
            if (c != '\r') {
                if (c != '\n')
                    line.append(c);
                continue;
            }
            QByteArray out;
            if (m_echo)
                out += line + "\r\n";
            out += m_reply;
            (void)::write(m_fd, out.constData(), out.size());
            line.clear();
        }
    }

    QByteArray m_reply;
    bool m_echo;
    int m_fd = -1;
    QString m_slave;
    std::atomic<bool> m_stop { false };
    std::mutex m_mutex;
    QByteArray m_received;
    std::thread m_thread;
};

struct Fixture {
    explicit Fixture(const QString& slave)
        : port(slave, 9600)
        , link(port)
        , modem(port, link)
    {
        EXPECT_TRUE(port.open().ok());
        modem.setTiming({ 300, 300, 10, 10 });
    }
    // Members are initialised in declaration order: the link is built on the port, and the modem
    // on both.
    SerialTransport port;
    RegisterLink link;
    ModemControl modem;
};

} // namespace

// The echoed command line is skipped and the first other line decides. "connect 9600" connects, so
// case and a speed suffix do not matter; BUSY or OK fail with TimeOut even when CONNECT follows
// them.
TEST(ModemControl, DialJudgesTheFirstLineThatIsNotTheEcho)
{
    struct Case {
        const char* name;
        QByteArray reply;
        bool echo;
        bool connects;
        int error;
    };
    const Case cases[] = {
        { "echo then CONNECT with speed", "\r\nconnect 9600\r\n", true, true, LinkError::None },
        { "CONNECT without echo", "CONNECT\r\n", false, true, LinkError::None },
        { "BUSY", "\r\nBUSY\r\nCONNECT\r\n", true, false, LinkError::TimeOut },
        { "silence", "", false, false, LinkError::TimeOut },
        { "OK instead of CONNECT", "\r\nOK\r\nCONNECT\r\n", false, false, LinkError::TimeOut },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedModem peer(c.reply, c.echo);
        Fixture f(peer.slave());
        EXPECT_EQ(f.modem.dialModem("0123456"), c.connects);
        EXPECT_EQ(f.modem.connected(), c.connects);
        EXPECT_EQ(f.link.error(), c.error);
        // "ATD0123456\r\n" is 12 bytes.
        EXPECT_TRUE(peer.receivedAtLeast(12).startsWith("ATD0123456\r\n"));
    }
}

TEST(ModemControl, InitWantsOkAndAnEmptyStringNeedsNothing)
{
    {
        ScriptedModem peer("\r\nOK\r\n", true);
        Fixture f(peer.slave());
        EXPECT_TRUE(f.modem.initModem("ATZ"));
        EXPECT_EQ(peer.receivedAtLeast(5), "ATZ\r\n");
    }
    {
        ScriptedModem peer("\r\nERROR\r\n", true);
        Fixture f(peer.slave());
        EXPECT_FALSE(f.modem.initModem("AT&F"));
        EXPECT_EQ(f.link.error(), LinkError::None); // the job goes on without dialling
    }
    {
        ScriptedModem peer("", false);
        Fixture f(peer.slave());
        // An empty init string succeeds without writing anything to the modem.
        EXPECT_TRUE(f.modem.initModem(""));
        EXPECT_TRUE(peer.received().isEmpty());
    }
}

TEST(ModemControl, HangUpSendsEscapeAndAth0)
{
    ScriptedModem peer("", false);
    Fixture f(peer.slave());
    // The modem is marked connected first, so the test can see hang-up clear the flag.
    f.modem.setConnected(true);
    f.modem.hangUpModem();
    EXPECT_FALSE(f.modem.connected());
    // "+++ATH0\r\n" is 9 bytes: the escape sequence followed directly by the hang-up command.
    EXPECT_EQ(peer.receivedAtLeast(9), "+++ATH0\r\n");
}
