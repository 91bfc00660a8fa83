// Module writes through the register, touch-terminal updates and the network address,
// against the simulated loader in the same process.
#include "FirmwareCrc32.h"
#include "FlashProgress.h"
#include "FwUpdater.h"
#include "LoaderTransport.h"
#include "ProgramImage.h"

#include "ScriptedPrompter.h"
#include "TestHome.h"

#include <QFile>

#include <gtest/gtest.h>

using fwload::FlashProgress;
using fwload::FwUpdater;
using fwload::ProgramImage;

namespace {
// Builds a CRC-32 module image with pattern bytes from offset 2048 up to `size` and the type
// stored as moduleType + 1, seals blocks and header, and returns the bytes up to the image's
// fileSize().
QByteArray moduleImage(int moduleType, qsizetype size)
{
    ProgramImage image;
    for (qsizetype i = 2048; i < size; ++i)
        image.setByte(i, static_cast<unsigned char>((i * 5) & 0xFF));
    image.setByte(ProgramImage::TypeOffset, static_cast<unsigned char>(moduleType + 1));
    image.sealBlocks(ProgramImage::Form::Crc32);
    image.sealHeader(ProgramImage::Form::Crc32);
    return image.range(0, image.fileSize());
}

// Every connection the updater opens gets a fresh LoaderTransport over the same LoaderDevice, so
// flash contents, attached modules and key presses persist across actions and can be inspected
// afterwards.
struct Bench {
    TestHome home;
    ScriptedPrompter prompter;
    LoaderDevice device;
    // Members initialise in declaration order, so the updater, which takes the prompter by
    // reference, must stay declared after it.
    FwUpdater updater { FlashProgress::none(), prompter, nullptr };

    Bench(int type, int model)
        : device(options(type))
    {
        updater.setModel(model);
        updater.setTransportFactory([this](const FwUpdater::Connection&) {
            return std::make_unique<LoaderTransport>(device);
        });
    }
    // Codes below 96 are used as given with the loader running; codes from 96 on give a device
    // that starts in its program and reports type - 1, e.g. 99 gives typeCode 98 with
    // startsInProgram true.
    static LoaderDevice::Options options(int type)
    {
        LoaderDevice::Options o;
        o.typeCode = type;
        o.startsInProgram = type >= 96;
        if (type >= 96)
            o.typeCode = type - 1;
        return o;
    }
    // The parameter `device` shadows the member, hence this->device; the returned pointer is the
    // attached module, through which a test reads the flash the updater wrote via the register.
    LoaderDevice* attach(int device, int type, bool program = false)
    {
        LoaderDevice::Options o;
        o.typeCode = type;
        o.startsInProgram = program;
        this->device.attach(device, std::make_unique<LoaderDevice>(o));
        return this->device.module(device);
    }
    // The file is written into the test home and set as the updater's unattended file, which the
    // next action reads.
    void useFile(const QByteArray& content, const QString& name)
    {
        QFile file(home.file(name));
        file.open(QIODevice::WriteOnly);
        file.write(content);
        file.close();
        updater.setUnattendedFile(home.file(name));
    }
};
} // namespace

TEST(FlashModules, InterfaceModuleIsWrittenThroughTheRegister)
{
    // Module 40 has type 64, matching the image built below, so the write is accepted.
    Bench bench(38, 2);
    LoaderDevice* module = bench.attach(40, 64);
    const QByteArray image = moduleImage(64, 0x12345);
    bench.useFile(image, QStringLiteral("IFMOD.BIN"));
    ASSERT_TRUE(bench.updater.writeIfModule()) << bench.prompter.lastText().toStdString();
    const QByteArray written = module->area(17)->read(0, uint32_t(image.size())).value();
    // Only bytes from 2048 on are compared raw; the header is checked through isValidFor on the
    // next line instead.
    EXPECT_EQ(written.mid(2048), image.mid(2048));
    EXPECT_TRUE(ProgramImage::fromFile(written)->isValidFor(64, ProgramImage::Form::Crc32));
    // The register's own flash is untouched.
    EXPECT_EQ(bench.device.area(17)->read(0, 16).value(), QByteArray(16, char(0xFF)));
}

