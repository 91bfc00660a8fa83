// The updater's actions against the simulated loader in the same process: program
// writes verified by XV or by reading back, the sector-sharing rules of font, logo and
// configuration, module writes through forwarding, touch-terminal updates and the
// network address.
#include "FirmwareCrc32.h"
#include "FlashProgress.h"
#include "FwUpdater.h"
#include "LoaderTransport.h"
#include "ProgramImage.h"

#include "ScriptedPrompter.h"
#include "TestHome.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace tillwise;

using fwload::FirmwareCrc32;
using fwload::FlashProgress;
using fwload::FwUpdater;
using fwload::ProgramImage;

namespace {
// A sealed CRC-16 program image for a loader type: `blocks` 64 KB blocks of pattern
// data, the last one blank.
QByteArray programImage(int type, int blocks, ProgramImage::Form form = ProgramImage::Form::Crc16)
{
    // Pattern bytes fill 2048 up to the start of the last block, and one 0xFF goes at its final
    // byte; e.g. blocks = 3 fills 2048..0x1FFFF and writes 0xFF at 0x2FFFF, so the third block
    // holds no pattern. The i / 511 term shifts the pattern, so consecutive 256-byte runs differ.
    ProgramImage image;
    for (qsizetype i = 2048; i < (blocks - 1) * 0x10000; ++i)
        image.setByte(i, static_cast<unsigned char>((i * 13 + i / 511) & 0xFF));
    image.setByte(blocks * 0x10000 - 1, 0xFF);
    image.setByte(ProgramImage::TypeOffset, static_cast<unsigned char>(type + 1));
    image.sealBlocks(form);
    image.sealHeader(form);
    return image.range(0, image.fileSize());
}

// Stores the FirmwareCrc32 of all but the last four bytes in those four bytes, least significant
// first; e.g. the default 0x8000 bytes carry their CRC at 0x7FFC..0x7FFF.
QByteArray sealedArea(char fill, qsizetype size = 0x8000)
{
    QByteArray image(size, fill);
    const uint32_t crc = FirmwareCrc32::compute(image.constData(), size - 4);
    for (int i = 0; i < 4; ++i)
        image[size - 4 + i] = char((crc >> (8 * i)) & 0xFF);
    return image;
}

struct Bench {
    TestHome home;
    ScriptedPrompter prompter;
    LoaderDevice device;
    QList<QByteArray> log;
    // Declared after prompter and log, so both exist when the updater and its transport factory
    // use them.
    FwUpdater updater { FlashProgress::none(), prompter, nullptr };

