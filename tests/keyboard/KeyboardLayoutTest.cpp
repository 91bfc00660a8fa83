#include "keyboard/KeyboardLayout.h"
#include "KeyBytes.h"
#include "TestFiles.h"
#include "TestHome.h"
#include "files/RecordContext.h"
#include "files/RegisterFile.h"
#include "keyboard/KeyboardLevels.h"
#include "store/ApplicationConfig.h"
#include "store/UpdateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QSet>

#include <gtest/gtest.h>

using namespace tillwise;
using namespace tillwise::files;
using namespace tillwise::keyboard;
using namespace tillwise::store;

namespace {

qint64 keyOffset(int level, int storedRow, int column)
{
    return 9 + level * 41984 + storedRow * 2624 + column * 164;
}

// An application folder with named departments, the level file for `levels` levels and
// the given keyboard type.
struct KeyboardApp {
    TestHome home;
    QString app = home.file("SHOP.VAP");
    ApplicationConfig config = ApplicationConfig::defaultRecord();

    explicit KeyboardApp(int type, int levels = 1)
    {
        config.setKeyboardType(type);
        config.setRecords(3, 4);
        config.setU16(3529, quint16(levels));
        config.setU8(3533, 10);
        config.setU8(ApplicationConfig::GeneralFlagsOffset, 0);
        for (int key = 1; key <= 256; ++key) {
            config.setKeyCode(key, 0);
            config.setKeyAttribute(key, 0);
        }
        const RecordContext context = RecordContext::fromConfig(config);
        RegisterFile departments;
        EXPECT_TRUE(departments.open(app, 3, RegisterFile::Mode::Create, context));
        const QList<QByteArray> names = { "COFFEE", "TEA", "", "CAKE" };
        for (int i = 0; i < names.size(); ++i) {
            QByteArray record = *departments.read(i);
            record.replace(0, 26, QByteArray(26, '\0'));
            record.replace(0, names.at(i).size(), names.at(i));
            EXPECT_TRUE(departments.write(i, record));
        }
        departments.close();
        if (levels > 1) {
            QByteArray v23;
            for (int level = 0; level < levels; ++level)
                v23 += KeyboardLevels::defaultRecord(23, level, config);
            writeAll(sibling(".V23"), v23);
        }
    }

