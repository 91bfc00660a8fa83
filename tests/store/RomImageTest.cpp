/*
 * Builds ROM images of 32768 bytes and checks them. Inputs are an application's configuration, its
 * text record and its register files. The tests check where each part lands and how many records
 * each slot takes. They also check the warnings for sizes configured beyond the image, and that
 * family '1' uses big-endian order and its own block order. writeApplication writes SHOP.Vnn files
 * filled by recordOf, so every expected byte can be recomputed in the test.
 */
#include "store/RomImage.h"

#include "store/ApplicationConfig.h"

#include "ScriptedPrompter.h"
#include "TestFiles.h"
#include "TestHome.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

using namespace tillwise::store;

namespace {
// The slot table as the image format lays it down: file, offset, records, bytes kept of
// each record (0 = the whole PC record), and the file's PC record size.
struct ImageSlot {
    int file;
    int offset;
    int records;
    int bytes;
    int pcSize;
};
// Each offset is the previous one plus records times bytes kept, e.g. file 5 at 15824 holds 8 × 40
// bytes and so file 6 starts at 16144. The last slot ends at 27434 + 1970 = 29404.
constexpr ImageSlot kImageSlots[] = {
    { 1, 15531, 1, 0, 28 },
    { 2, 15559, 1, 0, 28 },
    { 3, 15587, 1, 0, 43 },
    { 4, 15630, 1, 0, 194 },
    { 5, 15824, 8, 40, 140 },
    { 6, 16144, 8, 0, 97 },
    { 7, 16920, 8, 0, 36 },
    { 8, 17208, 8, 0, 33 },
    { 9, 17472, 12, 0, 35 },
    { 10, 17892, 8, 0, 32 },
    { 11, 18148, 8, 0, 40 },
    { 12, 18468, 8, 0, 30 },
    { 13, 18708, 8, 0, 38 },
    { 14, 19012, 20, 323, 491 },
    { 15, 25472, 16, 0, 30 },
    { 20, 25952, 1, 0, 30 },
    { 24, 25982, 1, 31, 130 },
    { 25, 26013, 1, 31, 201 },
    { 26, 26044, 12, 0, 30 },
    { 27, 26404, 8, 0, 32 },
    { 28, 26660, 8, 0, 38 },
    { 29, 26964, 1, 31, 229 },
    { 30, 26995, 1, 31, 229 },
    { 31, 27026, 1, 58, 218 },
    { 22, 27434, 1, 1970, 4061 },
};

QByteArray recordOf(int file, int index, int size)
{
    QByteArray record(size, '\0');
    for (int i = 0; i < size; ++i)
        record[i] = char((file * 31 + index * 7 + i) & 0xFF);
    return record;
}

// An application "SHOP" whose register files hold `stored` records (more than the slots
// take for most files) and whose configuration gives `configured` records.
ApplicationConfig writeApplication(const TestHome& home, char family, int configured, int stored)
{
    ApplicationConfig config = ApplicationConfig::defaultRecord();
    // The second letter of the model code is 'R' for family '1' and 'P' for every other family.
    config.setModelCode(family, family == '1' ? 'R' : 'P', 'P');
    for (const ImageSlot& slot : kImageSlots) {
        config.setRecords(slot.file, configured);
        QByteArray data;
        for (int i = 0; i < stored; ++i)
            data += recordOf(slot.file, i, slot.pcSize);
        // File numbers are padded to two digits, e.g. file 5 is written as SHOP.V05.
        writeAll(
            home.file(QStringLiteral("SHOP.V%1").arg(slot.file, 2, 10, QLatin1Char('0'))), data);
    }
    return config;
}
} // namespace

