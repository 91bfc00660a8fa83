/*
 * Tests the register-memory backup and restore jobs against a simulated register reached over UDP.
 * Each test builds a JobFixture, seeds register 1 of the simulator with a configuration and
 * memory, and points the application at a backup file that holds only the header. It then runs a
 * job and checks the file bytes, the register's state, the requests sent and the prompter's last
 * message. The backup file holds the header, the configuration at ConfigOffset, the other records,
 * and then the memory image from MemoryOffset, whose length must equal `memoryUsed`.
 */
#include "JobFixture.h"

#include "comms/JobErrors.h"
#include "store/ApplicationConfig.h"
#include "store/ApplicationStore.h"
#include "store/MemoryBackupFile.h"

#include "TestFiles.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace tillwise::store;
using namespace tillwise::comms;

namespace {

// The records end where the memory image starts, so a complete backup is `kRecordsEnd +
// memoryUsed` bytes long.
constexpr int kRecordsEnd = MemoryBackupFile::MemoryOffset;

/// A backup file as the main window leaves it before the job: the header alone.
QString emptyBackup(JobFixture& f, const QString& name)
{
    const QString path = f.home.file(name);
    // Only the magic header is written; `applicationPath` then makes the job read and write this
    // file.
    writeAll(path, MemoryBackupFile::magic());
    f.applicationPath = path;
    return path;
}

/// The register keeps the application's configuration, so both sides agree on `memoryUsed`.
void giveRegisterTheConfig(Simulator& sim, const ApplicationConfig& config)
{
    sim.withRegister(1, [&](SimRegister& r) { r.state().config = config.toBytes(); });
}

QByteArray memoryOf(Simulator& sim, int size)
{
    // `left` returns the whole memory when it is shorter than `size`.
    return sim.withRegister(1, [size](SimRegister& r) { return r.state().memory.left(size); });
}

/// Address and length of every memory request of the job.
QList<std::pair<quint32, int>> memoryRequests(const JobFixture& f, const QByteArray& kind)
{
    QList<std::pair<quint32, int>> out;
    for (const SentRequest& r : f.sent()) {
        // Requests shorter than 8 bytes cannot carry an address and a length, so they are skipped
        // rather than read past their end.
        if (!r.bytes.startsWith(kind) || r.bytes.size() < 8)
            continue;
        const auto byte = [&r](int i) { return quint32(quint8(r.bytes.at(i))); };
        // Bytes 2 to 5 are a big-endian address and bytes 6 and 7 a big-endian length; for example
        // 00 00 02 00 01 E8 gives address 512 and length 488.
        out.append({ (byte(2) << 24) | (byte(3) << 16) | (byte(4) << 8) | byte(5),
            int((byte(6) << 8) | byte(7)) });
    }
    return out;
}

} // namespace

TEST(MemoryBackupJob, BackupHoldsTheRecordsAndMemoryUsedInChunks)
{
    JobFixture f;
    Simulator& sim = f.startUdp();
    f.config().setMemoryUsed(1000);
    giveRegisterTheConfig(sim, f.config());
    const QString path = emptyBackup(f, QStringLiteral("REG.vbu"));

    EXPECT_TRUE(f.run(JobKind::Backup));

    const QByteArray bytes = readAll(path);
    ASSERT_EQ(bytes.size(), kRecordsEnd + 1000);
    EXPECT_TRUE(bytes.startsWith(MemoryBackupFile::magic()));
    EXPECT_EQ(
        bytes.mid(MemoryBackupFile::ConfigOffset, ApplicationConfig::Size), f.config().toBytes());
    EXPECT_EQ(bytes.mid(kRecordsEnd), memoryOf(sim, 1000));
    using Chunk = std::pair<quint32, int>;
    // The 1000 used bytes are read in chunks of at most 512: a full chunk at 0, then the remaining
    // 488 at 512.
    EXPECT_EQ(memoryRequests(f, "BR"), QList<Chunk>({ { 0, 512 }, { 512, 488 } }));
    EXPECT_EQ(f.prompter.lastText(), QStringLiteral("Finished !!"));
    EXPECT_EQ(f.prompter.lastCaption(), QStringLiteral("Backup Register Memory"));
}

