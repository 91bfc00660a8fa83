// The device manager window: what the port tabs show, and what choosing a device and
// pressing OK writes into the open application.
#include "options/ui/DeviceManagerDialog.h"
#include "ScriptedPrompter.h"
#include "TestContext.h"
#include "TestHome.h"
#include "base/ApplicationPath.h"
#include "store/ApplicationConfig.h"
#include "store/ApplicationStore.h"
#include "store/UpdateFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace tillwise::base;
using namespace tillwise::options;
using namespace tillwise::store;

namespace {

// Finds a named descendant widget. When it is missing, this records a non-fatal failure naming it
// and returns null.
template <typename T> T* child(QWidget* parent, const char* name)
{
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Each test starts from the default record in the shared test store, with its path inside a
// temporary home. Anything OK writes therefore lands in that folder.
struct DeviceManagerDialogTest : ::testing::Test {
    TestHome home;
    ScriptedPrompter prompter;
    QString vap = home.file("SHOP.VAP");
    void SetUp() override
    {
        testStore().config() = ApplicationConfig::defaultRecord();
        testStore().setPath(vap);
    }
    ApplicationConfig& config() { return testStore().config(); }
    // A missing entry fails the test with the entry's text. The ASSERT only returns from this
    // helper, not from the test.
    void choose(QComboBox* box, const QString& text)
    {
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
    }
};

TEST_F(DeviceManagerDialogTest, ChoosingAKitchenPrinterAndOkWritesItsParameters)
{
    // Preset values that the checks below expect to show as the PC on COM 1 and the receipt
    // printer on COM 2. Parameters 10 and 9 must come through OK unchanged.
    config().setParameter(1, 1);
    config().setParameter(10, 2);
    config().setParameter(9, 3);
    DeviceManagerDialog dialog(testStore());
    // COM 1 carries the PC: its page is empty.
    dialog.showPort(1);
    EXPECT_FALSE(child<QCheckBox>(&dialog, "CheckActivate")->isVisibleTo(&dialog));
    // COM 2 shows the receipt printer.
    dialog.showPort(2);
    EXPECT_TRUE(child<QCheckBox>(&dialog, "CheckActivate")->isChecked());
    EXPECT_EQ(child<QComboBox>(&dialog, "ComboDeviceKind")->currentText(), "Printer");
    EXPECT_EQ(child<QComboBox>(&dialog, "ComboPrinterRole")->currentText(), "Receipt Printer");
    EXPECT_EQ(
        child<QComboBox>(&dialog, "ComboModel")->currentText(), "Epson TM-88II or compatible");

    // COM 4: tick, choose a kitchen printer number 3 of model 12.
    dialog.showPort(4);
    auto* activate = child<QCheckBox>(&dialog, "CheckActivate");
    EXPECT_FALSE(activate->isChecked());
    EXPECT_FALSE(child<QComboBox>(&dialog, "ComboDeviceKind")->isEnabled());
    activate->setChecked(true);
    EXPECT_TRUE(child<QComboBox>(&dialog, "ComboDeviceKind")->isEnabled());
    choose(child<QComboBox>(&dialog, "ComboDeviceKind"), "Printer");
    choose(child<QComboBox>(&dialog, "ComboPrinterRole"), "Kitchen Printer");
    choose(child<QComboBox>(&dialog, "ComboNumber"), "3");
    choose(child<QComboBox>(&dialog, "ComboModel"), "Varenta Thermal VPrint PRX-60");
    choose(child<QComboBox>(&dialog, "ComboBaudrate"), "115200");
    choose(child<QComboBox>(&dialog, "ComboWordsize"), "8 data, even parity, 2 stop");
    dialog.accept();

    // After OK, parameter 30 holds port 4, parameter 29 holds model 12 and parameter 5 is expected
    // as 37. Because the store has a path, the update file also gets entries.
    EXPECT_EQ(config().parameter(30), 4);
    EXPECT_EQ(config().parameter(29), 12);
    EXPECT_EQ(config().parameter(5), 37);
    EXPECT_EQ(config().parameter(10), 2);
    EXPECT_EQ(config().parameter(9), 3);
    UpdateFile updates(UpdateFile::pathFor(vap));
    updates.load();
    EXPECT_FALSE(updates.entries().isEmpty());
}

TEST_F(DeviceManagerDialogTest, NetworkNoteUsbAndCancel)
{
    // These presets show the network note and select USB, which disables the computer port combo.
    // The byte snapshot lets Cancel be compared byte for byte.
    config().setParameter(1, 16);
    config().setParameter(97, 12);
    config().setParameter(10, 3);
    const QByteArray before = config().toBytes();
    DeviceManagerDialog dialog(testStore());
    EXPECT_FALSE(child<QLabel>(&dialog, "NetworkNote")->isHidden());
    EXPECT_TRUE(child<QRadioButton>(&dialog, "RadioUsb")->isChecked());
    EXPECT_FALSE(child<QComboBox>(&dialog, "ComboComputerPort")->isEnabled());

    // Unticking COM 3 empties it; Cancel writes nothing.
    dialog.showPort(3);
    child<QCheckBox>(&dialog, "CheckActivate")->setChecked(false);
    // Unticking empties the slot in the dialog's working ports at once, before any OK.
    EXPECT_TRUE(dialog.ports().slot(3).empty());
    // Choosing "COM Port:" selects COM1.
    child<QRadioButton>(&dialog, "RadioCom")->setChecked(true);
    EXPECT_EQ(child<QComboBox>(&dialog, "ComboComputerPort")->currentText(), "COM1");
    EXPECT_EQ(dialog.ports().computerPort(), 1);
    dialog.reject();
    // Cancel leaves the record identical, even though the working port state was changed.
    EXPECT_EQ(config().toBytes(), before);
}

} // namespace