TEST(RomImage, FamilyAImageHoldsEveryPartAtItsOffset)
{
    TestHome home;
    ScriptedPrompter prompter;
    ApplicationConfig config = writeApplication(home, 'A', 30, 25);
    config.setRecords(3, 1); // Departments: exactly its slot
    config.setRecords(8, 2); // Tenders: fewer than the slot
    config.setRomWord(0x1234);
    config.setRomByte(0x56);
    const QByteArray text(10388, 'T');
    // The .VAP path given next is named differently from the SHOP files, so the image's name comes
    // from that path and no register records are found.
    const QString target = home.file("SHOP.vrc");
    ASSERT_TRUE(
        RomImage::create(target, home.file("A-VERY-LONG-SHOP-NAME.VAP"), config, text, 0, {}));
    // the application's files are named SHOP; the name in the image comes from the path
    const QByteArray image = readAll(target);
    ASSERT_EQ(image.size(), 32768);
    // The 21-character name keeps its first 15 characters followed by a zero byte, filling the
    // 16-byte field.
    EXPECT_EQ(image.left(16), QByteArray("A-VERY-LONG-SHO") + '\0');
    EXPECT_EQ(image.mid(16, 16), QByteArray("VV1.00") + QByteArray(10, '\0'));
    EXPECT_EQ(image.mid(32, 10388), text);
    EXPECT_EQ(image.mid(10420, 5108), config.toBytes().left(5108));
    // The ROM word goes in low byte first: 0x1234 becomes 34 12, and the ROM byte 56 follows.
    EXPECT_EQ(image.mid(15528, 3), QByteArray("\x34\x12\x56"));
    // the records come from the files named after the .VAP path: none here
    EXPECT_EQ(image.mid(15531, 29404 - 15531), QByteArray(29404 - 15531, '\0'));

    const tillwise::Result<QStringList> created
        = RomImage::create(target, home.file("SHOP.VAP"), config, text, 0, {});
    ASSERT_TRUE(created.ok());
    const QByteArray rom = readAll(target);
    for (const ImageSlot& slot : kImageSlots) {
        SCOPED_TRACE(slot.file);
        const int bytes = slot.bytes ? slot.bytes : slot.pcSize;
        // Records copied = min(slot records, configured, 25 stored); e.g. file 8 is configured to
        // 2, so 2 of its 8 slots are filled, while file 9 fills all 12.
        const int copied = std::min({ slot.records, config.records(slot.file), 25 });
        for (int i = 0; i < slot.records; ++i) {
            // Each record keeps only its slot's byte count, e.g. file 14 keeps 323 of its 491
            // bytes, and unfilled records are zero.
            const QByteArray expected = i < copied ? recordOf(slot.file, i, slot.pcSize).left(bytes)
                                                   : QByteArray(bytes, '\0');
            EXPECT_EQ(rom.mid(slot.offset + i * bytes, bytes), expected) << "record " << i;
        }
    }
    // one warning per file configured beyond its slot, plus report links / text lines
    // when configured beyond 24 / 48
    const QStringList& warnings = *created;
    int maximum = 0;
    for (const QString& warning : warnings)
        maximum += warning.startsWith(QStringLiteral("Maximum ROM Configuration\n\r"));
    // Of the 25 slots, file 3 is configured to its exact count and file 8 to fewer; the other 23
    // are configured to 30, which exceeds every slot, hence 23 warnings.
    EXPECT_EQ(maximum, 23);
    ASSERT_FALSE(warnings.isEmpty());
    EXPECT_TRUE(warnings.last().endsWith(QStringLiteral(" : 1")));
    EXPECT_TRUE(warnings.first().endsWith(QStringLiteral("Total Sales : 1")));
}

TEST(RomImage, WarningsForReportLinksAndTextLines)
{
    ApplicationConfig config = ApplicationConfig::defaultRecord();
    for (const ImageSlot& slot : kImageSlots)
        config.setRecords(slot.file, 0);
    config.setSizing(14, SizingField::ReportLinks, 25);
    config.setSizing(22, SizingField::TextLines, 49);
    QStringList warnings;
    // build collects warnings through the last argument; one over each limit (25 against 24, 49
    // against 48) warns, and exactly at the limit does not.
    RomImage::build(config, {}, QStringLiteral("X"), {}, 0, &warnings);
    EXPECT_EQ(warnings,
        QStringList({ "Maximum ROM Configuration\n\rUser Reports Report Links : 24",
            "Maximum ROM Configuration\n\rEndorsement Messages Text Lines : 48" }));
    config.setSizing(14, SizingField::ReportLinks, 24);
    config.setSizing(22, SizingField::TextLines, 48);
    warnings.clear();
    RomImage::build(config, {}, QStringLiteral("X"), {}, 0, &warnings);
    EXPECT_TRUE(warnings.isEmpty());
}