    explicit Bench(LoaderDevice::Options options, int model = 0)
        : device(options)
    {
        updater.setModel(model);
        // Each transport appends every request it sends to `log`, which requests() and the tests
        // below inspect.
        updater.setTransportFactory([this](const FwUpdater::Connection&) {
            return std::make_unique<LoaderTransport>(device, &log);
        });
    }
    void useFile(const QByteArray& content, const QString& name = QStringLiteral("KV30PROG.BIN"))
    {
        const QString path = home.file(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(content);
        file.close();
        updater.setUnattendedFile(path);
    }
    // Matches the two command characters at offsets 2 and 3 of each logged request, e.g. "XV",
    // keeping log order.
    QList<QByteArray> requests(const QByteArray& command) const
    {
        QList<QByteArray> out;
        for (const QByteArray& r : log) {
            if (r.mid(2, 2) == command)
                out << r;
        }
        return out;
    }
    QByteArray flash(int area, uint32_t address, uint32_t length)
    {
        // A failed read yields an empty array, so the comparison fails instead of the test
        // crashing on value().
        return device.area(area)->read(address, length).value_or(QByteArray());
    }
};

// verify = false gives a loader after which the updater checks the write by reading it back
// instead of by XV.
LoaderDevice::Options loader(int type, bool verify = true)
{
    LoaderDevice::Options o;
    o.typeCode = type;
    o.verify = verify;
    return o;
}
} // namespace

TEST(FlashUpdate, ProgramIsWrittenPatchedAndVerifiedByXv)
{
    Bench bench(loader(25));
    const QByteArray file = programImage(25, 3);
    bench.useFile(file);
    ASSERT_TRUE(bench.updater.writeProgram()) << bench.prompter.lastText().toStdString();

    const QByteArray written = bench.flash(17, 0, uint32_t(file.size()));
    EXPECT_EQ(written.mid(2048), file.mid(2048));
    // The written header is patched: the file's base name at 1808 and an eight-digit number at
    // 1904, so only bytes from 2048 are compared with the file.
    EXPECT_EQ(written.mid(1808, 8), QByteArray("KV30PROG"));
    EXPECT_EQ(written.mid(1904, 8), QByteArray("10004711"));
    Result<ProgramImage> back = ProgramImage::fromFile(written);
    EXPECT_TRUE(back->isValidFor(25, ProgramImage::Form::Crc16));

    // One blank check per sector while writing, then XV over block 0 (from 2048) and
    // block 1 (length 0 in the table, 65536 bytes); the blank third block is skipped.
    EXPECT_EQ(bench.requests("XV").size(), 3 + 2);
    QList<QByteArray> verifies;
    bool sawWrite = false;
    // Walking the log backwards up to the last XW collects only the XV requests sent after writing
    // ended; prepend keeps them in send order.
    for (auto it = bench.log.crbegin(); it != bench.log.crend() && !sawWrite; ++it) {
        sawWrite = it->mid(2, 2) == "XW";
        if (it->mid(2, 2) == "XV")
            verifies.prepend(*it);
    }
    ASSERT_EQ(verifies.size(), 2);
    EXPECT_EQ(verifies[0].mid(4), QByteArray("\x11\x00\x08\x00\x00\x00\xF8\x00\x00", 9));
    EXPECT_EQ(verifies[1].mid(4), QByteArray("\x11\x00\x00\x01\x00\x00\x00\x01\x00", 9));
    EXPECT_EQ(bench.updater.machineNumberText(), QStringLiteral("00000000"));
    EXPECT_FALSE(bench.updater.machineNumberEditable());
    // A successful write shows nothing through the prompter.
    EXPECT_TRUE(bench.prompter.shown().isEmpty());
}

TEST(FlashUpdate, LoaderWithoutXvIsVerifiedByReadingBack)
{
    Bench bench(loader(25, false));
    const QByteArray file = programImage(25, 2);
    bench.useFile(file);
    ASSERT_TRUE(bench.updater.writeProgram());
    EXPECT_EQ(bench.flash(17, 2048, uint32_t(file.size() - 2048)), file.mid(2048));
    // Only the first blank check asks XV; the read-back covers the whole file.
    EXPECT_EQ(bench.requests("XV").size(), 1);
    // Two machine-number reads, then the whole file read back.
    EXPECT_EQ(bench.requests("XR").size(), 2 + file.size() / 512);
}

TEST(FlashUpdate, ProgramRefusals)
{
    struct Case {
        const char* name;
        int loaderType;
        int model;
        QByteArray file;
        QString caption;
        QString text;
    };
    QByteArray corrupt = programImage(25, 2);
    // Flipping one bit at 5000, inside block 0 past the header, breaks that block's seal.
    corrupt[5000] = char(corrupt[5000] ^ 0x01);
    const Case cases[] = {
        { "corrupted block", 25, 0, corrupt, "File Error",
            "This file is not a progamm for Korva30 !" },
        { "image for another type", 40, 1, programImage(25, 2), "File Error",
            "This file is not a progamm for Tarn40 !" },
        { "program larger than the area", 21, 5, QByteArray(0x80001, char(0xFF)), "File Error",
            "Program to BIG !" },
        { "program running", 26, 0, programImage(25, 2), "Status Message",
            "Start Korva30 in bootblock !" },
        { "unknown type", 48, 0, programImage(25, 2), "Error", "Unknown Type of Cash register !" },
    };
    for (const Case& c : cases) {
        Bench bench(loader(c.loaderType), c.model);
        bench.useFile(c.file);
        EXPECT_FALSE(bench.updater.writeProgram()) << c.name;
        EXPECT_EQ(bench.prompter.lastCaption(), c.caption) << c.name;
        EXPECT_EQ(bench.prompter.lastText(), c.text) << c.name;
        // No XW at all means each refusal happens before any flash write, including the blank
        // checks.
        EXPECT_TRUE(bench.requests("XW").isEmpty()) << c.name;
    }
}

TEST(FlashUpdate, SectorThatWillNotEraseEndsWithClearError)
{
    Bench bench(loader(25));
    // The sector at 0x10000, where block 1 starts, never erases, so writing stops there.
    bench.device.area(17)->setStuckSector(0x10000);
    bench.useFile(programImage(25, 3));
    EXPECT_FALSE(bench.updater.writeProgram());
    EXPECT_EQ(bench.prompter.lastCaption(), QStringLiteral("Status Message"));
    EXPECT_EQ(bench.prompter.lastText(), QStringLiteral("Clear Error !"));
    // In the second sector only the blank check's 32 bytes were written.
    for (const QByteArray& xw : bench.requests("XW")) {
        if (uchar(xw[7]) >= 1) {
            EXPECT_EQ(uchar(xw[9]), 32);
        }
    }
}

TEST(FlashUpdate, MissingMachineNumberStopsUnlessTyped)
{
    LoaderDevice::Options options = loader(25);
    // With a machine number on the device and none typed, the write stops and leaves that number
    // shown and editable.
    options.machineNumber = "00000123";
    {
        Bench bench(options);
        bench.useFile(programImage(25, 2));
        EXPECT_FALSE(bench.updater.writeProgram());
        EXPECT_EQ(bench.prompter.lastCaption(), QStringLiteral("No Mumber"));
        EXPECT_EQ(bench.prompter.lastText(), QStringLiteral("Please insert MaschineNumber !"));
        EXPECT_TRUE(bench.updater.machineNumberEditable());
        EXPECT_EQ(bench.updater.machineNumberText(), QStringLiteral("00000123"));
    }
    Bench bench(options);
    bench.useFile(programImage(25, 2));
    // The typed 4711 is written zero-padded to eight digits at header offset 1904.
    bench.updater.setTypedMachineNumber(QStringLiteral("4711"));
    ASSERT_TRUE(bench.updater.writeProgram());
    EXPECT_EQ(bench.flash(17, 1904, 8), QByteArray("00004711"));
}

TEST(FlashUpdate, AreaWritesKeepTheOtherHalfOfTheirSector)
{
    struct Case {
        const char* name;
        bool (FwUpdater::*action)();
        QByteArray file;
        uint32_t target;
        uint32_t kept;
    };
    // A configuration file is accepted only with 'V' at offsets 16 and 17; the refusal case
    // without them fails.
    QByteArray config(0x4000, 'c');
    config[16] = 'V';
    config[17] = 'V';
    // Target and kept addresses are the two 0x8000 halves of one 0x10000 sector, e.g. 0xF0000 and
    // 0xF8000.
    const Case cases[] = {
        { "font keeps configuration", &FwUpdater::writeFont, sealedArea('f'), 0xF0000, 0xF8000 },
        { "configuration keeps font", &FwUpdater::writeConfig, config, 0xF8000, 0xF0000 },
        { "logo keeps its partner", &FwUpdater::writeLogo, sealedArea('l', 0x2000), 0xE8000,
            0xE0000 },
    };
    for (const Case& c : cases) {
        Bench bench(loader(25));
        // The kept half gets pattern i * 31 and the target 0x55, so any erase of the kept half or
        // a short target write shows up in the comparisons below.
        QByteArray before(0x8000, '\0');
        for (int i = 0; i < before.size(); ++i)
            before[i] = char((i * 31) & 0xFF);
        bench.device.area(17)->preset(c.kept, before);
        bench.device.area(17)->preset(c.target, QByteArray(0x8000, '\x55'));
        bench.useFile(c.file, QStringLiteral("AREA.VRF"));
        // Calls the case's action through its member-function pointer on this bench's updater.
        ASSERT_TRUE((bench.updater.*c.action)())
            << c.name << ": " << bench.prompter.lastText().toStdString();
        EXPECT_EQ(bench.flash(17, c.kept, 0x8000), before) << c.name;
        EXPECT_EQ(bench.flash(17, c.target, uint32_t(c.file.size())), c.file) << c.name;
    }
}

TEST(FlashUpdate, AreaImageRefusals)
{
    struct Case {
        const char* name;
        int type;
        int model;
        bool (FwUpdater::*action)();
        QByteArray file;
        QString text;
    };
    // Each case is refused on the file's content, size, the loader type or the model, and must
    // send no XW.
    const Case cases[] = {
        { "font without mark", 25, 0, &FwUpdater::writeFont, QByteArray(0x8000, 'x'),
            "This file is not a font for Korva30 !" },
        { "logo too big", 25, 0, &FwUpdater::writeLogo, QByteArray(0x8001, 'x'), "Logo to BIG !" },
        { "logo without mark", 25, 0, &FwUpdater::writeLogo, QByteArray(0x100, 'x'),
            "This file is not a logo for Korva30 !" },
        { "config without VV", 25, 0, &FwUpdater::writeConfig, QByteArray(0x100, 'x'),
            "This file is not a CONFIG-file !" },
        { "config on model 10", 54, 0, &FwUpdater::writeConfig, QByteArray(0x100, 'x'),
            "No Config Area in Korva30 !" },
        { "font on the loader-only series", 70, 0, &FwUpdater::writeFont, sealedArea('f'),
            "Not supported in Korva30 !" },
    };
    for (const Case& c : cases) {
        Bench bench(loader(c.type), c.model);
        bench.useFile(c.file);
        EXPECT_FALSE((bench.updater.*c.action)()) << c.name;
        EXPECT_EQ(bench.prompter.lastText(), c.text) << c.name;
        EXPECT_TRUE(bench.requests("XW").isEmpty()) << c.name;
    }
}
