/*
 * Tests SettingsRecord, a fixed-size binary record whose typed accessors read and write fixed byte
 * offsets, stored on disk as FileHeader followed by the record. load and save with an empty path
 * use the program's ".SET" file. With an application path, load uses the ".VST" beside the
 * application once that file exists, and save does so once the application exists. Loading
 * corrects some out-of-range fields and keeps reserved bytes. On a bad or missing file it takes
 * the defaults and writes them back at once; failures return as Status values for the caller to
 * show.
 */
#include "base/SettingsRecord.h"
#include "base/Errors.h"

#include "ScriptedPrompter.h"
#include "TestFiles.h"
#include "TestHome.h"
#include "base/ProgramPaths.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

using namespace tillwise::base;

namespace {

// The program's own settings file, which load and save use when given an empty path.
QString programSet()
{
    return ProgramPaths::withExtension(QStringLiteral(".SET"));
}

} // namespace

TEST(SettingsRecord, FieldsSitAtTheirOffsets)
{
    struct Case {
        const char* name;
        std::function<void(SettingsRecord&)> set;
        int offset;
        QByteArray bytes;
    };
    // Numbers are stored little-endian, e.g. 0x0102 as bytes 02 01 at offset 2. Texts end with a
    // NUL, and address bytes keep the given order.
    const Case cases[] = {
        { "baud", [](SettingsRecord& r) { r.setBaudIndex(3); }, 0, QByteArray("\x03\x00", 2) },
        { "port", [](SettingsRecord& r) { r.setComPortIndex(0x0102); }, 2,
            QByteArray("\x02\x01", 2) },
        { "flags", [](SettingsRecord& r) { r.setFlag(SettingsRecord::ThaiFont, true); }, 4,
            QByteArray("\x00\x01", 2) },
        { "register", [](SettingsRecord& r) { r.setRegisterNumber(24); }, 6,
            QByteArray("\x18\x00", 2) },
        { "modem", [](SettingsRecord& r) { r.setModemInit("ATZ"); }, 17, QByteArray("ATZ\0", 4) },
        { "host", [](SettingsRecord& r) { r.setWanHostName("shop.example"); }, 57,
            QByteArray("shop.example\0", 13) },
        { "phone", [](SettingsRecord& r) { r.setPhoneNumber("0123"); }, 97,
            QByteArray("0123\0", 5) },
        { "report format", [](SettingsRecord& r) { r.setReportFormat(2); }, 117,
            QByteArray("\x02") },
        { "csv",
            [](SettingsRecord& r) {
                r.setCsvMode(1);
                r.setCsvFieldSeparator(',');
                r.setCsvTextDelimiter('\'');
            },
            118, QByteArray("\x01,'") },
        { "selection", [](SettingsRecord& r) { r.setRegisterSelected(64, true); }, 184,
            QByteArray("\x01") },
        { "ip",
            [](SettingsRecord& r) {
                r.setIpBase({ 192, 168, 1, 20 });
            },
            185, QByteArray("\xC0\xA8\x01\x14") },
        { "wan",
            [](SettingsRecord& r) {
                r.setWanAddress({ 10, 0, 0, 7 });
            },
            189, QByteArray("\x0A\x00\x00\x07") },
        { "fiscal", [](SettingsRecord& r) { r.setFiscalModuleVersion(7); }, 193,
            QByteArray("\x07") },
    };
    for (const Case& c : cases) {
        SettingsRecord record;
        c.set(record);
        // Every setter keeps the size at RecordSize, and fromBytes of the bytes gives back an
        // equal record.
        EXPECT_EQ(record.bytes().size(), SettingsRecord::RecordSize) << c.name;
        EXPECT_EQ(record.bytes().mid(c.offset, c.bytes.size()), c.bytes) << c.name;
        EXPECT_EQ(SettingsRecord::fromBytes(record.bytes()), record) << c.name;
    }
}

TEST(SettingsRecord, TextFieldsKeepTheirTerminator)
{
    SettingsRecord record;
    // The phone field runs from 97 to 116. Thirty digits keep only 19, plus a NUL at 116, so the
    // text never loses its terminator.
    record.setPhoneNumber(QByteArray(30, '9'));
    EXPECT_EQ(record.phoneNumber(), QByteArray(19, '9'));
    EXPECT_EQ(record.bytes().at(97 + 19), '\0');
    EXPECT_EQ(record.bytes().at(117), '\0'); // the next field is untouched
}

