/*
 * Exercises RegisterFile, which opens a register's data file under an application path in one of
 * several modes and creates or extends it with DefaultRecords. It reads and writes fixed-size
 * records by zero-based index. Opening errors come back as a Status carrying kind, code, path and
 * text; the file does not show them itself. PluCodeIndex, the code index stored under file number
 * 62, is dropped when the PLU file's record count changes, and keepCurrent or rebuild make it anew
 * from the PLU records. The fixture gives each test a scratch home, a prompter that records
 * messages, and the sample context.
 */
#include "files/RegisterFile.h"
#include "files/DefaultRecords.h"
#include "files/FileCatalogue.h"
#include "files/PluCodeIndex.h"
#include "files/RecordEncoding.h"

#include "SampleContext.h"
#include "ScriptedPrompter.h"
#include "TestFiles.h"
#include "TestHome.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace tillwise;
using namespace tillwise::files;

namespace {
// Concatenates the default records numbered from..to inclusive. Numbers start at 1, so defaults(3,
// 3, 4, ctx) yields the third and fourth records.
QByteArray defaults(int n, qint64 from, qint64 to, const RecordContext& ctx)
{
    QByteArray out;
    for (qint64 r = from; r <= to; ++r)
        out += DefaultRecords::record(n, r, ctx);
    return out;
}

class RegisterFileTest : public ::testing::Test {
protected:
    TestHome home;
    ScriptedPrompter prompter;
    QString app = home.file("SHOP.VAP");
    RecordContext ctx = sampleContext();
};
} // namespace

TEST_F(RegisterFileTest, CreateAndCheckWriteTheDefaultRecordsOfEveryFile)
{
    // Both modes must give the same bytes for a missing file: a zeroed head followed by the
    // configured number of default records.
    for (auto mode : { RegisterFile::Mode::Create, RegisterFile::Mode::Check }) {
        for (const auto& e : FileCatalogue::entries()) {
            if (!ctx.keepsFile(e.number))
                continue;
            QFile::remove(RegisterFile::pathFor(app, e.number));
            RegisterFile file;
            ASSERT_TRUE(file.open(app, e.number, mode, ctx)) << e.number;
            EXPECT_EQ(file.recordCount(), ctx.pcRecords(e.number)) << e.number;
            file.close();
            EXPECT_EQ(readAll(RegisterFile::pathFor(app, e.number)),
                QByteArray(RegisterFile::headSize(e.number), '\0')
                    + defaults(e.number, 1, ctx.pcRecords(e.number), ctx))
                << e.number;
        }
    }
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST_F(RegisterFileTest, CheckExtendsAShortFileAndLeavesALongerOneAlone)
{
    const QString path = RegisterFile::pathFor(app, 3);
    // Records of file 3 are 43 bytes long. The filler letters let the test tell kept records from
    // defaults.
    QByteArray kept(43, 'k');
    // Two whole records and a torn third one.
    writeAll(path, kept + kept + QByteArray(10, 't'));
    {
        RegisterFile file;
        QList<qint64> progress;
        // Check reports progress through the callback with fixed action and heading texts; the
        // last done value here is 2.
        ASSERT_TRUE(
            file.open(app, 3, RegisterFile::Mode::Check, ctx, [&](const RegisterFile::Progress& p) {
                EXPECT_EQ(p.action, "Checking Application");
                EXPECT_EQ(p.heading, "File Type");
                progress.append(p.done);
            }));
        EXPECT_EQ(file.recordCount(), 4);
        EXPECT_EQ(progress.last(), 2);
    }
    // The torn tail is not kept. Records 3 and 4 come from the defaults, which brings the file to
    // the configured four.
    EXPECT_EQ(readAll(path), kept + kept + defaults(3, 3, 4, ctx));

    // A file with more records than configured (6 > 4) is left byte for byte as it is, and its
    // count is the file's own.
    const QByteArray longer = QByteArray(43 * 6, 'z');
    writeAll(path, longer);
    RegisterFile file;
    ASSERT_TRUE(file.open(app, 3, RegisterFile::Mode::Check, ctx));
    EXPECT_EQ(file.recordCount(), 6);
    file.close();
    EXPECT_EQ(readAll(path), longer);
}

TEST_F(RegisterFileTest, RecordsAreReadAndWrittenInPlace)
{
    RegisterFile file;
    ASSERT_TRUE(file.open(app, 4, RegisterFile::Mode::Create, ctx));
    QByteArray record = DefaultRecords::record(4, 7, ctx);
    // Changing byte 0 makes the record differ from every default, so the read proves the write
    // landed at index 6.
    RecordEncoding::setU8(record, 0, 16);
    ASSERT_TRUE(file.write(6, record));
    auto read = file.read(6);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, record);
    // Index 5 holds record number 6, because indexes start at 0 while DefaultRecords numbers start
    // at 1.
    EXPECT_EQ(*file.read(5), DefaultRecords::record(4, 6, ctx));

    // A short file, a wrong size or an index past the end give errors, not reads of garbage.
    EXPECT_FALSE(file.read(12));
    EXPECT_FALSE(file.read(-1));
    // A 10-byte record does not match the record size and is refused.
    EXPECT_FALSE(file.write(0, QByteArray(10, 'x')));
    // Writing at 14 would leave a gap after index 11. Only index 12, right after the last record,
    // appends.
    EXPECT_FALSE(file.write(14, record));
    ASSERT_TRUE(file.write(12, record)); // one record appended
    EXPECT_EQ(file.recordCount(), 13);
}

