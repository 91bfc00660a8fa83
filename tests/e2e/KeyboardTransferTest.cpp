// A keyboard laid out with the editing session travels to the simulated register and
// comes back: level codes, configuration key tables, key pictures and every key in the
// form the register keeps it are the same.
#include "CliProcess.h"
#include "E2eHelpers.h"
#include "TestContext.h"

#include "TestHome.h"
#include "files/RecordContext.h"
#include "files/RegisterFile.h"
#include "keyboard/KeyCodes.h"
#include "keyboard/KeyRecord.h"
#include "keyboard/KeyboardLayout.h"
#include "keyboard/KeyboardLevels.h"
#include "keyboard/KeyboardTypes.h"
#include "keyboard/RegisterKeyRecord.h"
#include "store/ApplicationStore.h"
#include "store/ContainerArchive.h"

#include <QFile>
#include <QImage>
#include <QMap>

#include <gtest/gtest.h>

using namespace tillwise;
using namespace tillwise::files;
using namespace tillwise::keyboard;
using namespace tillwise::store;

namespace {

// Opens the container and reads four files next to its working application file, keyed by
// extension. A file that cannot be opened is left out, so value() later returns an empty array for
// it.
QMap<QString, QByteArray> keyboardFiles(const QString& container)
{
    QMap<QString, QByteArray> files;
    ContainerArchive vcc;
    if (!vcc.open(container)) {
        ADD_FAILURE() << "cannot open " << qPrintable(container);
        return files;
    }
    // chopped(4) drops the last four characters, a dot and a three-letter extension, leaving the
    // base name the extensions are added to.
    const QString base = vcc.workingApplicationPath().chopped(4);
    for (const char* extension : { ".VAP", ".V23", ".V57V2", ".V65" }) {
        QFile file(base + QString::fromLatin1(extension));
        if (file.open(QIODevice::ReadOnly))
            files.insert(QString::fromLatin1(extension), file.readAll());
    }
    vcc.discard();
    return files;
}

// Reads a little-endian 16-bit value; e.g. bytes 0x31 0x00 give 49. Both bytes must lie inside the
// array.
quint16 codeAt(const QByteArray& bytes, int at)
{
    return quint16(quint8(bytes.at(at)) | (quint8(bytes.at(at + 1)) << 8));
}

// Every key of every level in the form the register keeps it, with the text the sender
// gives it: its user text, or the fixed text of its code (level 1 from the configuration's
// key table, other levels from the level file).
QList<QByteArray> registerForms(const QMap<QString, QByteArray>& files, int type, int levels)
{
    // Key records are found in .V57V2 by level, row counted from the bottom, and column.
    const QByteArray keyData = files.value(".V57V2");
    QList<QByteArray> forms;
    const int keys = KeyboardTypes::keyboardTypeInfo(type).keysPerLevel;
    for (int level = 0; level < levels; ++level) {
        for (int index = 0; index < keys; ++index) {
            const auto position = KeyboardTypes::positionOfKey(type, index);
            // Indexes with no position in this keyboard type are skipped, so two sides of the same
            // type give lists of the same length.
            if (!position)
                continue;
            const KeyRecord record = KeyRecord::fromBytes(
                keyData.mid(KeyDataFile::offsetOf(level, position->rowFromBottom, position->column),
                    KeyRecord::Size));
            // Level-0 codes are 16-bit words from offset 9 + 1522 in .VAP; other levels use the
            // level file at 282 bytes per level, with codes from 26 within it. E.g. index 4 on
            // level 1 reads offset 282 + 26 + 8 = 316.
            const int code = level == 0 ? codeAt(files.value(".VAP"), 9 + 1522 + 2 * index)
                                        : codeAt(files.value(".V23"), level * 282 + 26 + 2 * index);
            const QList<QByteArray> lines = record.displayKind() == KeyRecord::UserText
                ? record.lines()
                : QList<QByteArray> { KeyCodes::defaultKeyText(code).toLatin1() };
            // index + 1 makes the key numbers start at 1.
            forms << registerKeyRecordFromKeyRecord(record, type, index + 1, lines).bytes();
        }
    }
    return forms;
}

} // namespace

