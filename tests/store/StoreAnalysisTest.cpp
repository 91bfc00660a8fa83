/*
 * Checks the PLU list that StoreAnalysis extracts as CSV from a memory backup, and the address
 * maps it writes for a backup and for a program. backupBytes assembles a backup in memory from the
 * magic and the configuration record, which is in register order for family '1'. A text record and
 * 400 memory bytes follow, with a code index and two PLU records at bases set through the
 * configuration.
 */
#include "store/StoreAnalysis.h"

#include "store/MemoryBackupFile.h"

#include "ScriptedPrompter.h"
#include "TestFiles.h"
#include "TestHome.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace tillwise::store;

namespace {
// A backup with two PLUs: code index at 100, PLU records (20 bytes, 16 in memory with a
// 2-byte code) at 200.
QByteArray backupBytes(char family, int codeSize, int departments)
{
    ApplicationConfig config = ApplicationConfig::defaultRecord();
    config.setModelCode(family, 'P', 'P');
    config.setRecords(4, 2);
    config.setRecords(3, departments);
    config.setSizing(4, SizingField::CodeSize, codeSize);
    config.setSizing(4, SizingField::CaptionSize, 5);
    config.setSizing(4, SizingField::RecordSize, 18 + codeSize);
    config.setMemoryUsed(1000);
    config.setFileBase(61, 100);
    config.setFileBase(3, 200);
    QByteArray memory(400, '\0');
    const bool big = family == '1';
    const auto put16 = [&](int at, int value) {
        // put16 follows the family's byte order: high byte first for '1', low byte first
        // otherwise.
        memory[at] = char(big ? value >> 8 : value & 0xFF);
        memory[at + 1] = char(big ? value & 0xFF : value >> 8);
    };
    // Only with 2-byte codes is a code index written; its entries pair a 16-bit record number with
    // raw code bytes, e.g. record 1 with 0x34 0x12, which the list prints as 1234.
    if (codeSize == 2) {
        put16(108, 1);
        memory[110] = 0x34;
        memory[111] = 0x12;
        put16(112, 0);
        memory[114] = char(0xCD);
        memory[115] = char(0xAB);
    }
    // The two PLU records sit 16 bytes apart at 200 and 216, each starting with a 5-byte caption.
    memory.replace(200, 5, "APPLE");
    memory.replace(216, 4, "PEAR");
    // From 256 departments on, the department is stored in 16 bits, so 300 needs both bytes.
    if (departments >= 256) {
        put16(205, 300);
        put16(221, 9);
    } else {
        memory[205] = 7;
        memory[221] = 9;
    }
    const QByteArray record = big ? config.toRegisterOrder() : config.toBytes();
    return MemoryBackupFile::magic() + record + QByteArray(10388, 't') + memory;
}
} // namespace

TEST(StoreAnalysis, PluListOfABackup)
{
    struct Case {
        const char* name;
        char family;
        int codeSize;
        int departments;
        QByteArray csv;
    };
    // Both code cases list PEAR (record 1) before APPLE (record 0). Without codes the lines differ
    // in shape and take PLU numbers 1 and 2 in record order.
    const Case cases[] = {
        { "codes", 'A', 2, 3, "       1;1234;PEAR;9\r\n       0;ABCD;APPLE;7\r\n" },
        { "no codes", 'A', 0, 3, "       1\r\n;APPLE;7\r\n       2\r\n;PEAR;9\r\n" },
        { "family 1, wide departments", '1', 2, 300,
            "       1;1234;PEAR;9\r\n       0;ABCD;APPLE;300\r\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StoreAnalysis::pluList(MemoryBackupFile::fromBytes(
                      backupBytes(c.family, c.codeSize, c.departments))),
            c.csv);
    }
}

TEST(StoreAnalysis, MapTextsOfProgramAndBackup)
{
    TestHome home;
    ScriptedPrompter prompter;
    writeAll(home.file("mem.vbu"), backupBytes('A', 2, 3));
    // analyzeBackup writes a .TXT map and a .CSV list named after the backup, beside it.
    ASSERT_TRUE(StoreAnalysis::analyzeBackup(home.file("mem.vbu")));
    const QByteArray text = readAll(home.file("mem.TXT"));
    EXPECT_TRUE(text.startsWith("file: " + home.file("mem.vbu").toLocal8Bit()
        + "\r\nAM.Address[ 0] =     1000 (     3E8) offset =    16508 (    407C) ENDADDRESS\r\n"));
    EXPECT_TRUE(text.contains(
        "AM.Address[62] =      100 (      64) offset =    15608 (    3CF8) PLUINDEX\r\n"));
    // Numbers are printed in decimal and then hex in brackets, e.g. 1000 (3E8); the whole map
    // holds 65 line breaks.
    EXPECT_EQ(text.count("\r\n"), 65);
    EXPECT_EQ(readAll(home.file("mem.CSV")),
        QByteArray("       1;1234;PEAR;9\r\n       0;ABCD;APPLE;7\r\n"));

    ApplicationConfig config = ApplicationConfig::defaultRecord();
    config.setModelCode('2', 'X', 'X');
    config.setMemoryUsed(5);
    // Report area 1 is set to 4096 so the total-offsets section shows T_Address[1] = 4096 (1000).
    config.setReportArea(1, 4096);
    ASSERT_TRUE(StoreAnalysis::analyzeProgram(config, home.file("SHOP.VAP")));
    const QByteArray program = readAll(home.file("SHOP.TXT"));
    EXPECT_TRUE(program.contains(
        "Start AM =        9 (       9)\r\nStart TM =     5120 (    1400)\r\n"
        "Start RAM =    15508 (    3C94)\r\nAM.Address[ 0] =        5 (       5) ENDADDRESS\r\n"));
    EXPECT_TRUE(program.contains("\r\n\r\nTarn40 Total Offsets\r\nAM.T_Address[ 0]"));
    EXPECT_TRUE(program.contains("AM.T_Address[ 1] =     4096 (    1000) T_TOTSAL\r\n"));
    EXPECT_TRUE(program.endsWith("AM.T_Address[31] =        0 (       0) \r\n"));

    // A failure comes back to the caller, which shows it; nothing is written.
    writeAll(home.file("bad.vbu"), "VBU 2.00");
    // A wrong header fails as Format and a missing file as FileRead; both carry the path, and
    // neither writes a CSV.
    const struct {
        const char* file;
        tillwise::ErrorKind kind;
        const char* text;
    } failures[] = {
        { "bad.vbu", tillwise::ErrorKind::Format, "Invalid Backup File" },
        { "missing.vbu", tillwise::ErrorKind::FileRead, "File Read Error\n" },
    };
    for (const auto& f : failures) {
        const tillwise::Status status = StoreAnalysis::analyzeBackup(home.file(f.file));
        ASSERT_FALSE(status) << f.file;
        EXPECT_EQ(status.error().kind, f.kind) << f.file;
        EXPECT_TRUE(status.error().text.startsWith(QLatin1String(f.text))) << f.file;
        EXPECT_EQ(status.error().path, home.file(f.file)) << f.file;
        EXPECT_FALSE(QFile::exists(home.file(
            QString::fromLatin1(f.file).replace(QLatin1String(".vbu"), QLatin1String(".CSV")))))
            << f.file;
    }
    // Failures are returned to the caller rather than shown, so no prompt appears during the whole
    // test.
    EXPECT_TRUE(prompter.shown().isEmpty());
}
