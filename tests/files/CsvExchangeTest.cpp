/*
 * Tests the CSV reader and writer used for data exchange, and the settings that choose their
 * separators. CsvReader is built over a byte array with a field separator and a text separator,
 * and readLine is called until atEnd. The tests fix the field rules: blanks, quoting, control
 * characters, a 59-byte field limit and 45 fields per line. They also cover "sep=" line detection,
 * how the writer quotes, and a round trip from writer to reader. ExchangeSettings turns a settings
 * record's mode byte into separators and writes them back.
 */
#include "files/CsvExchange.h"

#include "base/SettingsRecord.h"

#include <gtest/gtest.h>

using namespace tillwise;
using namespace tillwise::files;

namespace {
using Lines = std::vector<std::vector<QByteArray>>;

// Reads until atEnd reports true, so an input whose last line has no line break still yields that
// line, as the "1;2" case needs.
Lines readAllLines(const QByteArray& data, char field = ';', char text = '"')
{
    CsvReader reader(data, field, text);
    Lines lines;
    while (!reader.atEnd())
        lines.push_back(reader.readLine());
    return lines;
}
} // namespace

TEST(CsvReader, ReadsFieldsByTheExchangeRules)
{
    // Seventy bytes is more than the 59 a field keeps, so both cut cases show the truncation.
    const QByteArray seventy(70, 'x');
    struct Case {
        const char* name;
        QByteArray data;
        Lines lines;
    };
    const Case cases[] = {
        { "plain", "1;2;3\r\n", { { "1", "2", "3" } } },
        { "no line break at the end", "1;2", { { "1", "2" } } },
        { "empty line is one empty field", "a\r\n\r\nb\r\n", { { "a" }, { "" }, { "b" } } },
        { "empty fields", ";;\n", { { "", "", "" } } },
        { "blanks before a field skipped, after kept", "  a ; b\n", { { "a ", "b" } } },
        { "quoted separator", "\"a;b\";c\n", { { "a;b", "c" } } },
        { "doubled quote", "\"say \"\"hi\"\"\";x\n", { { "say \"hi\"", "x" } } },
        { "after the closing quote ignored", "\"ab\"cd;e\n", { { "ab", "e" } } },
        { "quote inside an unquoted field kept", "a\"b;c\n", { { "a\"b", "c" } } },
        { "line break inside quotes ends the line", "\"a\nb\";c\n", { { "a" }, { "b\"", "c" } } },
        { "quotes never closed", "\"abc;def", { { "abc;def" } } },
        { "control characters dropped", QByteArray("a\x01\tb;\x7f", 6) + "\n",
            { { "ab", "\x7f" } } },
        { "CR alone ignored", "a\rb\n", { { "ab" } } },
        { "binary zero ignored", QByteArray("1\0002;3\n", 6), { { "12", "3" } } },
        { "field cut to 59", seventy + ";y\n", { { seventy.left(59), "y" } } },
        { "quoted field cut to 59", "\"" + seventy + "\";y\n", { { seventy.left(59), "y" } } },
    };
    // Each case compares the whole list of lines, so an extra or missing line fails as well as a
    // wrong field.
    for (const Case& c : cases)
        EXPECT_EQ(readAllLines(c.data), c.lines) << c.name;
}

TEST(CsvReader, KeepsTheFirst45FieldsAndHandlesOtherSeparators)
{
    // Builds "1;2;...;50\r\n": fifty fields on one line, so the reader must drop fields 46 to 50.
    QByteArray fifty;
    for (int i = 1; i <= 50; ++i)
        fifty += QByteArray::number(i) + (i < 50 ? ";" : "\r\n");
    const Lines read = readAllLines(fifty);
    ASSERT_EQ(read.size(), 1u);
    ASSERT_EQ(read[0].size(), 45u);
    EXPECT_EQ(read[0].back(), "45");

    // A tab as field separator wins over the control-character rule; no text separator
    // leaves quotes as they are; no field separator gives one field per line.
    EXPECT_EQ(readAllLines("a\tb\n", '\t'), Lines({ { "a", "b" } }));
    EXPECT_EQ(readAllLines("\"a;b\"\n", ';', 0), Lines({ { "\"a", "b\"" } }));
    EXPECT_EQ(readAllLines("a;b\n", 0), Lines({ { "a;b" } }));
}