TEST(KeyboardTransfer, AnEditedTouchKeyboardComesBackFromTheRegister)
{
    TestHome home;
    const QString sent = home.file("SHOP.vcc");
    const auto created = CliProcess::run({ "new", sent, "--model", "korva", "--keyboard", "7",
                                             "--records", "3=3", "--records", "23=2" },
        home.path());
    ASSERT_EQ(created.status, 0) << qPrintable(created.err);

    ApplicationStore& store = testStore();
    ASSERT_TRUE(store.load(sent));
    // The department file and the two keyboard levels the editor works on.
    RegisterFile departments;
    ASSERT_TRUE(departments.open(testStore().path(), 3, RegisterFile::Mode::Create,
        RecordContext::fromConfig(store.config())));
    departments.close();
    // The level file is written by hand with two default records, for levels 0 and 1, before the
    // layout opens it.
    QFile levels(KeyboardBackups::sibling(testStore().path(), ".V23"));
    ASSERT_TRUE(levels.open(QIODevice::WriteOnly));
    levels.write(KeyboardLevels::defaultRecord(23, 0, store.config())
        + KeyboardLevels::defaultRecord(23, 1, store.config()));
    levels.close();
    {
        // The layout lives in its own block, so it is destroyed before the store saves and closes
        // the application.
        KeyboardLayout layout(store.config(), { testStore().path(), false, {} });
        ASSERT_TRUE(layout.open());
        // Key (7, 4) gets code 49, user text and a background, and key (7, 5) gets code 5001 and a
        // 91 by 53 picture; the first key is then copied onto (7, 6) on level 1.
        ASSERT_TRUE(layout.setKeyCode(7, 4, 49));
        layout.setUserText(7, 4, { "ONE" });
        layout.setBackground(7, 4, 0x0000FF);
        ASSERT_TRUE(layout.setKeyCode(7, 5, 5001));
        QImage picture(91, 53, QImage::Format_RGB32);
        picture.fill(QColor(0, 0, 248));
        ASSERT_TRUE(layout.setPicture(7, 5, picture));
        layout.copy(7, 4);
        ASSERT_TRUE(layout.selectLevel(1));
        layout.paste(7, 6);
        ASSERT_TRUE(layout.save());
    }
    ASSERT_TRUE(store.save(false));
    ASSERT_TRUE(store.closeApplication());

    // Port 0 leaves the choice of port to the simulator; sim.endpoint is empty when it reported
    // none.
    Sim sim = startSim({ QStringLiteral("--udp"), QStringLiteral("127.0.0.1:0") });
    ASSERT_FALSE(sim.endpoint.isEmpty());
    const auto installed = CliProcess::run({ "install", sent, "--lan", sim.endpoint }, home.path());
    ASSERT_EQ(installed.status, 0) << qPrintable(installed.err);
    const QString received = home.file("BACK.vcc");
    const auto back = CliProcess::run({ "receive", received, "--lan", sim.endpoint }, home.path());
    ASSERT_EQ(back.status, 0) << qPrintable(back.err);

    const auto a = keyboardFiles(sent);
    const auto b = keyboardFiles(received);
    // The 256 bytes from 9 + 1522 hold the 128 two-byte level-0 codes that registerForms reads.
    EXPECT_EQ(a.value(".VAP").mid(9 + 1522, 256), b.value(".VAP").mid(9 + 1522, 256));
    EXPECT_EQ(a.value(".VAP").mid(9 + 3901, 1), b.value(".VAP").mid(9 + 3901, 1));
    EXPECT_EQ(a.value(".V23"), b.value(".V23"));
    ASSERT_FALSE(b.value(".V57V2").isEmpty());
    // Both sides are turned into the register's form before comparing, so only differences that
    // survive in that form fail.
    const QList<QByteArray> sentKeys = registerForms(a, 7, 2);
    const QList<QByteArray> receivedKeys = registerForms(b, 7, 2);
    ASSERT_EQ(sentKeys.size(), receivedKeys.size());
    for (int i = 0; i < sentKeys.size(); ++i)
        EXPECT_EQ(sentKeys.at(i).toHex(' '), receivedKeys.at(i).toHex(' ')) << "key " << i;
    // The picture key's slot (key index 17 on level 1) is the same on both sides.
    const int slot = 4823 * 2;
    // A slot is 4823 two-byte units, 9646 bytes, so slot 17 starts at byte 163982.
    EXPECT_EQ(a.value(".V65").mid(17 * slot, slot), b.value(".V65").mid(17 * slot, slot));
    // The slot must not begin with four zero bytes, so two empty slots cannot pass the comparison
    // above.
    EXPECT_NE(a.value(".V65").mid(17 * slot, 4), QByteArray(4, '\0'));
    sim.terminate();
}