TEST(SettingsRecord, DefaultsOfANewRecord)
{
    const SettingsRecord record;
    EXPECT_EQ(record.baudIndex(), 6);
    EXPECT_EQ(record.baudRate(), 57600);
    EXPECT_EQ(record.comPortIndex(), 0);
    EXPECT_EQ(record.linkFlags(), 0);
    EXPECT_EQ(record.registerNumber(), 1);
    // Only register 1 is selected in a new record.
    EXPECT_TRUE(record.registerSelected(1));
    EXPECT_FALSE(record.registerSelected(2));
    EXPECT_EQ(record.reportFormat(), 0);
    EXPECT_EQ(record.fiscalModuleVersion(), 0);
}

TEST(SettingsRecord, LoadCorrectsOutOfRangeValues)
{
    struct Case {
        const char* name;
        std::function<void(SettingsRecord&)> stored;
        std::function<int(const SettingsRecord&)> field;
        int expected;
    };
    // On load, baud 9, register 30, port 255 and format 3 fall back to 6, 1, 0 and 0, while the
    // edge values 7, 24, 254 and 2 are kept.
    const Case cases[] = {
        { "baud 9", [](SettingsRecord& r) { r.setBaudIndex(9); }, &SettingsRecord::baudIndex, 6 },
        { "baud 7 kept", [](SettingsRecord& r) { r.setBaudIndex(7); }, &SettingsRecord::baudIndex,
            7 },
        { "register 30", [](SettingsRecord& r) { r.setRegisterNumber(30); },
            &SettingsRecord::registerNumber, 1 },
        { "register 24 kept", [](SettingsRecord& r) { r.setRegisterNumber(24); },
            &SettingsRecord::registerNumber, 24 },
        { "port 255", [](SettingsRecord& r) { r.setComPortIndex(255); },
            &SettingsRecord::comPortIndex, 0 },
        { "port 254 kept", [](SettingsRecord& r) { r.setComPortIndex(254); },
            &SettingsRecord::comPortIndex, 254 },
        { "format 3", [](SettingsRecord& r) { r.setReportFormat(3); },
            &SettingsRecord::reportFormat, 0 },
        { "format 2 kept", [](SettingsRecord& r) { r.setReportFormat(2); },
            &SettingsRecord::reportFormat, 2 },
    };
    for (const Case& c : cases) {
        TestHome home;
        ScriptedPrompter prompter;
        SettingsRecord stored;
        // The host name shows that the rest of the record survives the correction.
        stored.setWanHostName("kept.example");
        c.stored(stored);
        const QByteArray file = SettingsRecord::FileHeader + stored.bytes();
        writeAll(programSet(), file);

        SettingsRecord loaded;
        EXPECT_TRUE(loaded.load(QString())) << c.name;
        EXPECT_EQ(c.field(loaded), c.expected) << c.name;
        EXPECT_EQ(loaded.wanHostName(), QByteArray("kept.example")) << c.name;
        EXPECT_EQ(readAll(programSet()), file)
            << c.name << ": loading does not rewrite a good file";
        EXPECT_TRUE(prompter.shown().isEmpty()) << c.name;
    }
}

TEST(SettingsRecord, ReservedBytesAreKeptAsRead)
{
    TestHome home;
    QByteArray bytes = SettingsRecord().bytes();
    // Bytes 8 to 16 lie between the register number at 6 and the modem text at 17; load keeps them
    // and save writes them back.
    bytes.replace(8, 9, QByteArray("RESERVED!"));
    writeAll(programSet(), SettingsRecord::FileHeader + bytes);
    SettingsRecord loaded;
    ASSERT_TRUE(loaded.load(QString()));
    EXPECT_EQ(loaded.reserved(), QByteArray("RESERVED!"));
    ASSERT_TRUE(loaded.save(QString()));
    // 9 + 8 is the header length plus the reserved area's offset in the record.
    EXPECT_EQ(readAll(programSet()).mid(9 + 8, 9), QByteArray("RESERVED!"));
}

