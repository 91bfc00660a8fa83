/*
 * Tests how DefaultKeyboardPackage::write builds a package from the model code, the configuration
 * blocks and the application files that sit beside the given .VAP path. The output is a magic
 * prefix, a version, a model text, six little-endian sizes with -1 for each missing file, two
 * configuration blocks, and then the present files' contents. le32 and pattern build the expected
 * bytes.
 */
#include "keyboard/DefaultKeyboardPackage.h"
#include "TestFiles.h"
#include "TestHome.h"
#include "store/ApplicationConfig.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace tillwise::keyboard;
using namespace tillwise::store;

namespace {

// The low byte comes first, so -1 gives four 0xFF bytes.
QByteArray le32(qint32 value)
{
    const quint32 v = quint32(value);
    const char bytes[4]
        = { char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24) };
    return QByteArray(bytes, 4);
}

// Byte i is (i × 7 + seed) mod 256, so each seed gives a distinct, checkable blob.
QByteArray pattern(int size, int seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + seed) & 0xFF);
    return bytes;
}

// These are the ten bytes the expected package starts with, compared as they stand.
const QByteArray kMagic("\x76\x23\xA3\x5A\xF1\x96\x24\xBC\xE4\x5D", 10);

} // namespace

TEST(DefaultKeyboardPackage, HeaderConfigurationBlocksAndPresentFilesInPackageOrder)
{
    TestHome home;
    ApplicationConfig config;
    config.setModelCode('2', 'P', 'P');
    config.setBytes(3529, QByteArray("\x03\x00\x1A\x01\x0A\x01", 6));
    config.setBytes(1778, pattern(128, 1));
    config.setBytes(4346, QByteArray("\x02\x00\x1A\x02\x0C\x00", 6));
    config.setBytes(4174, pattern(128, 2));
    const QByteArray v23 = pattern(2 * 282, 3);
    const QByteArray v57 = pattern(9 + 41984, 4); // more than one 8 KiB chunk
    const QByteArray v65 = pattern(10, 5);
    writeAll(home.file("SHOP.V23"), v23);
    writeAll(home.file("SHOP.V57"), v57);
    writeAll(home.file("SHOP.V65"), v65);
    const QString out = home.file("tillwise.def");
    // The old file is far larger, so the exact size match below shows that write replaces it
    // instead of overwriting the front.
    writeAll(out, QByteArray(100000, 'x')); // replaced

    ASSERT_TRUE(DefaultKeyboardPackage::write(home.file("SHOP.VAP"), config, out));

    // No ".V35", ".V58", ".V66": -1 and no content.
    const QByteArray expected = kMagic + QByteArray("1.00") + QByteArray("Tarn") + le32(564)
        + le32(-1) + le32(9 + 41984) + le32(-1) + le32(10) + le32(-1)
        + QByteArray("\x03\x00\x1A\x01\x0A\x01", 6) + pattern(128, 1)
        + QByteArray("\x02\x00\x1A\x02\x0C\x00", 6) + pattern(128, 2) + v23 + v57 + v65;
    const QByteArray written = readAll(out);
    // The expected sizes in order are 564, -1, 41993, -1, 10 and -1.
    EXPECT_EQ(written.size(), expected.size());
    EXPECT_EQ(written, expected);
}

TEST(DefaultKeyboardPackage, WithoutApplicationEverySizeIsMissing)
{
    TestHome home;
    ApplicationConfig config;
    config.setModelCode('1', 'P', 'P');
    const QString out = home.file("tillwise.def");
    // With no application path, all six sizes are -1. The file is then 10 + 4 + 4 + 24 + (6 + 128)
    // × 2 = 310 bytes.
    ASSERT_TRUE(DefaultKeyboardPackage::write(QString(), config, out));
    const QByteArray written = readAll(out);
    ASSERT_EQ(written.size(), 310);
    EXPECT_EQ(written.mid(14, 4), QByteArray("Tarn"));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(written.mid(18 + 4 * i, 4), le32(-1));
    EXPECT_EQ(DefaultKeyboardPackage::modelText('A'), QByteArray("Standard"));
    // packagePathFor appends ".def" to the program path.
    EXPECT_EQ(DefaultKeyboardPackage::packagePathFor("/opt/tw/bin/tillwise"),
        QStringLiteral("/opt/tw/bin/tillwise.def"));
    // A folder that does not exist makes write return false.
    EXPECT_FALSE(DefaultKeyboardPackage::write(QString(), config, home.file("no/such/dir/x.def")));
}