TEST(RomImage, FamilyOneIsBigEndianAndWrittenInItsBlockOrder)
{
    TestHome home;
    ScriptedPrompter prompter;
    ApplicationConfig config = writeApplication(home, '1', 2, 2);
    config.setScreenLogo(1);
    // The logo is 128 pixels wide, so each row takes 16 bytes, and two pixels are set black at
    // (0,0) and (9,1).
    QImage logo(128, 64, QImage::Format_RGB32);
    logo.fill(Qt::white);
    logo.setPixel(0, 0, qRgb(0, 0, 0));
    logo.setPixel(9, 1, qRgb(0, 0, 0));
    ASSERT_TRUE(logo.save(home.file("SHOP.V59"), "BMP"));
    // a converter that marks every converted record
    const RomImage::RecordConverter converter
        = [](int file, const QByteArray& record, const ApplicationConfig& c) {
              // The converter receives the configuration being built, which must already be family
              // '1'.
              EXPECT_EQ(c.modelFamily(), '1');
              QByteArray converted = record;
              std::reverse(converted.begin(), converted.end());
              return converted + QByteArray::number(file);
          };
    const QByteArray text(10388, 'T');
    // The 'Z' passed here ends up as configuration byte 4, which is why the expected configuration
    // sets it.
    ASSERT_TRUE(RomImage::create(
        home.file("SHOP.vrc"), home.file("SHOP.VAP"), config, text, 'Z', converter));
    const QByteArray file = readAll(home.file("SHOP.vrc"));
    ASSERT_EQ(file.size(), 32768);

    // Rebuild the memory-order image from the file: 15531 + 853 + 16384.
    QByteArray image(32768, '\0');
    // The file holds 15531 bytes, then an 853-byte block, then 16384 bytes. Placing the last part
    // at 15531 restores memory order, and the 853-byte block must match what that order holds at
    // 30428.
    image.replace(0, 15531, file.left(15531));
    image.replace(15531, 16384, file.mid(15531 + 853, 16384));
    EXPECT_EQ(file.mid(15531, 853), image.mid(30428, 853));

    ApplicationConfig expected = config;
    expected.setU8(4, 'Z');
    // The configuration appears in register order, not PC order, and its bytes 5108 to 5110 fill
    // the three bytes before the slots.
    EXPECT_EQ(image.mid(10420, 5108), expected.toRegisterOrder().left(5108));
    EXPECT_EQ(image.mid(15528, 3), expected.toRegisterOrder().mid(5108, 3));
    for (const ImageSlot& slot : kImageSlots) {
        SCOPED_TRACE(slot.file);
        const int bytes = slot.bytes ? slot.bytes : slot.pcSize;
        QByteArray converted = recordOf(slot.file, 0, slot.pcSize);
        std::reverse(converted.begin(), converted.end());
        converted += QByteArray::number(slot.file);
        // Only the first record of each slot is compared, after reversal, the file-number suffix
        // and truncation to the slot's bytes.
        EXPECT_EQ(image.mid(slot.offset, bytes), converted.left(bytes));
    }
    // Black pixels are 1 bits, most significant first: pixel 0 is 0x80 in byte 0, and pixel 9 of
    // row 1 is bit 6 of that row's second byte, 0x40 at offset 17.
    EXPECT_EQ(image.mid(29404, 2), QByteArray("\x80\x00", 2));
    EXPECT_EQ(image.mid(29404 + 16, 2), QByteArray("\x00\x40", 2));
    EXPECT_EQ(image.mid(29404 + 2, 14), QByteArray(14, '\0'));
}

TEST(RomImage, UnwritableTargetIsAFileCreateError)
{
    TestHome home;
    ScriptedPrompter prompter;
    const ApplicationConfig config = ApplicationConfig::defaultRecord();
    // The folder does not exist, so creating the image fails as FileCreate naming the target.
    const QString target = home.file("no/folder/X.vrc");
    const tillwise::Result<QStringList> created
        = RomImage::create(target, home.file("SHOP.VAP"), config, {}, 0, {});
    ASSERT_FALSE(created.ok());
    EXPECT_EQ(created.error().kind, tillwise::ErrorKind::FileCreate);
    EXPECT_EQ(created.error().path, target);
}
