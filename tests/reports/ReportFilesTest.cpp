/*
 * Checks ReportFiles' file naming, binary line form and delete lists, and ReportFileWriter writing
 * lines as text, binary or both. Names are built from a letter and a number, with a counter
 * appended while a name is taken, and the binary form stores each line, its line end included, as
 * bytes that fromBinary turns back into text.
 */
#include "reports/ReportFiles.h"
#include "reports/ReportFileWriter.h"

#include "TestFiles.h"
#include "TestHome.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace tillwise;
using namespace tillwise::reports;

namespace {

TEST(ReportFiles, FreeNameCountsUpPastExistingFiles)
{
    TestHome home;
    const QString folder = home.path();
    // The letter is upper-cased and the number padded to three digits; Text and Both use .csv,
    // Binary uses .vrb.
    EXPECT_EQ(QFileInfo(ReportFiles::freeName(folder, 'x', 1, ReportFiles::Text)).fileName(),
        QStringLiteral("UX001.csv"));
    writeAll(QDir(folder).filePath(QStringLiteral("UX001.csv")), "a");
    // Once UX001.csv exists, _1 is appended, and with that name taken too, _2.
    EXPECT_EQ(QFileInfo(ReportFiles::freeName(folder, 'X', 1, ReportFiles::Text)).fileName(),
        QStringLiteral("UX001_1.csv"));
    writeAll(QDir(folder).filePath(QStringLiteral("UX001_1.csv")), "a");
    EXPECT_EQ(QFileInfo(ReportFiles::freeName(folder, 'X', 1, ReportFiles::Both)).fileName(),
        QStringLiteral("UX001_2.csv"));
    // The binary form has its own names.
    EXPECT_EQ(QFileInfo(ReportFiles::freeName(folder, 'Z', 12, ReportFiles::Binary)).fileName(),
        QStringLiteral("UZ012.vrb"));
}

TEST(ReportFiles, BinaryFormShiftsEveryByteIncludingLineEnd)
{
    // Four text bytes become six: the binary form adds the CR LF line end before encoding, and
    // fromBinary gives it back as text.
    EXPECT_EQ(ReportFiles::binaryLine("12;3"), QByteArray::fromHex("01020B03DDDA"));
    EXPECT_EQ(ReportFiles::fromBinary(ReportFiles::binaryLine("12;3")), QByteArray("12;3\r\n"));
    // isBinary tells the two forms apart by content, and empty input does not count as binary.
    EXPECT_TRUE(ReportFiles::isBinary(ReportFiles::binaryLine("0;1")));
    EXPECT_FALSE(ReportFiles::isBinary("0;1\r\n"));
    EXPECT_FALSE(ReportFiles::isBinary(QByteArray()));
}

TEST(ReportFiles, DeleteTakesTheBinaryTwinOnlyWithBothForms)
{
    const QString path = QStringLiteral("/r/UX001.csv");
    EXPECT_EQ(ReportFiles::filesToDelete(path, ReportFiles::Text), QStringList { path });
    // With Both, the .vrb of the same base name beside the .csv is removed as well.
    EXPECT_EQ(ReportFiles::filesToDelete(path, ReportFiles::Both),
        (QStringList { path, QStringLiteral("/r/UX001.vrb") }));
}

struct WriterCase {
    const char* name;
    ReportFiles::Format format;
    QStringList files;
};

TEST(ReportFileWriter, WritesEachFormAndDropsARepeatedLine)
{
    const WriterCase cases[] = {
        { "text", ReportFiles::Text, { QStringLiteral("r.csv") } },
        { "binary", ReportFiles::Binary, { QStringLiteral("r.vrb") } },
        { "both", ReportFiles::Both, { QStringLiteral("r.vrb"), QStringLiteral("r.csv") } },
    };
    for (const WriterCase& c : cases) {
        TestHome home;
        // For Both the writer gets the .csv path and writes the .vrb next to it.
        const QString path = home.file(
            c.format == ReportFiles::Binary ? QStringLiteral("r.vrb") : QStringLiteral("r.csv"));
        ReportFileWriter writer;
        ASSERT_TRUE(writer.create(path, c.format).ok()) << c.name;
        // The second 1;2 repeats the line before it and is dropped, while the last one follows 3
        // and is kept, so three lines remain.
        for (const QByteArray line : { "1;2", "1;2", "3", "1;2" })
            ASSERT_TRUE(writer.writeLine(line)) << c.name;
        writer.close();
        EXPECT_EQ(writer.lineCount(), 3) << c.name;
        QStringList found = QDir(home.path()).entryList(QDir::Files);
        for (const QString& name : c.files) {
            ASSERT_TRUE(found.contains(name)) << c.name << ' ' << name.toStdString();
            const QByteArray bytes = readAll(home.file(name));
            const QByteArray text
                = name.endsWith(QLatin1String(".vrb")) ? ReportFiles::fromBinary(bytes) : bytes;
            EXPECT_EQ(text, QByteArray("1;2\r\n3\r\n1;2\r\n")) << c.name;
        }
    }
}

TEST(ReportFileWriter, UncreatableFileIsAFileCreateError)
{
    TestHome home;
    // The folders above the file do not exist, and create reports FileCreate with the path it
    // tried.
    const QString path = home.file(QStringLiteral("missing/folder/UX001.csv"));
    ReportFileWriter writer;
    const Status created = writer.create(path, ReportFiles::Text);
    ASSERT_FALSE(created.ok());
    EXPECT_EQ(created.error().kind, ErrorKind::FileCreate);
    EXPECT_EQ(created.error().path, path);
}

} // namespace