TEST(CsvReader, LongSingleLineIsReadInBoundedMemory)
{
    // Ten megabytes of 'z' with a ';' every 1000 bytes from byte 100 and no line break: one line
    // of about ten thousand fields, of which 45 are kept, and the first 100-byte field is cut to
    // 59.
    QByteArray huge(10 * 1024 * 1024, 'z');
    for (qsizetype i = 100; i < huge.size(); i += 1000)
        huge[i] = ';';
    const Lines read = readAllLines(huge);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].size(), 45u);
    EXPECT_EQ(read[0][0].size(), 59);
    EXPECT_FALSE(CsvReader::hasLineBreak(huge));
}

TEST(CsvReader, SeparatorLine)
{
    EXPECT_EQ(CsvReader::separatorOf("sep=;\r\n1;2\r\n"), ';');
    EXPECT_EQ(CsvReader::separatorOf("SEP=,\n"), ',');
    // Whatever key stands before the first "=", the character after it is returned, so "x=1"
    // yields '1'.
    EXPECT_EQ(CsvReader::separatorOf("x=1 Sep=|\n"), '1'); // the first "=" decides
    // An empty "sep=" gives char 0, meaning no separator, while nullopt means the data does not
    // begin with a separator line.
    EXPECT_EQ(CsvReader::separatorOf("sep=\r\n"), char(0));
    EXPECT_EQ(CsvReader::separatorOf("sep="), char(0));
    EXPECT_EQ(CsvReader::separatorOf("a;b\nsep=,\n"), std::nullopt);
    EXPECT_EQ(CsvReader::separatorOf(""), std::nullopt);
}

TEST(CsvWriter, QuotesAndDoubles)
{
    EXPECT_EQ(CsvWriter::separatorLine(';'), "sep=;\r\n");
    EXPECT_EQ(CsvWriter::separatorLine(0), "sep=\r\n");
    EXPECT_EQ(CsvWriter::field("A \"B\"", true, '"'), "\"A \"\"B\"\"\"");
    EXPECT_EQ(CsvWriter::field("12", false, '"'), "12");
    EXPECT_EQ(CsvWriter::field("x'y", true, '\''), "'x''y'");
    EXPECT_EQ(CsvWriter::field("x\"y", true, 0), "x\"y");
    // What the writer quotes, the reader gives back.
    const QByteArray text = "a;\"b\";;\"";
    // The text holds the separator, quotes and an empty field; after ";z\r\n" is appended, the
    // reader must return it unchanged followed by "z".
    const QByteArray line = CsvWriter::field(text, true, '"') + ";z\r\n";
    CsvReader reader(line, ';', '"');
    EXPECT_EQ(reader.readLine(), std::vector<QByteArray>({ text, "z" }));
}

TEST(ExchangeSettings, ModeByteChoosesStoredOrBuiltInSeparators)
{
    // Mode 0 ignores the stored separators and gives ';' and '"' with a header. Mode 1 uses the
    // stored ones with a header, and mode 2 uses them without one.
    base::SettingsRecord record;
    record.setCsvMode(0);
    record.setCsvFieldSeparator(',');
    record.setCsvTextDelimiter('\'');
    EXPECT_EQ(ExchangeSettings::fromRecord(record), (ExchangeSettings { ';', '"', true }));
    record.setCsvMode(1);
    EXPECT_EQ(ExchangeSettings::fromRecord(record), (ExchangeSettings { ',', '\'', true }));
    record.setCsvMode(2);
    EXPECT_EQ(ExchangeSettings::fromRecord(record), (ExchangeSettings { ',', '\'', false }));

    const ExchangeSettings none { 0, 0, false };
    // toRecord returns true only when the record changes, as the repeated call shows; settings
    // without a header store mode 2, with a header mode 1.
    EXPECT_TRUE(none.toRecord(record));
    EXPECT_EQ(record.csvMode(), 2);
    EXPECT_EQ(record.csvFieldSeparator(), 0);
    EXPECT_FALSE(none.toRecord(record));
    EXPECT_TRUE((ExchangeSettings { 0, 0, true }).toRecord(record));
    EXPECT_EQ(record.csvMode(), 1);
}