TEST(MemoryBackupJob, RestoreIntoAnotherRegisterGivesTheFirstMemoryImage)
{
    JobFixture f;
    const int used = 3000;
    f.config().setMemoryUsed(used);
    f.config().setDealerId(0);
    f.textRecord()[0] = 'T';
    const ApplicationConfig original = f.config();
    const QByteArray originalText = f.textRecord();

    Simulator& first = f.startUdp();
    giveRegisterTheConfig(first, original);
    first.withRegister(1, [&originalText](SimRegister& r) { r.state().text = originalText; });
    const QByteArray image = memoryOf(first, used);
    const QString path = emptyBackup(f, QStringLiteral("REG.vbu"));
    ASSERT_TRUE(f.run(JobKind::Backup));

    // The open application changes meanwhile; the restore brings the backup's records back.
    f.config().setMemoryUsed(12);
    f.textRecord().fill('x');
    // The second simulator is the one the restore writes to; its memory is filled with 0x55 and a
    // stale record is planted, so that old content left behind would show up.
    Simulator& second = f.startUdp();
    second.withRegister(1, [](SimRegister& r) {
        r.state().memory.fill('\x55');
        r.state().files[3][1][0] = "old department";
    });
    // Cleared so that `lastText` can only come from the restore.
    f.prompter.clear();

    EXPECT_TRUE(f.run(JobKind::Restore));

    EXPECT_EQ(memoryOf(second, used), image);
    EXPECT_EQ(f.config(), original);
    EXPECT_EQ(f.textRecord(), originalText);
    second.withRegister(1, [](SimRegister& r) {
        EXPECT_FALSE(r.state().files.value(3).contains(1)); // cleared before the memory went in
        EXPECT_EQ(r.state().lastInitialise, QByteArray("CI0"));
    });
    const QList<SentRequest> sent = f.sent();
    QList<QByteArray> order;
    // Runs of consecutive requests with the same two-byte head count once, so the check sees the
    // phases of the restore rather than each chunk.
    for (const SentRequest& r : sent) {
        const QByteArray head = r.bytes.left(2);
        if (order.isEmpty() || order.last() != head)
            order.append(head);
    }
    EXPECT_EQ(order, QList<QByteArray>({ "CH", "CC", "PW", "BW", "PW", "CI" }));
    // 3000 bytes give six writes, with the 512-byte chunks seen in the backup: five full ones and
    // a last one of 440.
    EXPECT_EQ(memoryRequests(f, "BW").size(), 6);
    EXPECT_EQ(f.prompter.lastText(), QStringLiteral("Finished !!"));
    // The restore only reads the backup file and leaves its size unchanged.
    EXPECT_EQ(readAll(path).size(), kRecordsEnd + used);
}

TEST(MemoryBackupJob, Failures)
{
    struct Case {
        const char* name;
        JobKind kind;
        int fileBytes; // of the backup file (restore); -1: the whole backup
        int registerMemory; // bytes of register memory
        bool answersIdentity;
        int error;
        QByteArray forbidden; // a request that must not have been sent
    };
    // All cases use a configuration with `memoryUsed` 2000. A register with 1999 bytes is one
    // short, and a file length other than `kRecordsEnd + 2000` fails the read before anything is
    // written.
    const Case cases[] = {
        { "backup without identity", JobKind::Backup, 9, 1 << 20, false,
            JobErrors::NotSupportedByFlash, "BR" },
        { "restore without identity", JobKind::Restore, -1, 1 << 20, false,
            JobErrors::NotSupportedByFlash, "CC" },
        { "restore into a smaller register", JobKind::Restore, -1, 1999, true,
            JobErrors::NotEnoughMemory, "CC" },
        { "restore of a file without text record", JobKind::Restore, 9 + 5111 + 100, 1 << 20, true,
            JobErrors::ReadFailed, "CC" },
        // A memory image that is not exactly `memoryUsed` bytes never reaches the register.
        { "restore of a file with a short memory image", JobKind::Restore, kRecordsEnd + 1500,
            1 << 20, true, JobErrors::ReadFailed, "CC" },
        { "restore of a file one memory byte short", JobKind::Restore, kRecordsEnd + 1999, 1 << 20,
            true, JobErrors::ReadFailed, "CC" },
        { "restore of a file with more memory than its configuration gives", JobKind::Restore,
            kRecordsEnd + 2001, 1 << 20, true, JobErrors::ReadFailed, "CC" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JobFixture f;
        f.config().setMemoryUsed(2000);
        const QString path = emptyBackup(f, QStringLiteral("REG.vbu"));
        // A complete, well-formed backup is built first; each case then cuts or pads it.
        QByteArray backup = MemoryBackupFile::magic() + f.config().toBytes()
            + QByteArray(10388, 't') + QByteArray(2000, 'm');
        if (c.fileBytes >= 0)
            backup = backup.leftJustified(c.fileBytes, 'm', true);
        writeAll(path, backup);
        SimOptions options;
        options.memory = c.registerMemory;
        // Refusing "CH" leaves the identity request unanswered.
        if (!c.answersIdentity)
            options.faults.refuseOn = { "CH" };
        f.startUdp(options);

        EXPECT_FALSE(f.run(c.kind));

        EXPECT_EQ(f.lastError, c.error);
        EXPECT_EQ(f.prompter.lastText(), JobErrors::text(c.error));
        QList<QByteArray> heads;
        for (const SentRequest& r : f.sent())
            heads.append(r.bytes.left(2));
        // A backup must fail before any "BR" read, and a restore before any "CC" request.
        EXPECT_FALSE(heads.contains(c.forbidden));
        // Every failing job still ends its traffic with the single byte 0x04.
        EXPECT_EQ(heads.last(), QByteArray(1, '\x04'));
    }
}