TEST(SettingsRecord, BadFilesGiveDefaultsWrittenAtOnce)
{
    // A non-default record, so a load that kept it instead of the defaults would show.
    SettingsRecord odd;
    odd.setRegisterNumber(9);
    odd.setBaudIndex(2);
    const struct {
        const char* name;
        std::optional<QByteArray> content;
    } cases[] = {
        { "missing", std::nullopt },
        { "empty", QByteArray() },
        { "wrong header", QByteArray("VSET1.01\0", 9) + odd.bytes() },
        { "header without NUL", QByteArray("VSET1.00X", 9) + odd.bytes() },
        { "record cut short", SettingsRecord::FileHeader + odd.bytes().left(100) },
        { "header only, cut", QByteArray("VSET") },
    };
    const QByteArray expectedFile = SettingsRecord::FileHeader + SettingsRecord().bytes();
    for (const auto& c : cases) {
        TestHome home;
        ScriptedPrompter prompter;
        if (c.content)
            writeAll(programSet(), *c.content);
        SettingsRecord loaded = odd;
        // load still reports success after falling back to defaults, as long as writing them
        // works.
        EXPECT_TRUE(loaded.load(QString())) << c.name;
        EXPECT_EQ(loaded, SettingsRecord()) << c.name;
        EXPECT_EQ(readAll(programSet()), expectedFile) << c.name;
        EXPECT_EQ(expectedFile.size(), SettingsRecord::FileSize);
        EXPECT_TRUE(prompter.shown().isEmpty()) << c.name;
    }
}

TEST(SettingsRecord, ApplicationFileOrProgramFile)
{
    TestHome home;
    ScriptedPrompter prompter;
    const QString app = home.file(QStringLiteral("shop/SHOP.VAP"));
    const QString vst = home.file(QStringLiteral("shop/SHOP.VST"));
    ASSERT_TRUE(QDir().mkpath(home.file(QStringLiteral("shop"))));

    SettingsRecord program;
    program.setRegisterNumber(5);
    // Register 5 marks the program's file, to tell it apart from the .VST.
    ASSERT_TRUE(program.save(QString()));

    // No .VAP yet: everything goes through the program's file.
    EXPECT_EQ(SettingsRecord::savePath(app), programSet());
    SettingsRecord loaded;
    ASSERT_TRUE(loaded.load(app));
    EXPECT_EQ(loaded.registerNumber(), 5);

    // With the application on disk but no .VST yet, loading still reads the program's
    // file and saving creates the .VST beside the application.
    writeAll(app, "VAPP1.00");
    ASSERT_TRUE(loaded.load(app));
    EXPECT_EQ(loaded.registerNumber(), 5);
    EXPECT_FALSE(QFile::exists(vst));
    loaded.setRegisterNumber(12);
    ASSERT_TRUE(loaded.save(app));
    EXPECT_TRUE(QFile::exists(vst));
    EXPECT_EQ(readAll(vst).size(), SettingsRecord::FileSize);

    SettingsRecord again;
    ASSERT_TRUE(again.load(app));
    EXPECT_EQ(again.registerNumber(), 12);
    ASSERT_TRUE(again.load(QString()));
    EXPECT_EQ(again.registerNumber(), 5) << "the program's file is left alone";
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST(SettingsRecord, SaveFailureIsACreateErrorWithThePath)
{
    TestHome home;
    ScriptedPrompter prompter;
    // A folder where the file should be: it cannot be created, not even by root.
    ASSERT_TRUE(QDir().mkpath(programSet()));
    SettingsRecord record;
    record.setRegisterNumber(3);
    // The folder makes load's default-writing step fail, yet the defaults still replace register 3
    // in memory.
    const tillwise::Status loaded = record.load(QString());
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(record, SettingsRecord()) << "the defaults stay in memory";
    EXPECT_EQ(loaded.error().kind, tillwise::ErrorKind::FileCreate);
    EXPECT_EQ(loaded.error().path, programSet());
    EXPECT_TRUE(prompter.shown().isEmpty()); // the caller shows it
    tillwise::base::showError(prompter, loaded.error());
    EXPECT_EQ(prompter.lastCaption(), QStringLiteral("File Create Error"));
    // A FileCreate error shows the bare path under its caption.
    EXPECT_EQ(prompter.lastText(), programSet());
}