TEST_F(RegisterFileTest, ExtraKeyboardLevelsFollowTheirHead)
{
    // File 35 has a 256-byte head and 538-byte levels. Create makes the two configured levels, so
    // write(2) appends a third: 256 + 3 × 538 bytes.
    ctx.records[35] = 2;
    RegisterFile file;
    ASSERT_TRUE(file.open(app, 35, RegisterFile::Mode::Create, ctx));
    QByteArray level(538, 'L');
    ASSERT_TRUE(file.write(1, level));
    ASSERT_TRUE(file.write(2, level)); // appended
    file.close();
    const QString path = RegisterFile::pathFor(app, 35);
    QByteArray bytes = readAll(path);
    ASSERT_EQ(bytes.size(), 256 + 3 * 538);
    EXPECT_EQ(bytes.left(256), QByteArray(256, '\0'));
    EXPECT_EQ(bytes.mid(256 + 538, 538), level);

    // The file is cut to the marked head, one whole level and 100 bytes. This lets Check show that
    // it keeps both the head and the whole level while extending the file to four levels.
    bytes.replace(0, 4, "HEAD");
    {
        QFile torn(path); // a torn last level
        ASSERT_TRUE(torn.open(QIODevice::WriteOnly | QIODevice::Truncate));
        torn.write(bytes.left(256 + 538 + 100));
    }
    ctx.records[35] = 4;
    ASSERT_TRUE(file.open(app, 35, RegisterFile::Mode::Check, ctx));
    EXPECT_EQ(file.recordCount(), 4);
    EXPECT_EQ(*file.read(0), bytes.mid(256, 538));
    file.close();
    // Check leaves an existing head as it is; it does not zero it.
    EXPECT_EQ(readAll(path).left(4), "HEAD");
}

TEST_F(RegisterFileTest, OpeningMissingOrUnwritableFilesReportsTheirPath)
{
    {
        RegisterFile file;
        // Open does not create anything. A missing file fails with FileRead, code 203, the file's
        // path, and a text made of the error caption and that path.
        const Status status = file.open(app, 5, RegisterFile::Mode::Open, ctx);
        ASSERT_FALSE(status);
        EXPECT_EQ(status.error().kind, ErrorKind::FileRead);
        EXPECT_EQ(status.error().code, 203);
        EXPECT_EQ(status.error().path, RegisterFile::pathFor(app, 5));
        EXPECT_EQ(status.error().text, "File Read Error\n" + RegisterFile::pathFor(app, 5));
        EXPECT_TRUE(prompter.shown().isEmpty()); // the caller shows it
    }
    prompter.clear();
    {
        // Open-or-create creates the missing file and says so.
        RegisterFile file;
        ASSERT_TRUE(file.open(app, 5, RegisterFile::Mode::OpenOrCreate, ctx));
        // The four records come from ctx.records[5].
        EXPECT_EQ(file.recordCount(), 4);
        EXPECT_TRUE(file.missingCreated());
    }
    {
        RegisterFile file;
        ASSERT_TRUE(file.open(app, 41, RegisterFile::Mode::OpenOrCreate, ctx)); // silently
        // For file 41 the missing file is created too, but missingCreated stays false.
        EXPECT_FALSE(file.missingCreated());
    }
    EXPECT_TRUE(prompter.shown().isEmpty());
    {
        RegisterFile file;
        const QString elsewhere = home.file("missing/folder/SHOP.VAP");
        // A folder that does not exist makes Create fail with FileCreate, code 201.
        const Status status = file.open(elsewhere, 2, RegisterFile::Mode::Create, ctx);
        ASSERT_FALSE(status);
        EXPECT_EQ(status.error().kind, ErrorKind::FileCreate);
        EXPECT_EQ(status.error().code, 201);
        EXPECT_EQ(status.error().path, RegisterFile::pathFor(elsewhere, 2));
        EXPECT_TRUE(prompter.shown().isEmpty());
    }
    {
        RegisterFile file;
        EXPECT_FALSE(file.open(app, 19, RegisterFile::Mode::Create, ctx)); // register memory only
    }
}

