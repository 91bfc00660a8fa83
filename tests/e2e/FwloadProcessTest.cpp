// The built fwload32 run unattended from its command line against a `regsim --loader`
// process, over UDP and over a pseudo-terminal: what lands in the simulated flash, the
// messages on the error output and the exit status.
#include "common/Crc16.h"
#include "extras/UpdateLauncher.h"

#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

using namespace tillwise;
using namespace tillwise::extras;

namespace {

// Resolves a path below the folder named by TILLWISE_BIN_DIR, or below the current working
// directory when that variable is unset or empty; e.g. "tools/regsim" with TILLWISE_BIN_DIR=/build
// gives /build/tools/regsim.
QString binary(const QString& relative)
{
    const QString binDir = qEnvironmentVariable("TILLWISE_BIN_DIR");
    return QDir(binDir.isEmpty() ? QDir::currentPath() : binDir).filePath(relative);
}

// Stores the value little-endian, low byte first: 1916 (0x077C) puts 0x7C at offset and 0x07 at
// offset + 1, so offset + 1 must lie inside the image.
void putU16(QByteArray& image, qsizetype offset, uint16_t value)
{
    image[offset] = char(value & 0xFF);
    image[offset + 1] = char(value >> 8);
}

// A register program image in the CRC-16 form, built by hand: the type code of loader
// 25 stands in the list of further types (the first type byte names loader 40), the
// block table has a block 0 from offset 2048, a full block (length 0 = 65536), a block
// checked over part of its length and a blank block marked 0xFFFF that the file ends in.
QByteArray programImage()
{
    constexpr qsizetype Block = 0x10000;
    // Every byte starts as 0xFF, so header bytes not set below and the 1000 bytes after the third
    // block stay 0xFF.
    QByteArray image(3 * Block + 1000, char(0xFF));
    // Fills the three blocks' data from offset 2048 on. The i / 509 term keeps the 7 * i pattern
    // from repeating every 256 bytes, so a shifted or swapped block does not compare equal; e.g. i
    // = 2048 gives (14336 + 4) & 0xFF = 0x04.
    for (qsizetype i = 2048; i < 3 * Block; ++i)
        image[i] = char((i * 7 + i / 509) & 0xFF);
    // The type bytes lie at 1792 and 1797; the failure test sets 1797 to 0xFF to build its image
    // for another type.
    image[1792] = char(41);
    image[1796] = char(0xFF);
    image[1797] = char(26);
    // The word at 1916 holds 1916, the same count the header CRC at 1918 is taken over, and the
    // first test checks it is still 1916 in flash.
    putU16(image, 1916, 1916);
    // The header CRC covers bytes 0 to 1915, so it is computed only after the type bytes and the
    // word at 1916 are set. The block table starts at 1920, outside that range, so writing the
    // table afterwards leaves this CRC valid.
    putU16(image, 1918, Crc16::of(reinterpret_cast<const uint8_t*>(image.constData()), 1916));
    // start is where a block's checked bytes begin, length is the 16-bit value stored in the
    // table, and bytes is the count fed to the CRC; they differ only for the full block, where a
    // stored length of 0 means 65536.
    struct Entry {
        qsizetype start;
        uint16_t length;
        qsizetype bytes;
    };
    // Block 0 starts at 2048, so its 0xF800 = 63488 bytes end exactly at 0x10000; the third block
    // is checked over only its first 40000 bytes.
    const Entry table[]
        = { { 2048, 0xF800, 0xF800 }, { Block, 0, Block }, { 2 * Block, 40000, 40000 } };
    // Each table entry is 4 bytes, the length and then the CRC, so entry j sits at 1920 + 4 * j
    // and the three blocks fill 1920 to 1931. The block CRCs read the pattern written above, so
    // they must follow the fill.
    for (int j = 0; j < 3; ++j) {
        putU16(image, 1920 + 4 * j, table[j].length);
        putU16(image, 1922 + 4 * j,
            Crc16::of(reinterpret_cast<const uint8_t*>(image.constData()) + table[j].start,
                size_t(table[j].bytes)));
    }
    // Entry 3, at 1932, has 0xFFFF in both words and stands for the blank tail at 3 * Block.
    putU16(image, 1920 + 12, 0xFFFF);
    putU16(image, 1922 + 12, 0xFFFF);
    return image;
}

// A regsim loader process, stopped by its PID; on the stop it dumps its flash areas.
class Loader final {
public:
    // Appends the loader and dump options to the caller's arguments and starts regsim without
    // waiting. Whether the loader came up is learnt only from its first output line, read through
    // line().
    explicit Loader(QStringList arguments, const QString& dumpDir)
        : m_dump(dumpDir)
    {
        arguments << QStringLiteral("--loader") << QStringLiteral("--dump") << dumpDir;
        m_process.setProgram(binary(QStringLiteral("tools/regsim")));
        m_process.setArguments(arguments);
        m_process.start();
    }
    // Kills a loader that is still running, e.g. after a failed assertion skipped stop(). SIGKILL
    // cannot be caught, so such a run leaves no dump.
    ~Loader()
    {
        if (m_process.state() != QProcess::NotRunning) {
            ::kill(pid_t(m_process.processId()), SIGKILL);
            m_process.waitForFinished(3000);
        }
    }
    // The next output line, empty when none comes within 10 s or the process ended.
    QString line()
    {
        // Waits in rounds of up to 10 s until a whole line is buffered. A partial line without a
        // newline keeps it waiting, and a round with no new data returns an empty string.
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(10000))
                return {};
        }
        return QString::fromLocal8Bit(m_process.readLine()).trimmed();
    }
    // Stops the loader; true when it wrote its dump and reports the program running.
    bool stop()
    {
        ::kill(pid_t(m_process.processId()), SIGTERM);
        // SIGTERM gives regsim up to 15 s to write its dump and final report, so area() must be
        // called only after stop().
        m_process.waitForFinished(15000);
        const QString rest = QString::fromLocal8Bit(m_process.readAll());
        // Only output not already taken through line() is searched here.
        return rest.contains(QStringLiteral("program-running: 1"));
    }
    // Reads area-N.bin from the dump folder, e.g. area(17) reads area-17.bin. A missing file gives
    // an empty array, which then fails the tests' size assertions.
    QByteArray area(int areaByte) const
    {
        QFile file(QDir(m_dump).filePath(QStringLiteral("area-%1.bin").arg(areaByte)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QProcess m_process;
    QString m_dump;
};

// exitCode stays -1 unless the process exits normally; finished is false when it did not start
// within 10 s or end within 90 s; errors holds its whole standard error.
struct Outcome {
    int exitCode = -1;
    bool finished = false;
    QString errors;
};

enum class Link { Udp, Pty };

// One loader on UDP (fwload32 always talks to port 2030, so each loader gets its own
// 127.x address) or on a pseudo-terminal mapped to COM1.
class Session final {
public:
    // Makes up to five attempts to bring up a loader. Each attempt replaces the previous Loader,
    // whose destructor kills it, and ready() is true once one prints "udp: ..." or "pty: <path>"
    // as its first line.
    Session(Link link, QStringList options)
        : m_link(link)
    {
        for (int attempt = 0; attempt < 5 && !m_ready; ++attempt) {
            QStringList arguments = options;
            if (link == Link::Udp) {
                // Mixes the process id, the attempt and a counter shared by all sessions in this
                // process, so parallel test processes and later sessions pick other addresses;
                // e.g. pid 1000, attempt 0 and counter 0 give 7000 % 250 + 1 = 1, so 127.73.1.1.
                // The last octet follows the attempt, so each retry changes it.
                const int id = (int(::getpid()) * 7 + attempt * 131 + s_count++ * 17) % 250 + 1;
                m_ip = { 127, 73, id, 1 + attempt };
                arguments << QStringLiteral("--udp") << QStringLiteral("%1:2030").arg(address());
            } else {
                arguments << QStringLiteral("--pty");
            }
            // Every attempt dumps into the same "dump" folder under the session's home.
            m_loader = std::make_unique<Loader>(arguments, m_home.file(QStringLiteral("dump")));
            const QString first = m_loader->line();
            // The device path follows the 5-character "pty: " prefix and is later given to
            // fwload32 as TILLWISE_COM1.
            if (link == Link::Pty && first.startsWith(QStringLiteral("pty: "))) {
                m_pty = first.mid(5);
                m_ready = true;
            } else if (link == Link::Udp && first.startsWith(QStringLiteral("udp: "))) {
                m_ready = true;
            }
        }
    }
    bool ready() const { return m_ready; }
    QString address() const
    {
        return QStringLiteral("%1.%2.%3.%4").arg(m_ip[0]).arg(m_ip[1]).arg(m_ip[2]).arg(m_ip[3]);
    }
    // Writes the content under the session's home, replacing any earlier file of that name, and
    // returns the full path passed to fwload32.
    QString writeFile(const QString& name, const QByteArray& content)
    {
        const QString path = m_home.file(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(content);
        return path;
    }
    // fwload32 with the action letters, the file and the model, on this session's link.
    Outcome fwload(const QString& letters, const QString& file,
        const QString& model = QStringLiteral("Korva30"), const QString& interface = {})
    {
        // The interface comes after the model: an explicit one is used as given, otherwise "COM1"
        // on a pseudo-terminal, or "LAN" followed by the four octets, e.g. LAN 127 73 1 1.
        QStringList arguments { letters, file, model };
        if (!interface.isEmpty())
            arguments << interface;
        else if (m_link == Link::Pty)
            arguments << QStringLiteral("COM1");
        else
            arguments << QStringLiteral("LAN") << QString::number(m_ip[0])
                      << QString::number(m_ip[1]) << QString::number(m_ip[2])
                      << QString::number(m_ip[3]);
        // FWLOAD_HOME points fwload32 at a folder inside the session home, and the offscreen
        // platform lets it run without a display.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("FWLOAD_HOME"), m_home.file(QStringLiteral("fwhome")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (m_link == Link::Pty)
            environment.insert(QStringLiteral("TILLWISE_COM1"), m_pty);
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(binary(QStringLiteral("fwload/fwload32")), arguments);
        Outcome run;
        // waitForFinished runs only when the start succeeded. A run that does not end within 90 s
        // is killed and reported as unfinished.
        run.finished = process.waitForStarted(10000) && process.waitForFinished(90000);
        if (!run.finished) {
            ::kill(pid_t(process.processId()), SIGKILL);
            process.waitForFinished(3000);
        }
        // A crash or the SIGKILL above is not a normal exit and so gives -1 rather than a status
        // from fwload32.
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.errors = QString::fromLocal8Bit(process.readAllStandardError());
        return run;
    }
    Loader& loader() { return *m_loader; }
    QString home() const { return m_home.path(); }
    QString ptyPath() const { return m_pty; }

private:
    // Shared by every Session in this process; it grows on each UDP attempt, so consecutive
    // sessions do not reuse an address.
    static inline int s_count = 0;
    // Declared before m_loader, so it is destroyed after it and the loader process is gone before
    // the home goes.
    TestHome m_home;
    Link m_link;
    std::array<int, 4> m_ip {};
    QString m_pty;
    std::unique_ptr<Loader> m_loader;
    bool m_ready = false;
};

} // namespace

// The four cases pair each link with each letter case, and each link runs once with the XV step
// and once without it (--no-xv, the cases named "read back").
TEST(FwloadProcess, ProgramImageIsWrittenAndVerified)
{
    struct Case {
        const char* name;
        Link link;
        bool withXv;
        const char* letters;
    };
    const Case cases[] = {
        { "UDP, XV", Link::Udp, true, "p" },
        { "pseudo-terminal, XV", Link::Pty, true, "P" },
        { "UDP, read back", Link::Udp, false, "P" },
        { "pseudo-terminal, read back", Link::Pty, false, "p" },
    };
    const QByteArray image = programImage();
    for (const Case& c : cases) {
        QStringList options;
        if (!c.withXv)
            options << QStringLiteral("--no-xv");
        Session session(c.link, options);
        ASSERT_TRUE(session.ready()) << c.name;
        const QString file = session.writeFile(QStringLiteral("KV30NEW.BIN"), image);
        const Outcome run = session.fwload(QLatin1String(c.letters), file);
        EXPECT_TRUE(run.finished) << c.name;
        EXPECT_EQ(run.exitCode, 0) << c.name << ": " << run.errors.toStdString();
        // The dump exists only once the loader has stopped, so stop() must come before area().
        const bool running = session.loader().stop();
        // An upper-case letter starts the register's program after the write.
        EXPECT_EQ(running, QChar::fromLatin1(c.letters[0]).isUpper()) << c.name;

        const QByteArray flash = session.loader().area(17);
        // The dump must cover the whole image so that the mid() calls below compare full ranges.
        ASSERT_GE(flash.size(), image.size()) << c.name;
        // From offset 2048 on, the block data and the blank tail must match exactly; the header
        // before it is checked piece by piece because fwload32 patches some of it.
        EXPECT_EQ(flash.mid(2048, image.size() - 2048), image.mid(2048)) << c.name;
        EXPECT_EQ(flash.mid(1792, 8), image.mid(1792, 8)) << c.name;
        // The header carries the file's name and the register's machine number, and its
        // check was made again over the patched bytes.
        EXPECT_EQ(flash.mid(1808, 16), QByteArray("KV30NEW") + QByteArray(9, char(0xFF))) << c.name;
        EXPECT_EQ(flash.mid(1904, 8), QByteArray("10004711")) << c.name;
        // The word at 1916 must still read 1916, and the CRC at 1918 is recomputed here over the
        // first 1916 bytes in flash, so it covers the patched name and number.
        EXPECT_EQ(uint8_t(flash[1916]) | uint8_t(flash[1917]) << 8, 1916) << c.name;
        EXPECT_EQ(uint8_t(flash[1918]) | uint8_t(flash[1919]) << 8,
            Crc16::of(reinterpret_cast<const uint8_t*>(flash.constData()), 1916))
            << c.name;
    }
}

// The configuration is written first and the font second; the final checks need the font at
// 0xF0000 to 0xF7FFF and the configuration, unchanged, at 0xF8000 to 0xFFFFF.
TEST(FwloadProcess, FontWriteKeepsTheConfigurationHalfOfItsSector)
{
    Session session(Link::Udp, {});
    ASSERT_TRUE(session.ready());
    // A full-size configuration image and a font image in the "-" / blank / 0 form.
    QByteArray config(0x8000, '\0');
    // Each configuration byte follows its offset, so a configuration moved or overwritten by the
    // font write does not compare equal.
    for (qsizetype i = 0; i < config.size(); ++i)
        config[i] = char((i * 29 + 3) & 0xFF);
    config[16] = 'V';
    config[17] = 'V';
    QByteArray font(0x8000, 'f');
    font[1] = '-';
    font[14] = ' ';
    font[15] = '\0';

    const Outcome first = session.fwload(
        QStringLiteral("c"), session.writeFile(QStringLiteral("SHOP.VRC"), config));
    EXPECT_EQ(first.exitCode, 0) << first.errors.toStdString();
    const Outcome second
        = session.fwload(QStringLiteral("f"), session.writeFile(QStringLiteral("SHOP.VRF"), font));
    EXPECT_EQ(second.exitCode, 0) << second.errors.toStdString();
    // Called so the dump gets written; the program start flag is not checked in this test.
    session.loader().stop();

    const QByteArray flash = session.loader().area(17);
    // At least 1 MiB, so the sector from 0xF0000 up is wholly in the dump.
    ASSERT_GE(flash.size(), 0x100000);
    EXPECT_EQ(flash.mid(0xF0000, 0x8000), font);
    EXPECT_EQ(flash.mid(0xF8000, 0x8000), config);
}

TEST(FwloadProcess, FailedActionsEndWithTheirMessageAndANonZeroStatus)
{
    // Offset 70000 lies inside the full second block (65536 to 131071), so flipping bit 4 there
    // breaks that block's CRC in the table while the header stays valid.
    QByteArray corrupt = programImage();
    corrupt[70000] = char(corrupt[70000] ^ 0x10);
    QByteArray otherType = programImage();
    // Clearing the second type byte is enough for fwload32 to refuse the image as not a program
    // for Korva30.
    otherType[1797] = char(0xFF);
    struct Case {
        const char* name;
        Link link;
        QStringList options;
        QString letters;
        QByteArray file;
        QString model;
        QString interface;
        const char* message; // on the error output; nullptr: none expected
        // Whether the data from offset 2048 must be in flash afterwards: true only for "PF", where
        // the program step succeeds before the font step fails.
        bool programWritten;
    };
    // The stuck-sector case passes regsim the address 0x10000, where the second block starts, and
    // expects the clear error. The XYZ1 case checks only for a non-zero status.
    const Case cases[] = {
        { "corrupted block", Link::Udp, {}, "P", corrupt, "Korva30", {},
            "File Error: This file is not a progamm for Korva30 !", false },
        { "image for another type", Link::Pty, {}, "p", otherType, "Korva30", {},
            "File Error: This file is not a progamm for Korva30 !", false },
        { "sector that will not erase", Link::Udp, { "--stuck-sector", "0x10000" }, "p",
            programImage(), "Korva30", {}, "Status Message: Clear Error !", false },
        { "program written, font refused", Link::Udp, {}, "PF", programImage(), "Korva30", {},
            "File Error: This file is not a font for Korva30 !", true },
        { "interface not understood", Link::Pty, {}, "p", programImage(), "Korva30", "XYZ1",
            nullptr, false },
    };
    for (const Case& c : cases) {
        Session session(c.link, c.options);
        ASSERT_TRUE(session.ready()) << c.name;
        const Outcome run = session.fwload(c.letters,
            session.writeFile(QStringLiteral("KV30NEW.BIN"), c.file), c.model, c.interface);
        EXPECT_TRUE(run.finished) << c.name;
        // Any non-zero status counts as a failure, including the -1 of an abnormal exit.
        EXPECT_NE(run.exitCode, 0) << c.name;
        if (c.message) {
            EXPECT_TRUE(run.errors.contains(QLatin1String(c.message)))
                << c.name << ": " << run.errors.toStdString();
        }
        // A failed action also keeps the register in its loader: no program start.
        EXPECT_FALSE(session.loader().stop()) << c.name;
        const QByteArray flash = session.loader().area(17);
        const QByteArray data = c.file.mid(2048);
        // The file's own data is compared, so for the corrupted image a match would mean the
        // corrupted data was written.
        EXPECT_EQ(flash.mid(2048, data.size()) == data, c.programWritten) << c.name;
    }
}

// Goes through UpdateLauncher: list the update folder, choose a file against the given version,
// build the destination and run fwload32. The flash checks straight after run() need fwload32 to
// have finished by the time it returns.
TEST(FwloadProcess, UpdateOfferedByTillwiseRunsTheUpdaterToTheEnd)
{
    struct Case {
        const char* name;
        Link link;
    };
    const Case cases[] = { { "LAN", Link::Udp }, { "serial", Link::Pty } };
    for (const Case& c : cases) {
        Session session(c.link, {});
        ASSERT_TRUE(session.ready()) << c.name;
        QDir().mkpath(session.home() + QStringLiteral("/Update"));
        session.writeFile(QStringLiteral("Update/G3160101.bin"), programImage());
        // With G3151201 given as the current version and only G3160101.bin in the folder, a file
        // must be chosen.
        const auto choice = UpdateLauncher::chooseFile(QStringLiteral("G3151201"),
            UpdateLauncher::updateFiles(session.home() + QStringLiteral("/Update")));
        ASSERT_TRUE(choice.has_value()) << c.name;
        const QStringList destination = c.link == Link::Udp
            ? UpdateLauncher::destination({}, session.address().replace('.', ' '))
            : UpdateLauncher::destination(QStringLiteral("COM1"), {});
        // Set in this test process so the fwload32 it launches inherits it; the LAN case sets it
        // empty.
        qputenv(
            "TILLWISE_COM1", c.link == Link::Pty ? session.ptyPath().toLocal8Bit() : QByteArray());
        UpdateLauncher::run(binary(QStringLiteral("fwload/fwload32")),
            UpdateLauncher::arguments(*choice, destination));
        // Removed again so the next case and later tests start without it.
        qunsetenv("TILLWISE_COM1");

        // The updater wrote the program and started it ("P").
        EXPECT_TRUE(session.loader().stop()) << c.name;
        // programImage() gives the same bytes on every call, so this equals the file the updater
        // was given.
        const QByteArray image = programImage();
        EXPECT_EQ(session.loader().area(17).mid(2048, image.size() - 2048), image.mid(2048))
            << c.name;
    }
}
