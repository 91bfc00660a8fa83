/*
 * Covers the store's file helpers. Headed files are read and written whole. An application's set
 * of files is copied, deleted and backed up by extension. Logo bitmaps are sized from tables, and
 * memory backup files are parsed. Each test builds its files in a TestHome folder, runs the store
 * call, then compares the bytes read back. Table-driven tests label each case with SCOPED_TRACE,
 * so a failing expectation names its case.
 */
#include "store/ApplicationFileSet.h"
#include "store/HeaderFile.h"
#include "store/LogoFiles.h"
#include "store/MemoryBackupFile.h"

#include "EndlessFiles.h"
#include "ScriptedPrompter.h"
#include "TestFiles.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

using namespace tillwise;
using namespace tillwise::store;

namespace {
QStringList filesIn(const QString& folder)
{
    // Lists plain files only, sorted by name, so subfolders are ignored and the expected lists
    // below can be compared in a fixed order.
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}
} // namespace

TEST(HeaderFile, ReadsOnlyTheExactHeaderAndFullRecord)
{
    TestHome home;
    // The record is exactly ConfigSize bytes, so the "good" case is the header followed by one
    // full record and nothing else.
    const QByteArray record(HeaderFile::ConfigSize, 'r');
    struct Case {
        const char* name;
        QByteArray content;
        bool ok;
    };
    // The header must match exactly and the record must be complete; bytes after the record are
    // accepted ("longer file"), while a different header, a short record or an empty file all
    // fail.
    const Case cases[] = {
        { "good", HeaderFile::applicationMagic() + record, true },
        { "longer file", HeaderFile::applicationMagic() + record + "tail", true },
        { "version 1.01", QByteArray("VAPP1.01\0", 9) + record, false },
        { "text header", HeaderFile::textMagic() + record, false },
        { "short record", HeaderFile::applicationMagic() + record.left(100), false },
        { "empty", QByteArray(), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeAll(home.file("A.VAP"), c.content);
        const Result<QByteArray> read = HeaderFile::read(
            home.file("A.VAP"), HeaderFile::applicationMagic(), HeaderFile::ConfigSize);
        EXPECT_EQ(read.ok(), c.ok);
        if (read.ok()) {
            // Even for "longer file" the result equals the bare record, so the header is stripped
            // and any tail past ConfigSize is dropped.
            EXPECT_EQ(*read, record);
        } else {
            EXPECT_EQ(read.error().code, 203);
            // A failed read carries the offending path as its error text, not a message.
            EXPECT_EQ(read.error().text, home.file("A.VAP"));
        }
    }
    // A missing file fails with the same code as a malformed one, so the code alone does not tell
    // the two apart.
    const Result<QByteArray> missing
        = HeaderFile::read(home.file("none.VAP"), HeaderFile::applicationMagic(), 10);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code, 203);
}

TEST(HeaderFile, WriteReplacesTheFileWholeOrNotAtAll)
{
    TestHome home;
    const QString path = home.file("A.V00");
    const QByteArray text(HeaderFile::TextSize, 't');
    ASSERT_TRUE(HeaderFile::write(path, HeaderFile::textMagic(), text).ok());
    EXPECT_EQ(readAll(path), HeaderFile::textMagic() + text);
    EXPECT_EQ(QFileInfo(path).size(), 10397);
    // Only A.V00 is left in the folder, so the write leaves no extra file beside the one it
    // replaces.
    EXPECT_EQ(filesIn(home.path()), QStringList({ "A.V00" }));

    const Status failed
        = HeaderFile::write(home.file("no/such/folder/A.V00"), HeaderFile::textMagic(), text);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().code, 201);
    EXPECT_EQ(failed.error().text, home.file("no/such/folder/A.V00"));
}