TEST_F(RegisterFileTest, PluCodeIndexIsDroppedWhenThePluFileChanges)
{
    const QString index = RegisterFile::pathFor(app, 62);
    // The placeholder index has 12 empty entries, matching the 12 PLU records of the sample
    // context.
    auto rebuildIndex
        = [&] { ASSERT_TRUE(PluCodeIndex(std::vector<PluCodeIndex::Entry>(12), 0).save(index)); };

    rebuildIndex();
    RegisterFile file;
    // Creating the PLU file removes the index.
    ASSERT_TRUE(file.open(app, 4, RegisterFile::Mode::Create, ctx));
    EXPECT_FALSE(QFile::exists(index));

    rebuildIndex();
    ASSERT_TRUE(file.open(app, 4, RegisterFile::Mode::Check, ctx)); // same count: kept
    EXPECT_TRUE(PluCodeIndex::matches(index, 12));

    // Growing the PLU file to 20 records removes the index while Check extends the file.
    ctx.records[4] = 20;
    ASSERT_TRUE(file.open(app, 4, RegisterFile::Mode::Check, ctx));
    EXPECT_FALSE(QFile::exists(index));
    EXPECT_EQ(file.recordCount(), 20);
}

TEST(PluCodeIndex, BytesRoundTripAndShortFilesAreErrors)
{
    // One in-use entry for code 4711 at record index 6, plus one empty entry.
    PluCodeIndex::Entry used { PluCodeIndex::InUse, *RecordEncoding::encodeBcd("4711", 8), 6 };
    const PluCodeIndex index({ used, PluCodeIndex::Entry {} }, 1);
    const QByteArray bytes = index.toBytes();
    // A 4-byte head plus 11 bytes per entry.
    ASSERT_EQ(bytes.size(), 4 + 2 * 11);
    // The head carries the 1 given to the constructor as four little-endian bytes.
    EXPECT_EQ(bytes.left(4), QByteArray("\x01\x00\x00\x00", 4));
    EXPECT_EQ(bytes.mid(4, 3), QByteArray("\x10\x11\x47", 3));
    // The record index ends the first entry, at 4 + 9 = 13, as a little-endian 16-bit value.
    EXPECT_EQ(bytes.mid(13, 2), QByteArray("\x06\x00", 2));

    // Three stray bytes are fewer than one 11-byte entry, so parsing keeps only the two whole
    // entries.
    auto parsed = PluCodeIndex::fromBytes(bytes + "xyz"); // a torn entry is ignored
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->entries(), index.entries());
    EXPECT_EQ(parsed->usedCount(), 1u);
    // Two bytes cannot hold the 4-byte head, so parsing fails. entryCount likewise drops partial
    // entries.
    EXPECT_FALSE(PluCodeIndex::fromBytes("ab"));
    EXPECT_EQ(PluCodeIndex::entryCount(4 + 11 * 3), 3);
    EXPECT_EQ(PluCodeIndex::entryCount(2), 0);
}