TEST(FlashModules, InterfaceModuleRefusals)
{
    {
        // No module is attached, so the write is refused with the "not found" text.
        Bench bench(38, 2);
        bench.useFile(moduleImage(64, 0x1000), QStringLiteral("IFMOD.BIN"));
        EXPECT_FALSE(bench.updater.writeIfModule());
        EXPECT_EQ(bench.prompter.lastText(), QStringLiteral("No IF-Modul found"));
    }
    {
        // The image carries type 54 while the attached module has type 64, so the file is refused
        // as not a correct program.
        Bench bench(44, 3);
        bench.attach(40, 64);
        bench.useFile(moduleImage(54, 0x1000), QStringLiteral("IFMOD.BIN"));
        EXPECT_FALSE(bench.updater.writeIfModule());
        EXPECT_EQ(
            bench.prompter.lastText(), QStringLiteral("This file is not a correct program !"));
    }
    {
        Bench bench(38, 2);
        bench.attach(40, 64);
        // A 0x30001-byte all-0xFF file is refused on its size alone.
        bench.useFile(QByteArray(0x30001, char(0xFF)), QStringLiteral("IFMOD.BIN"));
        EXPECT_FALSE(bench.updater.writeIfModule());
        EXPECT_EQ(bench.prompter.lastText(), QStringLiteral("File to BIG !"));
    }
}

TEST(FlashModules, PrinterModuleIsStartedInItsLoaderWrittenAndStarted)
{
    Bench bench(42, 2);
    // The module runs its program ('D' + 1) until it is told to start its loader.
    LoaderDevice* module = bench.attach(2, 'D', true);
    const QByteArray image = moduleImage('D', 0x3000);
    bench.useFile(image, QStringLiteral("PRN.BIN"));
    ASSERT_TRUE(bench.updater.writePrinterModule()) << bench.prompter.lastText().toStdString();
    EXPECT_EQ(module->area(17)->read(2048, uint32_t(image.size() - 2048)).value(), image.mid(2048));
    // After the write the updater must have started the module's program again.
    EXPECT_TRUE(module->programRunning());
}

TEST(FlashModules, TouchTerminalUpdateUploadsThePackage)
{
    Bench bench(99, 6);
    bench.updater.setLumoWaits(0, 0, 5000);
    // A 70000-byte package with a repeating pattern makes a truncated, shifted or appended upload
    // fail the comparison.
    QByteArray package(70000, '\0');
    for (int i = 0; i < package.size(); ++i)
        package[i] = char((i * 17) & 0xFF);
    bench.useFile(package, QStringLiteral("lumo-4.2.VTU"));
    ASSERT_TRUE(bench.updater.updateLumo()) << bench.prompter.lastText().toStdString();
    EXPECT_EQ(bench.device.files().value("/home/root/download/lumo-4.2.VTU"), package);
    const QList<int> keys = bench.device.keysPressed();
    // Only the first key, the four after it and the last one are checked; other keys in between
    // are allowed.
    ASSERT_GE(keys.size(), 6);
    EXPECT_EQ(keys.first(), 496);
    EXPECT_EQ(keys.mid(1, 4), (QList<int> { 261, 643, 527, 517 }));
    EXPECT_EQ(keys.last(), 496);

    // A second upload replaces the file instead of appending to it.
    ASSERT_TRUE(bench.updater.updateLumo());
    EXPECT_EQ(bench.device.files().value("/home/root/download/lumo-4.2.VTU"), package);
}

TEST(FlashModules, NetworkAddressNeedsAModuleOnSomeModels)
{
    const FwUpdater::NetworkAddress address { { 192, 168, 1, 50 }, { 255, 255, 255, 0 },
        { 192, 168, 1, 1 } };
    {
        // Type 38 on model 2 needs a LAN module, and none is attached here.
        Bench bench(38, 2);
        EXPECT_FALSE(bench.updater.setIpAddress(address));
        EXPECT_EQ(bench.prompter.lastText(), QStringLiteral("No LAN-modul found !"));
    }
    {
        // Type 25 on model 0 refuses the address outright.
        Bench bench(25, 0);
        EXPECT_FALSE(bench.updater.setIpAddress(address));
        EXPECT_EQ(bench.prompter.lastText(), QStringLiteral("Not supported !"));
    }
    // Type 36 on model 4 takes the address without a module; the device stores exactly twelve
    // bytes.
    Bench bench(36, 4);
    ASSERT_TRUE(bench.updater.setIpAddress(address));
    EXPECT_EQ(bench.device.networkAddress(),
        QByteArray("\xC0\xA8\x01\x32\xFF\xFF\xFF\x00\xC0\xA8\x01\x01", 12));
    EXPECT_EQ(bench.prompter.lastCaption(), QStringLiteral("Bootblock"));
    EXPECT_EQ(bench.prompter.lastText(), QStringLiteral("IP-address is set in Korva"));
    // Setting the address also switches the updater's own connection to the network with the new
    // address.
    EXPECT_TRUE(bench.updater.connection().network);
    EXPECT_EQ(bench.updater.connection().ip[3], 50);
}
