// The updater's settings file, command line, machine-number rules, model list and the
// type-code table.
#include "FlashMemoryMap.h"
#include "FwloadCommandLine.h"
#include "FwloadSettings.h"
#include "MachineNumber.h"
#include "ModelList.h"

#include "base/Errors.h"

#include "ScriptedPrompter.h"
#include "TestHome.h"

#include <QFile>

#include <gtest/gtest.h>

using fwload::FlashMemoryMap;
using fwload::FwloadCommandLine;
using fwload::FwloadSettings;
using fwload::MachineNumber;
using fwload::ModelList;

// Loading a missing file gives the defaults and an 82-byte image. Each case then stores a value at
// an offset and reads it back through fromBytes. This shows the range each offset keeps: offset 0
// returns 15 but turns 16 into 0, and offset 2 returns 8 but turns 9 into 3.
TEST(FwloadSettings, DefaultsWithoutFileAndRangesWhenRead)
{
    TestHome home;
    // A path that does not exist gives a default-filled object rather than an error.
    const FwloadSettings defaults = FwloadSettings::load(home.file("missing.set"));
    EXPECT_EQ(defaults.baudIndex(), 7);
    EXPECT_EQ(defaults.value(32), 6);
    EXPECT_EQ(defaults.value(48), 67);
    EXPECT_EQ(defaults.value(50), 0);
    EXPECT_EQ(defaults.value(80), 7);
    // The serialized image is 82 bytes, the same size the save test expects on disk.
    EXPECT_EQ(defaults.toBytes().size(), 82);

    // A case holds the offset, the value handed to setValue, and the value expected after the
    // round trip through the byte image.
    struct Case {
        int offset;
        uint16_t stored;
        uint16_t read;
    };
    // Some out-of-range values read back as the offset's default, such as offset 48 (91 becomes
    // 67) and offset 80 (8 becomes 3). Others read back as another value, such as offset 50 (17
    // becomes 1). Offsets 36, 42 and 62 return four-digit values unchanged.
    const Case cases[] = {
        { 0, 15, 15 },
        { 0, 16, 0 },
        { 2, 8, 8 },
        { 2, 9, 3 },
        { 4, 2, 1 },
        { 8, 2, 0 },
        { 12, 1, 0 },
        { 16, 255, 255 },
        { 22, 256, 0 },
        { 36, 4000, 4000 },
        { 48, 91, 67 },
        { 50, 17, 1 },
        { 54, 8, 3 },
        { 62, 999, 999 },
        { 80, 8, 3 },
        { 42, 1234, 1234 },
    };
    // A fresh object for each case keeps every other offset at its default, so only the one offset
    // under test differs.
    for (const Case& c : cases) {
        FwloadSettings settings;
        settings.setValue(c.offset, c.stored);
        // The expectation covers writing and reading together, because the value is checked only
        // after toBytes and fromBytes.
        EXPECT_EQ(FwloadSettings::fromBytes(settings.toBytes()).value(c.offset), c.read)
            << "offset " << c.offset;
    }
}

// A saved file is 82 bytes, and load returns the model and address part stored in it. Saving into
// a folder that does not exist fails, and showIfFailed then reports the caption "File Create
// Error" with the path as its text.
TEST(FwloadSettings, SavesAndReportsFilesThatCannotBeCreated)
{
    TestHome home;
    FwloadSettings settings;
    settings.setValue(FwloadSettings::Model, 3);
    // Ip1 + 6 comes back as ip(3), which fits four address parts spaced two bytes apart from Ip1
    // (3 × 2 = 6).
    settings.setValue(FwloadSettings::Ip1 + 6, 42);
    ASSERT_TRUE(settings.save(home.file("fwload32.set")).ok());
    EXPECT_EQ(QFile(home.file("fwload32.set")).size(), 82);
    const FwloadSettings back = FwloadSettings::load(home.file("fwload32.set"));
    EXPECT_EQ(back.model(), 3);
    EXPECT_EQ(back.ip(3), 42);

    ScriptedPrompter prompter;
    const QString path = home.file("no/such/folder/fwload32.set");
    // showIfFailed returns false for the failed save after handing the error to the prompter.
    EXPECT_FALSE(tillwise::base::showIfFailed(prompter, settings.save(path)));
    EXPECT_EQ(prompter.lastCaption(), QStringLiteral("File Create Error"));
    EXPECT_EQ(prompter.lastText(), path);
}