    QString sibling(const char* extension) const
    {
        return KeyboardBackups::sibling(app, QString::fromLatin1(extension));
    }
    QSet<QString> changes() const
    {
        UpdateFile file(UpdateFile::pathFor(app));
        file.load();
        return QSet<QString>(file.entries().begin(), file.entries().end());
    }
};

QImage solid(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

// On a touch keyboard with two levels: a key with a record code, user text and colours,
// a picture key, the first copied to level 2; saved, every file is compared byte by byte.
TEST(KeyboardLayout, TouchKeysTravelToTheLevelFilesKeyDataPicturesAndChangeList)
{
    KeyboardApp f(6, 2);
    KeyboardLayout layout(f.config, { f.app, false, {} });
    ASSERT_TRUE(layout.open());
    ASSERT_EQ(layout.keyIndex(7, 4), 16); // bottom row, first column of the key block

    ASSERT_TRUE(layout.setKeyCode(7, 4, 5002));
    EXPECT_EQ(layout.text(7, 4), QStringLiteral("TEA"));
    layout.setUserText(7, 4, { "HOT", "TEA" });
    layout.setBackground(7, 4, 0x0000FF);
    layout.setTextColour(7, 4, 0xFFFFFF);
    ASSERT_TRUE(layout.setKeyCode(7, 5, 5001));
    ASSERT_TRUE(layout.setPicture(7, 5, solid(91, 53, Qt::red)));

    layout.copy(7, 4);
    ASSERT_TRUE(layout.selectLevel(1));
    EXPECT_EQ(layout.keyCode(7, 4), 0);
    ASSERT_TRUE(layout.canPaste(7, 4));
    layout.paste(7, 4);
    ASSERT_TRUE(layout.save());

    const QByteArray hotTea = keyBytes(1, { "HOT", "TEA" }, 0x0000FF, 0xFFFFFF, 0);
    const QByteArray coffee = keyBytes(2, { "COFFEE" }, 0x00FF00, 0, 0x80);
    const QByteArray data = readAll(f.sibling(".V57V2"));
    ASSERT_EQ(data.size(), 9 + 2 * 41984);
    EXPECT_EQ(data.mid(keyOffset(0, 0, 4), 164), hotTea);
    EXPECT_EQ(data.mid(keyOffset(0, 0, 5), 164), coffee);
    EXPECT_EQ(data.mid(keyOffset(1, 0, 4), 164), hotTea);
    // `.V57` keeps point sizes: 12 points for size code 0.
    const QByteArray v57 = readAll(f.sibling(".V57"));
    EXPECT_EQ(v57.mid(keyOffset(0, 0, 5), 164), keyBytes(2, { "COFFEE" }, 0x00FF00, 0, 12));

    const QByteArray levels = readAll(f.sibling(".V23"));
    ASSERT_EQ(levels.size(), 2 * 282);
    EXPECT_EQ(levels.mid(26 + 32, 4), le16(5002) + le16(5001));
    EXPECT_EQ(levels.mid(282 + 26 + 32, 4), le16(5002) + le16(0));

    // Pictures of a touch keyboard are held with 16-bit pixels: red is 0xF800.
    const QByteArray pictures = readAll(f.sibling(".V65"));
    const int slotBytes = 4823 * 2;
    QByteArray red;
    for (int i = 0; i < 91 * 53; ++i)
        red += le16(0xF800);
    ASSERT_GE(pictures.size(), 18 * slotBytes);
    EXPECT_EQ(pictures.mid(17 * slotBytes, 91 * 53 * 2), red);
    EXPECT_EQ(pictures.mid(17 * slotBytes + 91 * 53 * 2, slotBytes - 91 * 53 * 2),
        QByteArray(slotBytes - 91 * 53 * 2, '\0'));
    EXPECT_EQ(pictures.mid(16 * slotBytes, slotBytes), QByteArray(slotBytes, '\0'));

    EXPECT_EQ(f.changes(), QSet<QString>({ "15,0", "252,1", "252,2", "13,17", "13,18", "13,73" }));
    EXPECT_TRUE(f.config.u8(3917) & 0x20);
    EXPECT_EQ(f.config.keyCode(17), 5002); // the level shown last fills the key table
}

// Key codes and system codes of a key-matrix keyboard land at the key's linear index,
// keys above 128 in the second tables.
TEST(KeyboardLayout, NonTouchCodesLandAtTheLinearIndexOfTheConfiguration)
{
    KeyboardApp f(3);
    KeyboardLayout layout(f.config, { f.app, false, {} });
    ASSERT_TRUE(layout.open().ok());
    int row = 0;
    int column = 0;
    ASSERT_TRUE(KeyboardGrid::placeOfKey(3, 130, &row, &column));
    ASSERT_TRUE(layout.setKeyCode(row, column, 5004));
    layout.setSystemCode(row, column, 'A');
    ASSERT_TRUE(KeyboardGrid::placeOfKey(3, 3, &row, &column));
    ASSERT_TRUE(layout.setKeyCode(row, column, 49)); // the digit 1 keeps its system code
    ASSERT_TRUE(layout.save());

    const QByteArray bytes = f.config.toBytes();
    EXPECT_EQ(bytes.mid(3918 + 2 * 2, 2), le16(5004));
    EXPECT_EQ(bytes.at(4174 + 2), 'A');
    EXPECT_EQ(bytes.mid(1522 + 3 * 2, 2), le16(49));
    EXPECT_EQ(bytes.at(1778 + 3), '1');
    EXPECT_EQ(f.changes(), QSet<QString>({ "15,0", "254" })); // pictures became 16-bit
    EXPECT_FALSE(QFile::exists(f.sibling(".V23"))); // one level: no level file
}

TEST(KeyboardLayout, KeyCodeRulesForSystemCodesAndMissingRecords)
{
    struct Case {
        const char* name;
        int level;
        quint8 system;
        int code;
        quint8 expected;
    };
    const Case cases[] = {
        { "a record code clears a follow code", 0, 1, 5001, 0 },
        { "a character stays", 0, 48, 5001, 48 },
        { "a digit key takes its code", 0, 0, 55, 55 },
        { "level 2 never touches it", 1, 1, 5001, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyboardApp f(0, 2);
        KeyboardLayout layout(f.config, { f.app, false, {} });
        ASSERT_TRUE(layout.open().ok());
        ASSERT_TRUE(layout.selectLevel(c.level).ok());
        layout.setSystemCode(7, 0, c.system);
        ASSERT_TRUE(layout.setKeyCode(7, 0, c.code));
        EXPECT_EQ(layout.systemCode(7, 0), c.expected);
    }

    KeyboardApp f(0);
    KeyboardLayout layout(f.config, { f.app, false, {} });
    ASSERT_TRUE(layout.open().ok());
    // Department 5 lies beyond the file's four records; 3 is unnamed.
    const Status refused = layout.setKeyCode(7, 0, 5005);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text, QStringLiteral("Invalid Keycode"));
    EXPECT_EQ(layout.keyCode(7, 0), 0);
    ASSERT_TRUE(layout.setKeyCode(7, 0, 5003));
    EXPECT_EQ(layout.text(7, 0), QStringLiteral("DEPT#3"));
}

// Four departments, the third unnamed: a fill from department 2 over six cells runs past
// the last record and starts again at the first.
TEST(KeyboardLayout, FillRangeCountsUpAndStartsAgainAfterTheLastRecord)
{
    KeyboardApp f(0);
    KeyboardLayout layout(f.config, { f.app, false, {} });
    ASSERT_TRUE(layout.open().ok());
    QList<QPair<int, int>> row;
    for (int column = 0; column < 6; ++column)
        row.append({ 7, column });
    ASSERT_TRUE(layout.fillRange(row, 5002));
    QList<int> codes;
    for (int column = 0; column < 6; ++column)
        codes << layout.keyCode(7, column);
    EXPECT_EQ(codes, QList<int>({ 5002, 5003, 5004, 0, 5001, 5002 }));
    EXPECT_FALSE(layout.fillRange(row, 49)); // not a record kind
    EXPECT_FALSE(layout.fillRange(row, 270));
}

TEST(KeyboardLayout, SpansCoverTheirNeighboursAndDeleteRestoresThem)
{
    KeyboardApp f(7);
    KeyboardLayout layout(f.config, { f.app, false, {} });
    ASSERT_TRUE(layout.open().ok());
    ASSERT_TRUE(layout.setKeyCode(6, 5, 5001));
    EXPECT_FALSE(layout.canSpan(6, 8, KeyboardLayout::Horizontal)); // last column
    ASSERT_TRUE(layout.canSpan(6, 5, KeyboardLayout::Block));
    layout.setSpan(6, 5, KeyboardLayout::Block);
    EXPECT_EQ(layout.record(6, 5).spanKind(), 3);
    EXPECT_EQ(layout.record(6, 5).spanPart(), 0);
    EXPECT_EQ(layout.record(6, 6).spanPart(), 1);
    EXPECT_EQ(layout.record(7, 5).spanPart(), 2);
    EXPECT_EQ(layout.record(7, 6).spanPart(), 3);
    EXPECT_EQ(layout.keyCode(7, 6), 5001);
    EXPECT_FALSE(layout.canSpan(6, 4, KeyboardLayout::Horizontal)); // neighbour is spanned

    // A code given to the carrier reaches the covered cells.
    ASSERT_TRUE(layout.setKeyCode(6, 5, 5002));
    EXPECT_EQ(layout.keyCode(7, 6), 5002);
    EXPECT_EQ(layout.record(7, 6).spanPart(), 3);

    layout.deleteSpan(7, 6); // from a covered cell
    EXPECT_EQ(layout.record(6, 5).spanKind(), 0);
    EXPECT_EQ(layout.keyCode(6, 5), 5002);
    EXPECT_EQ(layout.keyCode(7, 6), 0);
    EXPECT_EQ(layout.record(7, 6).spanKind(), 0);
}

TEST(KeyboardLayout, TypeChangeAsksBeforeConvertingPictures)
{
    KeyboardApp f(6);
    KeyboardLayout layout(f.config, { f.app, false, {} });
    ASSERT_TRUE(layout.open().ok());
    ASSERT_TRUE(layout.setKeyCode(7, 4, 5001));
    ASSERT_TRUE(layout.setPicture(7, 4, solid(91, 53, QColor(255, 255, 255))));
    EXPECT_EQ(layout.typeChangeQuestion(5),
        QStringLiteral("Convert to 256 Color Key Bitmaps?\nChanges can't be undone are you sure?"));
    EXPECT_TRUE(layout.typeChangeQuestion(9).isEmpty());

    layout.changeType(5);
    EXPECT_FALSE(layout.picturesSixteenBit());
    EXPECT_EQ(layout.keyCodeOfIndex(16), 5001); // codes stay with their key index
    EXPECT_EQ(layout.typeChangeQuestion(6), QStringLiteral("Convert to 64K Color Key Bitmaps?"));
    ASSERT_TRUE(layout.save());
    EXPECT_EQ(f.config.keyboardType(), 5);
    EXPECT_FALSE(f.config.u8(3917) & 0x20);
    // White reduced to the 3-3-2 palette is index 255, one byte per pixel.
    const QByteArray pictures = readAll(f.sibling(".V65"));
    EXPECT_EQ(pictures.mid(16 * 4823, 4), QByteArray(4, '\xFF'));
}

// A level saved to a key file and loaded into another application gives the same keys.
TEST(KeyboardLayout, KeyFileCarriesALevelToAnotherApplication)
{
    KeyboardApp from(6);
    KeyboardLayout source(from.config, { from.app, false, {} });
    ASSERT_TRUE(source.open().ok());
    ASSERT_TRUE(source.setKeyCode(7, 4, 5002));
    source.setUserText(7, 4, { "HOT", "TEA" });
    ASSERT_TRUE(source.setKeyCode(7, 5, 5001));
    ASSERT_TRUE(source.setPicture(7, 5, solid(91, 53, Qt::red)));
    source.setAreaColour(3, true, QColor(0, 0, 255));
    const QByteArray bytes = source.toKeyFile().toBytes();
    EXPECT_EQ(bytes.at(10), 2); // 64K pictures

    KeyboardApp to(6);
    KeyboardLayout target(to.config, { to.app, false, {} });
    ASSERT_TRUE(target.open().ok());
    const Result<KeyFile> file = KeyFile::fromBytes(bytes, 6, 2, false, "SHOP.vkb2");
    ASSERT_TRUE(file.ok());
    target.applyKeyFile(*file);
    for (int column = 4; column <= 5; ++column) {
        EXPECT_EQ(target.record(7, column), source.record(7, column));
        EXPECT_EQ(target.keyCode(7, column), source.keyCode(7, column));
    }
    EXPECT_EQ(target.picture(7, 5), source.picture(7, 5));
    EXPECT_EQ(target.areaBackground(3), QColor(0, 0, 255));
    EXPECT_TRUE(target.hasChanges());
}

// Cancel after edits: the backups come back and every keyboard file is as before.
TEST(KeyboardLayout, DiscardWithBackupsLeavesEveryFileAsItWas)
{
    KeyboardApp f(6, 2);
    {
        KeyboardLayout first(f.config, { f.app, false, {} });
        ASSERT_TRUE(first.open().ok());
        ASSERT_TRUE(first.setKeyCode(7, 4, 5001).ok());
        ASSERT_TRUE(first.save().ok());
    }
    const ApplicationConfig before = f.config;
    QMap<QString, QByteArray> files;
    for (const char* extension : { ".V23", ".V57", ".V57V2", ".V65" })
        files[extension] = readAll(f.sibling(extension));

    KeyboardBackups::make(f.app, false);
    KeyboardLayout layout(f.config, { f.app, false, {} });
    ASSERT_TRUE(layout.open().ok());
    EXPECT_FALSE(layout.hasChanges());
    ASSERT_TRUE(layout.setKeyCode(7, 5, 5002).ok());
    layout.setPicture(7, 5, solid(91, 53, Qt::blue));
    ASSERT_TRUE(layout.selectLevel(1).ok());
    ASSERT_TRUE(layout.setKeyCode(7, 4, 5004).ok());
    layout.changeType(9);
    EXPECT_TRUE(layout.hasChanges());
    layout.discard();
    KeyboardBackups::restore(f.app, false, false);
    KeyboardBackups::drop(f.app, false);

    EXPECT_TRUE(f.config == before);
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        EXPECT_EQ(readAll(f.sibling(it.key().toLatin1().constData())), it.value())
            << it.key().toStdString();
    EXPECT_FALSE(QFile::exists(f.sibling(".B57V2")));
}

// Damaged files: the editor opens with its fallbacks and never reads or writes outside.
TEST(KeyboardLayout, DamagedFilesOpenWithFallbacks)
{
    KeyboardApp f(6, 3);
    writeAll(f.sibling(".V23"), QByteArray(300, '\x11')); // one level and a bit
    writeAll(f.sibling(".V57V2"), QByteArray("VKEY1.00", 9) + QByteArray(1000, '\0'));
    writeAll(f.sibling(".V65"), QByteArray(10, '\x7F'));
    KeyboardLayout layout(f.config, { f.app, false, {} });
    ASSERT_TRUE(layout.open().ok());
    EXPECT_EQ(layout.levelCount(), 3);
    EXPECT_FALSE(layout.selectLevel(2)); // the truncated level cannot be read
    EXPECT_EQ(layout.record(7, 4).bytes().size(), 164);
    EXPECT_FALSE(layout.picture(7, 4).isNull()); // the buffer grew to its minimum size
    // The key data file was too short for its levels: empty levels were appended.
    EXPECT_EQ(QFileInfo(f.sibling(".V57V2")).size(), 9 + 3 * 41984);

    KeyPictures pictures(6, true);
    pictures.load(f.sibling(".V65"), 1);
    EXPECT_TRUE(pictures.picture(100000, 4).isNull());
    EXPECT_TRUE(pictures.picture(-1, 4).isNull());
    EXPECT_FALSE(pictures.setPicture(-1, 4, solid(91, 53, Qt::red)));
}

// The editor works on a converted copy of the register's key data and writes it back on
// save; a copy that cannot be made stops the editor before anything is written back.
TEST(KeyboardLayout, KeyDataThatCannotBeConvertedStopsTheEditor)
{
    KeyboardApp f(6);
    const QByteArray v57 = QByteArray("VKEY1.00", 9) + QByteArray(41984, '\x05');
    writeAll(f.sibling(".V57"), v57);
    ASSERT_TRUE(QDir().mkdir(f.sibling(".V57V2"))); // in the way of the copy
    KeyboardLayout layout(f.config, { f.app, false, {} });
    const Status opened = layout.open();
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().kind, ErrorKind::FileCreate) << opened.error().text.toStdString();
    EXPECT_EQ(readAll(f.sibling(".V57")), v57);
}

// A receive writes the register's key data anew; the next editor works on that, not on the
// copy an earlier editor of the same run made.
TEST(KeyboardLayout, EveryEditorConvertsTheKeyDataTheRegisterSentLast)
{
    KeyboardApp f(6);
    const QByteArray header("VKEY1.00", 9);
    const auto openEditor = [&f] {
        KeyboardLayout layout(f.config, { f.app, false, {} });
        EXPECT_TRUE(layout.open().ok());
        return readAll(f.sibling(".V57V2"));
    };
    writeAll(f.sibling(".V57"), header + QByteArray(41984, '\x05'));
    const QByteArray first = openEditor();
    writeAll(f.sibling(".V57"), header + QByteArray(41984, '\x09'));
    const QByteArray second = openEditor();
    ASSERT_EQ(second.size(), first.size());
    EXPECT_NE(second, first);
}
