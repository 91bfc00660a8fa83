/*
 * Tests size-limited reading of files in its several forms: all at once, in pieces, by opening and
 * by checking alone. Endless, special and sparse files must be refused before any data arrives,
 * while a device that a limit allows is read up to that limit. Regular files up to the limit are
 * read, links are followed, and files whose reported size is too small are still stopped at the
 * limit. sizeText turns byte counts into the words that the error texts use.
 */
#include "base/BoundedFile.h"
#include "base/ReadLimits.h"

#include "EndlessFiles.h"
#include "TestFiles.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace tillwise;
using namespace tillwise::base;

namespace {

// A 64-byte limit; its name appears in the error texts.
constexpr ReadLimit kSmall { 64, "a test file" };

TEST(BoundedFile, EndlessAndHugeFilesAreRefusedWithoutReading)
{
    const EndlessFiles endless;
    for (const EndlessFiles::Case& c : endless.cases()) {
        SCOPED_TRACE(c.name);
        endless.runBounded([&] {
            // The sparse case is refused by its size, and every other case because it is not a
            // regular file.
            const Result<QByteArray> all = BoundedFile::readAll(c.path, ReadLimits::FleetFile);
            ASSERT_FALSE(all.ok());
            EXPECT_EQ(all.error().kind, ErrorKind::Format);
            EXPECT_EQ(all.error().path, c.path);
            const bool sparse = c.path == endless.sparse();
            EXPECT_EQ(all.error().text,
                sparse ? c.path + " is larger than 1 MB, the most a fleet file may have"
                       : c.path
                        + " is not a regular file (a device, a pipe or a socket), as a fleet "
                          "file must be");
            int pieces = 0;
            // Refusal has to come before the first piece, so the callback never runs.
            EXPECT_FALSE(BoundedFile::readPieces(
                c.path, ReadLimits::ReportFile, 4096, [&pieces](QByteArrayView) {
                    ++pieces;
                }).ok());
            EXPECT_EQ(pieces, 0);
            EXPECT_FALSE(BoundedFile::open(c.path, ReadLimits::Container).ok());
            EXPECT_FALSE(BoundedFile::check(c.path, ReadLimits::Container).ok());
        });
    }
}

TEST(BoundedFile, AMeantDeviceIsReadUpToTheLimit)
{
    // The third field allows a device, so /dev/zero is read and not refused outright.
    const ReadLimit serial { 4096, "a serial device", true };
    int pieces = 0;
    qint64 taken = 0;
    // Pieces of 1000 bytes: four of them make 4000, and the fifth would reach 5000, past 4096, so
    // it is not delivered.
    const Status read = BoundedFile::readPieces(
        QStringLiteral("/dev/zero"), serial, 1000, [&](QByteArrayView piece) {
            ++pieces;
            taken += piece.size();
        });
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().text,
        QStringLiteral("/dev/zero is larger than 4 KB, the most a serial device may have"));
    EXPECT_EQ(taken, 4000); // the pieces within the limit, not the one that passes it
    EXPECT_EQ(pieces, 4);
    // A pipe is no device.
    const EndlessFiles endless;
    EXPECT_FALSE(BoundedFile::readAll(endless.pipe(), serial).ok());
}

TEST(BoundedFile, ReadsRegularFilesUpToTheLimit)
{
    TestHome home;
    const QString exact = home.file(QStringLiteral("exact"));
    writeAll(exact, QByteArray(64, 'x'));
    const QString over = home.file(QStringLiteral("over"));
    writeAll(over, QByteArray(65, 'x'));
    const QString empty = home.file(QStringLiteral("empty"));
    writeAll(empty, QByteArray());
    const QString link = home.file(QStringLiteral("link"));
    // The link is followed, so it reads the 64 bytes of the file it points to.
    ASSERT_TRUE(QFile::link(exact, link));

    const struct {
        const char* name;
        QString path;
        qsizetype size; ///< -1: refused
        ErrorKind kind = ErrorKind::Other;
    } cases[] = {
        { "a file of the limit", exact, 64 },
        { "a link to it", link, 64 },
        { "an empty file", empty, 0 },
        { "one byte more", over, -1, ErrorKind::Format },
        { "a missing file", home.file(QStringLiteral("none")), -1, ErrorKind::FileRead },
        { "a folder", home.path(), -1, ErrorKind::FileRead },
        { "no name", QString(), -1, ErrorKind::FileRead },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<QByteArray> read = BoundedFile::readAll(c.path, kSmall);
        // A size of -1 marks a case that must be refused with the given error kind and path.
        ASSERT_EQ(read.ok(), c.size >= 0);
        if (read.ok()) {
            EXPECT_EQ(read->size(), c.size);
            continue;
        }
        EXPECT_EQ(read.error().kind, c.kind);
        EXPECT_EQ(read.error().path, c.path);
    }
}

TEST(BoundedFile, AFileThatHoldsMoreThanItsSizeSaysStopsAtTheLimit)
{
    // Files of /proc are regular files of size 0 that hold text all the same.
    const Result<QByteArray> status
        = BoundedFile::readAll(QStringLiteral("/proc/self/status"), kSmall);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().kind, ErrorKind::Format);
    // A 1 MB limit is enough to read the whole status file, whose text starts with "Name:".
    const ReadLimit enough { 1 * ReadLimits::MB, "a status file" };
    const Result<QByteArray> whole
        = BoundedFile::readAll(QStringLiteral("/proc/self/status"), enough);
    ASSERT_TRUE(whole.ok());
    EXPECT_TRUE(whole->startsWith("Name:"));
}

// Whole multiples of a GB or MB use that unit, and other sizes of at least a KB use KB: 1536 KB is
// not a whole MB and stays in KB, while 1000 is below a KB and stays in bytes.
TEST(BoundedFile, SizesInWords)
{
    const struct {
        qint64 bytes;
        const char* text;
    } cases[] = {
        { 1024 * 1024, "1 MB" },
        { 512 * 1024 * 1024, "512 MB" },
        { qint64(2) << 30, "2 GB" },
        { 64 * 1024, "64 KB" },
        { 1536 * 1024, "1536 KB" },
        { 1000, "1000 bytes" },
        { 0, "0 bytes" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(BoundedFile::sizeText(c.bytes), QLatin1String(c.text)) << c.bytes;
}

} // namespace