// Each line is parsed from space-separated words. In order these are the action letters, the file,
// the model name and the interface, which is either a COM word or LAN followed by four address
// numbers.
TEST(FwloadCommandLine, InterfaceModelLettersAndKeywords)
{
    using A = FwloadCommandLine::Action;
    // Empty parts are dropped, so an empty string becomes an empty list, which is checked below as
    // interactive.
    const auto parse = [](const char* text) {
        return FwloadCommandLine::parse(
            QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts));
    };
    {
        // Letters in either case are accepted. The actions follow the letter order p, f, C, and
        // "Korva60" maps to model 2.
        const FwloadCommandLine line = parse("pfC fw.bin Korva60 CAM1");
        EXPECT_TRUE(line.unattended());
        EXPECT_FALSE(line.endAtStart());
        EXPECT_FALSE(line.network());
        EXPECT_EQ(line.comPort(), 1);
        EXPECT_EQ(line.model(), 2);
        // The expected list is ordered, so the action order is part of the result.
        EXPECT_EQ(line.actions(), (QList<A> { A::Program, A::Font, A::Config }));
        EXPECT_TRUE(line.startProgram());
    }
    {
        // A LAN interface takes the next four words as ip(0) to ip(3), and "Lumo11" maps to model
        // 8.
        const FwloadCommandLine line = parse("lui pkg.vtu Lumo11 LAN 10 0 0 7");
        EXPECT_TRUE(line.network());
        EXPECT_EQ(line.ip(0), 10);
        EXPECT_EQ(line.ip(3), 7);
        EXPECT_EQ(line.model(), 8);
        EXPECT_EQ(line.actions(), (QList<A> { A::Logo, A::UpdateLumo, A::IfModule }));
        // startProgram is true for "pfC" and false for "lui".
        EXPECT_FALSE(line.startProgram());
    }
    // A case holds whether the line ends at start, the expected COM port (checked only when it
    // does not end) and the expected model code.
    struct Case {
        const char* line;
        bool ends;
        int port;
        int model;
    };
    // "CAM1" (above) and "xOx3" are accepted but "XYZ1" is not, so the interface word need not
    // spell COM exactly. COM0, a bare COM and a LAN address part of 256 all end the run. VPrintFM
    // and lowercase "korva60" give model 0 without ending, while Korva9000 gives 4.
    const Case cases[] = {
        { "P f.bin Korva30 XYZ1", true, 1, 0 },
        { "P f.bin Korva30 COM9", false, 9, 0 },
        { "P f.bin Korva30 xOx3", false, 3, 0 },
        { "P f.bin Korva30 COM0", true, 1, 0 },
        { "P f.bin Korva30 COM", true, 1, 0 },
        { "P f.bin VPrintFM COM2", false, 2, 0 },
        { "P f.bin korva60 COM2", false, 2, 0 },
        { "P f.bin Korva9000 COM2", false, 2, 4 },
        { "P f.bin Korva9000 LAN 1 2 3 256", true, 1, 4 },
    };
    for (const Case& c : cases) {
        const FwloadCommandLine line = parse(c.line);
        EXPECT_EQ(line.endAtStart(), c.ends) << c.line;
        // The port is only compared when the line is usable.
        if (!c.ends) {
            EXPECT_EQ(line.comPort(), c.port) << c.line;
        }
        EXPECT_EQ(line.model(), c.model) << c.line;
    }
    // Besides bad interfaces, a trailing "Exit" also sets endAtStart, and it does so without
    // marking the interface as bad. A lone "P" with no further words is not unattended.
    EXPECT_TRUE(parse("").interactive());
    EXPECT_TRUE(parse("BEEP").beep());
    EXPECT_TRUE(parse("P f.bin Korva30 COM1 Exit").endAtStart());
    EXPECT_FALSE(parse("P f.bin Korva30 COM1 Exit").badInterface());
    EXPECT_FALSE(parse("P").unattended());
}

