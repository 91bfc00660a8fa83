/*
 * Tests LineFile, a list of byte lines that loads from and saves to a file. It also splits a line
 * into semicolon-separated fields with optional double quotes. Loading accepts CR LF or LF line
 * ends, cuts long lines to 511 bytes and replaces any lines already held. Saving ends every line
 * with CR LF.
 */
#include "base/LineFile.h"

#include "TestFiles.h"
#include "TestHome.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace tillwise::base;

TEST(LineFile, SplitsFields)
{
    const struct {
        QByteArray line;
        QList<QByteArray> fields;
    } cases[] = {
        { "\"Total; net\";42", { "Total; net", "42" } },
        { "a;b;c", { "a", "b", "c" } },
        { "a;;b", { "a", "", "b" } },
        { ";a", { "", "a" } },
        { "a;b;", { "a", "b" } },
        { ";", { "" } },
        { "a;b;;", { "a", "b", "" } },
        { "\"x\";\"y\"", { "x", "y" } },
        { "ab\"c;d", { "abc", "d" } }, // a quote inside a field is dropped
        { "a;\"b\"c\";d", { "a", "bc", "d" } }, // only quote + ";" closes
        { "\"open;to the end", { "open;to the end" } }, // never closed
        { "\"\"", { "" } },
        { "a\rb", { "a", "b" } },
        { "\"a\rb\"\rc", { "a\rb", "c" } },
        { "", {} },
    };
    // A single trailing ";" adds no field, but ";;" at the end adds one empty field. Outside
    // quotes a CR separates fields like ";", while inside quotes it is kept.
    for (const auto& c : cases)
        EXPECT_EQ(LineFile::splitFields(c.line), c.fields) << c.line.toStdString();
}

TEST(LineFile, FieldOfALine)
{
    LineFile file;
    file.addLine("\"Sub total;incl\";Plain;");
    file.addLine(QByteArray());
    // An out-of-range field number, a line past the end or a negative line number each give an
    // empty array.
    EXPECT_EQ(file.field(0, 0), QByteArray("Sub total;incl"));
    EXPECT_EQ(file.field(1, 0), QByteArray("Plain"));
    EXPECT_EQ(file.field(2, 0), QByteArray());
    EXPECT_EQ(file.field(5, 0), QByteArray());
    EXPECT_EQ(file.field(0, 1), QByteArray());
    EXPECT_EQ(file.field(0, 7), QByteArray());
    EXPECT_EQ(file.line(-1), QByteArray());
}

TEST(LineFile, LoadsLines)
{
    const struct {
        const char* name;
        QByteArray content;
        QList<QByteArray> lines;
    } cases[] = {
        { "CR LF, ended", "1;one\r\n2;two\r\n", { "1;one", "2;two", "" } },
        { "LF, not ended", "1;one\n2;two", { "1;one", "2;two" } },
        { "mixed", "a\r\nb\nc", { "a", "b", "c" } },
        { "blank lines", "\n\n", { "", "", "" } },
        { "empty file", "", {} },
        { "long line cut", QByteArray(600, 'x') + "\nz", { QByteArray(511, 'x'), "z" } },
        { "8-bit texts stay bytes", "\xe4\xf6\xfc;\x80\n", { "\xe4\xf6\xfc;\x80", "" } },
    };
    for (const auto& c : cases) {
        TestHome home;
        const QString path = home.file(QStringLiteral("lines.csv"));
        writeAll(path, c.content);
        LineFile file(path);
        // This line must be gone after load, which shows that load replaces the lines rather than
        // appending.
        file.addLine("left over");
        ASSERT_TRUE(file.load()) << c.name;
        // A file ending in a line end gives a final empty line, e.g. "1;one\r\n2;two\r\n" gives
        // three lines.
        EXPECT_EQ(file.lines(), c.lines) << c.name;
    }
}

TEST(LineFile, LoadOfAMissingFileFails)
{
    TestHome home;
    LineFile file(home.file(QStringLiteral("none.csv")));
    file.addLine("kept");
    // A failed load keeps the lines held before it.
    EXPECT_FALSE(file.load());
    EXPECT_EQ(file.lineCount(), 1);
    EXPECT_FALSE(LineFile(QString()).load());
}

TEST(LineFile, SavesWithCrLf)
{
    TestHome home;
    const QString path = home.file(QStringLiteral("out.csv"));
    LineFile file(path);
    file.addLine("0;\"Varenta\"");
    file.addLine(QByteArray());
    file.addLine("\xe4");
    ASSERT_TRUE(file.save());
    EXPECT_EQ(readAll(path), QByteArray("0;\"Varenta\"\r\n\r\n\xe4\r\n"));

    LineFile back(path);
    ASSERT_TRUE(back.load());
    // Reading back yields one more, empty, line, because the last saved line also ends with CR LF.
    EXPECT_EQ(back.lines(), (QList<QByteArray> { "0;\"Varenta\"", "", "\xe4", "" }));
}

TEST(LineFile, SaveOfNothingFailsAndLeavesAnEmptyFile)
{
    TestHome home;
    const QString path = home.file(QStringLiteral("out.csv"));
    writeAll(path, "old contents\r\n");
    // With no lines, save reports failure, yet the old file has already been truncated to empty.
    EXPECT_FALSE(LineFile(path).save());
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(readAll(path), QByteArray());

    LineFile unnamed;
    unnamed.addLine("x");
    EXPECT_FALSE(unnamed.save());
    LineFile inMissingFolder(home.file(QStringLiteral("no/such/folder/out.csv")));
    inMissingFolder.addLine("x");
    EXPECT_FALSE(inMissingFolder.save());
}