TEST_F(RegisterFileTest, PluCodeIndexIsRebuiltFromThePluFile)
{
    // Codes of the PLU records (4 code bytes); records not listed have a zero code.
    struct Plu {
        int record;
        QByteArray code; ///< digits, or raw code bytes when `raw`
        bool raw = false;
    };
    const Plu plus[] = {
        { 1, "300" },
        { 3, "100" },
        { 4, "300" }, // repeats record 1's code: left out of the articles
        { 5, QByteArray("\xAB\0\0\0", 4), true }, // not a code of digits
        { 6, "99999999" },
        { 7, "20" },
    };
    {
        RegisterFile file;
        ASSERT_TRUE(file.open(app, 4, RegisterFile::Mode::Create, ctx));
        for (qint64 i = 0; i < 12; ++i) {
            // Each PLU record's eight code bytes from offset 1 are cleared. The listed codes are
            // then written as BCD into the first four bytes, matching pluCodeSize 4.
            QByteArray record = *file.read(i);
            record.replace(1, 8, QByteArray(8, '\0'));
            for (const Plu& plu : plus) {
                if (plu.record != i + 1)
                    continue;
                if (plu.raw)
                    record.replace(1, 4, plu.code);
                else
                    ASSERT_TRUE(RecordEncoding::writeBcd(record, 1, plu.code, 4));
            }
            ASSERT_TRUE(file.write(i, record));
        }
    }
    ctx.records[4] = 13; // one record more than the file holds: a free one

    const QString indexPath = RegisterFile::pathFor(app, 62);
    // Rebuild reads the 12 records in the file and sizes the index to the configured 13.
    ASSERT_TRUE(PluCodeIndex::rebuild(app, ctx));
    auto index = PluCodeIndex::load(indexPath);
    ASSERT_TRUE(index);
    EXPECT_TRUE(PluCodeIndex::matches(indexPath, 13));
    EXPECT_EQ(index->usedCount(), 4u);
    const auto article = [](const char* code, quint16 recordIndex) {
        return PluCodeIndex::Entry { PluCodeIndex::InUse, *RecordEncoding::encodeBcd(code, 8),
            recordIndex };
    };
    const auto freeEntry = [](quint16 recordIndex) {
        return PluCodeIndex::Entry { 0, QByteArray(8, '\0'), recordIndex };
    };
    // Used entries come first, ascending by code, each pointing at the zero-based index of the
    // first record with that code: 20 at 6, 100 at 2, 300 at 0, 99999999 at 5. Free entries follow
    // in record order: 1, 4 for the non-digit code, 7 to 11, and 12 past the file's end. The
    // duplicate, index 3, comes last.
    const std::vector<PluCodeIndex::Entry> expected = { article("20", 6), article("100", 2),
        article("300", 0), article("99999999", 5), freeEntry(1), freeEntry(4), freeEntry(7),
        freeEntry(8), freeEntry(9), freeEntry(10), freeEntry(11), freeEntry(12), freeEntry(3) };
    EXPECT_EQ(index->entries(), expected);

    // An index with one entry per record is kept; one of another size is built anew.
    const PluCodeIndex placeholder(std::vector<PluCodeIndex::Entry>(13), 0);
    ASSERT_TRUE(placeholder.save(indexPath));
    // keepCurrent keeps an index whose entry count matches the 13 configured records, even one
    // with no used entries.
    ASSERT_TRUE(PluCodeIndex::keepCurrent(app, ctx));
    EXPECT_EQ(PluCodeIndex::load(indexPath)->entries(), placeholder.entries());
    ctx.records[4] = 12;
    // With 12 records configured, the 13-entry index no longer matches and is rebuilt from the PLU
    // file.
    ASSERT_TRUE(PluCodeIndex::keepCurrent(app, ctx));
    EXPECT_EQ(PluCodeIndex::load(indexPath)->usedCount(), 4u);
    EXPECT_TRUE(PluCodeIndex::matches(indexPath, 12));
    QFile::remove(indexPath);
    // A missing index is rebuilt as well.
    ASSERT_TRUE(PluCodeIndex::keepCurrent(app, ctx));
    EXPECT_TRUE(PluCodeIndex::matches(indexPath, 12));

    // Without a code size there is no index; without a PLU file it cannot be built.
    QFile::remove(indexPath);
    RecordContext withoutCodes = ctx;
    withoutCodes.pluCodeSize = 0;
    // With no code size, rebuild reports success and writes nothing.
    EXPECT_TRUE(PluCodeIndex::rebuild(app, withoutCodes));
    EXPECT_FALSE(QFile::exists(indexPath));
    QFile::remove(RegisterFile::pathFor(app, 4));
    // Without the PLU file, keepCurrent fails with FileRead and leaves no index.
    const Status missing = PluCodeIndex::keepCurrent(app, ctx);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, ErrorKind::FileRead);
    EXPECT_FALSE(QFile::exists(indexPath));
}