TEST(ApplicationFileSet, CopyWithClearPluTakesEverythingButPluAndChangeList)
{
    TestHome home;
    ScriptedPrompter prompter;
    QDir().mkpath(home.file("src"));
    QDir().mkpath(home.file("dst"));
    const QString source = home.file("src/SHOP");
    const QString target = home.file("dst/COPY");
    for (const char* ext :
        { ".VAP", ".V00", ".V01", ".V04", ".V05", ".V66", ".VST", ".VUP", ".V57V2", ".VSM" })
        writeAll(source + ext, QByteArray("content of ") + ext);
    writeAll(home.file("src/default.set"), "Version 1.4\r\n");
    // The target already has its own .V04 so the test can show that clearing the PLU leaves it
    // untouched rather than overwriting or deleting it.
    writeAll(target + ".V04", "old plu of the target");

    int steps = 0;
    // The callback keeps only the last step reported, so 69 is the final progress value of a full
    // copy.
    ASSERT_TRUE(
        ApplicationFileSet::copySet(target, source, true, [&](int step) { steps = step; }).ok());
    EXPECT_EQ(steps, 69);
    for (const char* ext : { ".VAP", ".V00", ".V01", ".V05", ".V66", ".VST", ".V57V2" })
        EXPECT_EQ(readAll(target + ext), readAll(source + ext)) << ext;
    // Neither .VUP nor .VSM is copied; every other extension of the source set arrives byte for
    // byte.
    EXPECT_FALSE(QFile::exists(target + ".VUP"));
    EXPECT_FALSE(QFile::exists(target + ".VSM"));
    EXPECT_EQ(readAll(target + ".V04"), QByteArray("old plu of the target"));
    // default.set lies beside the set rather than in it, yet it is copied into the target folder
    // too.
    EXPECT_EQ(readAll(home.file("dst/default.set")), QByteArray("Version 1.4\r\n"));
    EXPECT_TRUE(prompter.shown().isEmpty());

    ApplicationFileSet::deleteSet(target);
    // After deleting the copy, a second copy with clearPlu false takes .V04 from the source like
    // every other file.
    ASSERT_TRUE(ApplicationFileSet::copySet(target, source, false).ok());
    EXPECT_EQ(readAll(target + ".V04"), readAll(source + ".V04"));
}

TEST(ApplicationFileSet, FailedCopyReportsTheTargetAndRemovesThePartialSet)
{
    TestHome home;
    const QString source = home.file("SHOP");
    const QString target = home.file("COPY");
    for (const char* ext : { ".VAP", ".V00", ".V05" })
        writeAll(source + ext, "x");
    // A folder occupies the name the .V05 copy needs, so creating that file must fail.
    ASSERT_TRUE(QDir().mkpath(target + ".V05")); // a folder where the copy must go
    const tillwise::Status copied = ApplicationFileSet::copySet(target, source, false);
    ASSERT_FALSE(copied.ok());
    // The error is a FileCreate naming that blocked path, and no .VAP or .V00 of the target is
    // left behind.
    EXPECT_EQ(copied.error().kind, tillwise::ErrorKind::FileCreate);
    EXPECT_EQ(copied.error().path, target + ".V05");
    EXPECT_FALSE(QFile::exists(target + ".VAP"));
    EXPECT_FALSE(QFile::exists(target + ".V00"));
}

TEST(ApplicationFileSet, DeleteTakesOnlyTheSetsOwnFiles)
{
    TestHome home;
    // Files of set A mixed with another set, a foreign extension and default.set; only A's set
    // extensions may go.
    for (const char* name :
        { "A.VAP", "A.V00", "A.V41", "A.V66", "A.VUP", "A.VST", "A.txt", "B.VAP", "default.set" })
        writeAll(home.file(name), "x");
    ApplicationFileSet::deleteSet(home.file("A"));
    EXPECT_EQ(filesIn(home.path()), QStringList({ "A.txt", "B.VAP", "default.set" }));
}

TEST(ApplicationFileSet, BackupTwinsComeBackOnDiscard)
{
    TestHome home;
    struct Case {
        const char* file;
        const char* twin;
    };
    // A twin swaps the leading V of the extension for B and keeps the rest, e.g. A.V57V2 becomes
    // A.B57V2.
    for (const Case& c :
        { Case { "A.V05", "A.B05" }, Case { "A.V57V2", "A.B57V2" }, Case { "A.V23", "A.B23" } }) {
        SCOPED_TRACE(c.file);
        const QString file = home.file(c.file);
        EXPECT_EQ(ApplicationFileSet::twinPath(file), home.file(c.twin));
        writeAll(file, "before");
        ASSERT_TRUE(ApplicationFileSet::makeTwin(file));
        writeAll(file, "edited");
        // restoreTwin puts the twin's bytes back over the edited file and removes the twin.
        ASSERT_TRUE(ApplicationFileSet::restoreTwin(file));
        EXPECT_EQ(readAll(file), QByteArray("before"));
        EXPECT_FALSE(QFile::exists(home.file(c.twin)));

        ASSERT_TRUE(ApplicationFileSet::makeTwin(file));
        writeAll(file, "kept");
        // dropTwin keeps the edited file as it is and only removes the twin.
        ApplicationFileSet::dropTwin(file);
        EXPECT_EQ(readAll(file), QByteArray("kept"));
        EXPECT_FALSE(QFile::exists(home.file(c.twin)));
    }
}