// isValid accepts eight-character numbers, letters included, but refuses 00000999 and 00000123
// while 00001000 passes. It also refuses a '-', seven characters, and 0xFF bytes.
TEST(MachineNumber, ValidityAndTypedNumbers)
{
    struct Case {
        QByteArray number;
        bool valid;
    };
    const Case cases[] = {
        { "00001000", true },
        { "00000999", false },
        { "00000123", false },
        { "0000A000", true },
        { "ABCDEFGH", true },
        { "1234-678", false },
        { "1234567", false },
        { QByteArray(8, char(0xFF)), false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(MachineNumber::isValid(c.number), c.valid) << c.number.toStdString();
    // fromTyped drops the '-' and pads on the left with '0' to eight characters ("12-3x" becomes
    // "0000123x"). A nine-character entry keeps its last eight.
    EXPECT_EQ(MachineNumber::fromTyped(QStringLiteral("12-3x")), QByteArray("0000123x"));
    EXPECT_EQ(MachineNumber::fromTyped(QStringLiteral("123456789")), QByteArray("23456789"));
}

// forType maps a type code, plus a flash code for some types, to whether the loader runs, a model
// code, a program size, and area offsets, with NoArea where an area is absent. Type 38 gives
// 0x100000 with flash 0x91, while the identity check below gives 0x200000 for 38 with 0x93. Types
// 26 and 47 keep the model unchanged.
TEST(FlashMemoryMap, TypeCodesSelectModelLoaderAndAreas)
{
    struct Case {
        int type;
        int flash;
        bool loader;
        int model;
        int64_t program, logo, partner, font, config;
        int area;
        int64_t modules;
    };
    const int64_t N = FlashMemoryMap::NoArea;
    const Case cases[] = {
        { 21, 0, true, 5, 0x80000, 0x8000, 0x0, 0x10000, 0x18000, 19, N },
        { 25, 0, true, 0, 0x100000, 0xE8000, 0xE0000, 0xF0000, 0xF8000, 17, N },
        { 38, 0x91, true, 2, 0x100000, 0xE8000, 0xE0000, 0xF0000, 0xF8000, 17, 0x30000 },
        { 42, 0x93, true, 2, 0x200000, 0x1E8000, 0x1E0000, 0x1F0000, 0x1F8000, 17, 0x30000 },
        { 40, 0x93, true, 1, 0x100000, 0xE8000, 0xE0000, 0xF0000, 0xF8000, 17, N },
        { 46, 0, true, 3, 0x200000, 0x1E8000, 0x1E0000, 0x1F0000, 0x1F8000, 17, 0x30000 },
        { 65, 0, false, 10, N, N, N, N, N, 17, 0x30000 },
        { 70, 0, true, 11, 0x30000, 0x20000, N, 0x28000, N, 17, N },
        { 99, 0, false, 6, 0x800000, N, N, N, N, 17, N },
        { 26, 0, false, FlashMemoryMap::UnchangedModel, N, N, N, N, N, 17, N },
        { 47, 0, false, FlashMemoryMap::UnchangedModel, N, N, N, N, N, 17, N },
    };
    for (const Case& c : cases) {
        const std::optional<FlashMemoryMap> map = FlashMemoryMap::forType(c.type, c.flash);
        ASSERT_TRUE(map.has_value()) << c.type;
        EXPECT_EQ(map->runsLoader, c.loader) << c.type;
        EXPECT_EQ(map->model, c.model) << c.type;
        EXPECT_EQ(map->programSize, c.program) << c.type;
        EXPECT_EQ(map->logo, c.logo) << c.type;
        EXPECT_EQ(map->partner, c.partner) << c.type;
        EXPECT_EQ(map->font, c.font) << c.type;
        EXPECT_EQ(map->config, c.config) << c.type;
        EXPECT_EQ(map->areaByte, c.area) << c.type;
        EXPECT_EQ(map->interfaceSize, c.modules) << c.type;
    }
    // Codes with no table entry give an empty optional. These calls pass no flash code, so that
    // argument has a default.
    for (int unknown : { 0, 20, 27, 48, 66, 100, 255 })
        EXPECT_FALSE(FlashMemoryMap::forType(unknown).has_value()) << unknown;
    // In a 32-byte identity block, byte 1 holds the type code and byte 14 the flash code. Here
    // that is type 38 with flash 0x93.
    QByteArray identity(32, '\0');
    identity[1] = 38;
    identity[14] = char(0x93);
    EXPECT_EQ(FlashMemoryMap::fromIdentity(identity)->programSize, 0x200000);
}

// ModelList gives ten names, maps codes 3 and 10 to model names, and answers per code whether a
// network connection is allowed and whether replies are raw.
TEST(ModelList, NamesNetworkAndRawReplies)
{
    EXPECT_EQ(ModelList::names().size(), 10);
    EXPECT_EQ(ModelList::name(3), QStringLiteral("Korva7000"));
    EXPECT_EQ(ModelList::name(10), QStringLiteral("Korva30"));
    EXPECT_FALSE(ModelList::networkAllowed(1));
    EXPECT_TRUE(ModelList::networkAllowed(2));
    EXPECT_FALSE(ModelList::networkAllowed(10));
    EXPECT_TRUE(ModelList::rawReplies(11));
    EXPECT_FALSE(ModelList::rawReplies(9));
}
