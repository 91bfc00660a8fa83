// A keyboard laid out with the editing session travels to the simulated register and
// comes back: level codes, configuration key tables, key pictures and every key in the
// form the register keeps it are the same.
#include "CliProcess.h"
#include "E2eHelpers.h"

#include "TestHome.h"
#include "keyboard/KeyRecord.h"
#include "keyboard/KeyboardLayout.h"
#include "keyboard/KeyboardTypes.h"
#include "keyboard/RegisterKeyRecord.h"
#include "store/ApplicationStore.h"
#include "store/ContainerArchive.h"

#include <QFile>
#include <QImage>
#include <QMap>

#include <gtest/gtest.h>

using namespace tillwise;
using namespace tillwise::keyboard;
using namespace tillwise::store;

namespace {

QMap<QString, QByteArray> keyboardFiles(const QString& container)
{
    QMap<QString, QByteArray> files;
    ContainerArchive vcc;
    if (!vcc.open(container)) {
        ADD_FAILURE() << "cannot open " << qPrintable(container);
        return files;
    }
    const QString base = vcc.workingApplicationPath().chopped(4);
    for (const char* extension : { ".VAP", ".V23", ".V57V2", ".V65" }) {
        QFile file(base + QString::fromLatin1(extension));
        if (file.open(QIODevice::ReadOnly))
            files.insert(QString::fromLatin1(extension), file.readAll());
    }
    vcc.discard();
    return files;
}

// Every key of every level as the register keeps it.
QList<QByteArray> registerForms(const QByteArray& keyData, int type, int levels)
{
    QList<QByteArray> forms;
    const int keys = KeyboardTypes::keyboardTypeInfo(type).keysPerLevel;
    for (int level = 0; level < levels; ++level) {
        for (int index = 0; index < keys; ++index) {
            const auto position = KeyboardTypes::positionOfKey(type, index);
            if (!position)
                continue;
            const KeyRecord record = KeyRecord::fromBytes(
                keyData.mid(KeyDataFile::offsetOf(level, position->rowFromBottom, position->column),
                    KeyRecord::Size));
            forms
                << registerKeyRecordFromKeyRecord(record, type, index + 1, record.lines()).bytes();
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

    ApplicationStore& store = ApplicationStore::instance();
    ASSERT_TRUE(store.load(sent));
    {
        KeyboardLayout layout(store.config(), { ApplicationStore::currentPath(), false, {} });
        ASSERT_TRUE(layout.open());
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

    Sim sim = startSim({ QStringLiteral("--udp"), QStringLiteral("127.0.0.1:0") });
    ASSERT_FALSE(sim.endpoint.isEmpty());
    const auto installed = CliProcess::run({ "install", sent, "--lan", sim.endpoint }, home.path());
    ASSERT_EQ(installed.status, 0) << qPrintable(installed.err);
    const QString received = home.file("BACK.vcc");
    const auto back = CliProcess::run({ "receive", received, "--lan", sim.endpoint }, home.path());
    ASSERT_EQ(back.status, 0) << qPrintable(back.err);

    const auto a = keyboardFiles(sent);
    const auto b = keyboardFiles(received);
    EXPECT_EQ(a.value(".VAP").mid(9 + 1522, 256), b.value(".VAP").mid(9 + 1522, 256));
    EXPECT_EQ(a.value(".VAP").mid(9 + 3901, 1), b.value(".VAP").mid(9 + 3901, 1));
    EXPECT_EQ(a.value(".V23"), b.value(".V23"));
    ASSERT_FALSE(b.value(".V57V2").isEmpty());
    EXPECT_EQ(registerForms(a.value(".V57V2"), 7, 2), registerForms(b.value(".V57V2"), 7, 2));
    // The picture key's slot (key index 17 on level 1) is the same on both sides.
    const int slot = 4823 * 2;
    EXPECT_EQ(a.value(".V65").mid(17 * slot, slot), b.value(".V65").mid(17 * slot, slot));
    EXPECT_NE(a.value(".V65").mid(17 * slot, 4), QByteArray(4, '\0'));
    sim.terminate();
}