TEST(LogoFiles, MonochromeBitmapsAtTableSizesKeepingThePictureOnCheck)
{
    TestHome home;
    EXPECT_EQ(LogoFiles::graphicLogoSize(1), QSize(120, 90));
    EXPECT_EQ(LogoFiles::graphicLogoSize(7), QSize(384, 90));
    EXPECT_EQ(LogoFiles::screenLogoSize(4), QSize(320, 240));
    // Index 0 and screen index 5 lie outside the size tables and give empty sizes.
    EXPECT_TRUE(LogoFiles::graphicLogoSize(0).isEmpty());
    EXPECT_TRUE(LogoFiles::screenLogoSize(5).isEmpty());

    const QString path = home.file("A.V61");
    // With no file present and keep false, prepare writes a blank 1-bit BMP of the requested size.
    ASSERT_TRUE(LogoFiles::prepare(path, QSize(120, 90), false));
    QImage image(path);
    EXPECT_EQ(image.size(), QSize(120, 90));
    EXPECT_EQ(image.depth(), 1);
    EXPECT_TRUE(readAll(path).startsWith("BM"));

    image = image.convertToFormat(QImage::Format_RGB32);
    image.setPixel(3, 4, qRgb(0, 0, 0));
    ASSERT_TRUE(image.save(path, "BMP"));
    // With keep true and a wider size, the old picture stays at the top left (black at 3,4) and
    // the added area is white (at 200,4).
    ASSERT_TRUE(LogoFiles::prepare(path, QSize(240, 90), true));
    QImage kept(path);
    EXPECT_EQ(kept.size(), QSize(240, 90));
    EXPECT_EQ(qGray(kept.pixel(3, 4)), 0);
    EXPECT_EQ(qGray(kept.pixel(200, 4)), 255);

    // With keep false the picture is discarded, so the same pixel comes back white.
    ASSERT_TRUE(LogoFiles::prepare(path, QSize(240, 90), false));
    EXPECT_EQ(qGray(QImage(path).pixel(3, 4)), 255);
}

TEST(MemoryBackupFile, LayoutAndErrors)
{
    TestHome home;
    // Layout: magic, 5111 config bytes, 10388 text bytes, then the memory image, here the six
    // bytes "MEMORY".
    QByteArray bytes
        = MemoryBackupFile::magic() + QByteArray(5111, 'c') + QByteArray(10388, 't') + "MEMORY";
    writeAll(home.file("a.vbu"), bytes);
    const Result<MemoryBackupFile> backup = MemoryBackupFile::read(home.file("a.vbu"));
    ASSERT_TRUE(backup.ok());
    EXPECT_EQ(backup->config(), QByteArray(5111, 'c'));
    EXPECT_EQ(backup->textRecord(), QByteArray(10388, 't'));
    EXPECT_EQ(backup->memory(2, 3), QByteArray("MOR"));
    // memory(offset, length) pads past the end with zero bytes: offset 4 length 4 has only "RY"
    // left, so two zeros follow.
    EXPECT_EQ(backup->memory(4, 4), QByteArray("RY\0\0", 4));

    struct Case {
        QByteArray content;
        int code;
    };
    // A different header and a config one byte short of 5111 both fail with code 742.
    for (const Case& c : { Case { QByteArray("VBU 1.01\0", 9) + QByteArray(6000, 'c'), 742 },
             Case { MemoryBackupFile::magic() + QByteArray(5110, 'c'), 742 } }) {
        writeAll(home.file("b.vbu"), c.content);
        const Result<MemoryBackupFile> bad = MemoryBackupFile::read(home.file("b.vbu"));
        ASSERT_FALSE(bad.ok());
        EXPECT_EQ(bad.error().code, c.code);
    }
    EXPECT_EQ(MemoryBackupFile::read(home.file("none.vbu")).error().code, 203);
}

TEST(MemoryBackupFile, EndlessOrHugeFilesAreRefusedUnread)
{
    const EndlessFiles endless(QStringLiteral(".vbu"));
    // Every EndlessFiles case must be refused with a Format error mentioning a memory backup, and
    // checkRestorable must report exactly the same text as read.
    for (const EndlessFiles::Case& c : endless.cases()) {
        SCOPED_TRACE(c.name);
        endless.runBounded([&] {
            const Result<MemoryBackupFile> read = MemoryBackupFile::read(c.path);
            ASSERT_FALSE(read.ok());
            EXPECT_EQ(read.error().kind, ErrorKind::Format);
            EXPECT_TRUE(read.error().text.contains(QStringLiteral("a memory backup")))
                << qPrintable(read.error().text);
            const Status restorable = MemoryBackupFile::checkRestorable(c.path);
            ASSERT_FALSE(restorable.ok());
            EXPECT_EQ(restorable.error().text, read.error().text);
        });
    }
}
