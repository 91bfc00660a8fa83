/*
 * Tests EditorExchange, which moves a FileEditor's rows to and from CSV text. Each test writes
 * register files under a TestHome and opens a FileEditor on them. It then calls exportTo or
 * exportText, importFrom, or preview, with Options that set separators, the header, ticked grid
 * columns, ticked file fields and a row range. Imports change only the editor, marking the rows
 * they touch, and reach the disk only through FileEditor::save. Every refused import checked here
 * leaves the editor unmodified. PLU files with a code size are keyed by article code rather than
 * by number.
 */
#include "files/EditorExchange.h"
#include "files/DefaultRecords.h"
#include "files/FieldCodes.h"
#include "files/FileEditor.h"
#include "files/RecordEncoding.h"
#include "files/RegisterFile.h"

#include "EndlessFiles.h"
#include "SampleContext.h"
#include "ScriptedPrompter.h"
#include "TestFiles.h"
#include "TestHome.h"

#include <gtest/gtest.h>

using namespace tillwise;
using namespace tillwise::files;
namespace Code = FieldCodes;
namespace Exchange = EditorExchange;

namespace {

// Departments with only a caption and a limit column, three records.
RecordContext smallDepartments()
{
    RecordContext ctx;
    // Only file 3, Departments, is given records and a caption size here.
    ctx.records[3] = 3;
    ctx.captionSize[3] = 12;
    ctx.languageModeOne = true; // no option and print columns
    return ctx;
}

// Builds a PLU file from default records numbered from 1, each with its code written as BCD at
// offset 1 over pluCodeSize bytes; a code of "0" leaves that record without an article.
QByteArray pluFile(const std::vector<QByteArray>& codes, const RecordContext& ctx)
{
    QByteArray out;
    for (size_t i = 0; i < codes.size(); ++i) {
        QByteArray rec = DefaultRecords::record(4, qint64(i + 1), ctx);
        RecordEncoding::writeBcd(rec, 1, codes[i], ctx.pluCodeSize);
        out += rec;
    }
    return out;
}

// Joins every row's marker with "|" so that all markers can be compared at once, for example
// "|*|*|" when only the second and third rows are marked.
QByteArray markers(const FileEditor& editor)
{
    QByteArray out;
    for (int r = 0; r < editor.rowCount(); ++r)
        out += FileEditor::markerText(editor.row(r).marker) + "|";
    return out;
}

class EditorExchangeTest : public ::testing::Test {
protected:
    TestHome home;
    ScriptedPrompter prompter;
    QString app = home.file("SHOP.VAP");
    QString csv = home.file("data.csv");
    CellRules::Settings settings; // two decimals, ","

    // Register files sit beside the app file under the names RegisterFile::pathFor gives them.
    QString path(int n) const { return RegisterFile::pathFor(app, n); }

    // Departments 1..3 with captions saved to the file.
    void writeDepartments(const RecordContext& ctx, const std::vector<QByteArray>& captions)
    {
        // Default records are written for every PC record first, so that the editor opens a
        // complete file; captions are then set through the editor and saved.
        QByteArray bytes;
        for (qint64 r = 1; r <= ctx.pcRecords(3); ++r)
            bytes += DefaultRecords::record(3, r, ctx);
        writeAll(path(3), bytes);
        FileEditor editor;
        ASSERT_TRUE(editor.open(app, 3, ctx, settings));
        for (size_t r = 0; r < captions.size(); ++r)
            editor.setCell(int(r), editor.columnOf(Code::Caption), captions[r]);
        ASSERT_TRUE(editor.save());
    }
};

} // namespace

TEST_F(EditorExchangeTest, DepartmentsExportWithDefaultSettings)
{
    const RecordContext ctx = smallDepartments();
    writeDepartments(ctx, { "Bread", "Say \"Hi\"", "" });
    FileEditor editor;
    ASSERT_TRUE(editor.open(app, 3, ctx, settings));
    // The separator line comes first, then the quoted column titles, then each row. Numbers are
    // unquoted, texts are quoted with inner quotes doubled, and every line ends with CRLF.
    const QByteArray expected = "sep=;\r\n"
                                "\"Number\";\"Caption\";\"Limit\"\r\n"
                                "1;\"Bread\";0\r\n"
                                "2;\"Say \"\"Hi\"\"\";0\r\n"
                                "3;\"\";0\r\n";
    ASSERT_TRUE(Exchange::exportTo(editor, {}, csv));
    EXPECT_EQ(readAll(csv), expected);

    // Other separators, no header, the caption column left out, rows 2..3.
    Exchange::Options options;
    options.settings = { ',', '\'', false };
    // The middle tick drops the caption column, and firstRow 1 starts the export at the second
    // row.
    options.ticked = { true, false, true };
    options.firstRow = 1;
    EXPECT_EQ(Exchange::exportText(editor, options), "sep=,\r\n2,0\r\n3,0\r\n");
    // Without separators the fields run together. An empty ticked list means every column, and
    // lastRow 1 ends the range at row index 1, so only that row is written.
    options.settings = { 0, 0, true };
    options.ticked = {};
    options.lastRow = 1;
    EXPECT_EQ(
        Exchange::exportText(editor, options), "sep=\r\nNumberCaptionLimit\r\n2Say \"Hi\"0\r\n");
}

TEST_F(EditorExchangeTest, OwnExportImportedWithTheKeyGoesBackToTheSameRecords)
{
    const RecordContext ctx = smallDepartments();
    writeDepartments(ctx, { "Bread", "Say \"Hi\"", "Milk" });
    const QByteArray before = readAll(path(3));
    {
        FileEditor editor;
        ASSERT_TRUE(editor.open(app, 3, ctx, settings));
        ASSERT_TRUE(Exchange::exportTo(editor, {}, csv));
    }
    // The rows in another order, a key beyond the records and one that is no number.
    writeAll(csv,
        "sep=;\r\n\"Number\";\"Caption\";\"Limit\"\r\n3;\"Milk\";0\r\n9;\"Ghost\";1\r\n"
        "x;\"Nobody\";2\r\n1;\"Bread\";0\r\n2;\"Say \"\"Hi\"\"\";0\r\n");
    FileEditor editor;
    ASSERT_TRUE(editor.open(app, 3, ctx, settings));
    editor.sortOn(editor.columnOf(Code::Caption)); // grid order is what the key names
    // The second sort restores number order, which the keyed import needs after the caption sort.
    editor.sortOn(FileEditor::SortByNumber);
    const auto imported = Exchange::importFrom(editor, {}, csv);
    ASSERT_TRUE(imported);
    EXPECT_EQ(imported->lines, 5);
    EXPECT_EQ(imported->rows, 3);
    EXPECT_EQ(markers(editor), "*|*|*|");
    EXPECT_EQ(editor.cellText(1, editor.columnOf(Code::Caption)), "Say \"Hi\"");
    ASSERT_TRUE(editor.save());
    // The imported values equal the saved ones, so saving the three marked rows rewrites the file
    // unchanged.
    EXPECT_EQ(readAll(path(3)), before);
}

TEST_F(EditorExchangeTest, WithoutTheKeyRowsAreFilledFromTheRangeStart)
{
    const RecordContext ctx = smallDepartments();
    writeDepartments(ctx, { "A", "B", "C" });
    writeAll(csv,
        "sep=;\r\n\"Number\";\"Caption\";\"Limit\"\r\n7;\"X\";1\r\n8;\"Y\";2\r\n9;\"Z\";3\r\n");
    FileEditor editor;
    ASSERT_TRUE(editor.open(app, 3, ctx, settings));
    Exchange::Options options;
    // With the number column unticked there is no key, so the lines fill the rows in turn from
    // firstRow 1 and their numbers 7, 8 and 9 are ignored.
    options.ticked = { false, true, true };
    options.firstRow = 1;
    const auto imported = Exchange::importFrom(editor, options, csv);
    ASSERT_TRUE(imported);
    EXPECT_EQ(imported->rows, 2); // row 3 is the last: "Z" is not read
    EXPECT_EQ(markers(editor), "|*|*|");
    const int caption = editor.columnOf(Code::Caption);
    const int limit = editor.columnOf(Code::Limit);
    EXPECT_EQ(editor.cellText(0, caption), "A");
    EXPECT_EQ(editor.cellText(1, caption), "X");
    EXPECT_EQ(editor.cellText(2, caption), "Y");
    EXPECT_EQ(editor.cellText(2, limit), "2");
}

TEST_F(EditorExchangeTest, UntickedColumnsPairByPosition)
{
    const RecordContext ctx = smallDepartments();
    writeDepartments(ctx, { "A", "B", "C" });
    writeAll(csv, "1;\"New\";5\r\n");
    struct Case {
        const char* name;
        std::vector<bool> ticked;
        std::vector<bool> fileTicked;
        QByteArray caption;
        QByteArray limit;
    };
    // Ticked grid columns are paired in order with ticked file fields, so unticking on either side
    // shifts which field a column receives.
    const Case cases[] = {
        { "all", {}, {}, "New", "5" },
        // The caption column unticked: it stays, and the limit still takes the third field.
        { "caption unticked", { true, false, true }, {}, "A", "5" },
        // The file's caption field unticked: the caption takes the next ticked field.
        { "file caption unticked", {}, { true, false, true }, "5", "0" },
        // No file column ticked: nothing is imported.
        { "no file column", {}, { false, false, false }, "A", "0" },
    };
    for (const Case& c : cases) {
        FileEditor editor;
        ASSERT_TRUE(editor.open(app, 3, ctx, settings));
        Exchange::Options options;
        // With the header off, the first line of the file is taken as data.
        options.settings.header = false;
        options.ticked = c.ticked;
        options.fileTicked = c.fileTicked;
        ASSERT_TRUE(Exchange::importFrom(editor, options, csv)) << c.name;
        EXPECT_EQ(editor.cellText(0, editor.columnOf(Code::Caption)), c.caption) << c.name;
        EXPECT_EQ(editor.cellText(0, editor.columnOf(Code::Limit)), c.limit) << c.name;
    }
}

TEST_F(EditorExchangeTest, ArticleCodesArePaddedFoundAndAddedWhileThereIsRoom)
{
    RecordContext ctx = sampleContext(); // 12 PLU records, code size 4
    std::vector<QByteArray> codes = { "123", "500" };
    // Records 3 to 10 get codes 1003 to 1010, and records 11 and 12 get none, so ten articles and
    // two free records exist.
    for (int r = 3; r <= 12; ++r)
        codes.push_back(r <= 10 ? QByteArray::number(1000 + r) : "0");
    writeAll(path(4), pluFile(codes, ctx));
    FileEditor editor;
    ASSERT_TRUE(editor.open(app, 4, ctx, settings));
    ASSERT_TRUE(editor.articleMode());
    ASSERT_EQ(editor.usedCount(), 10);
    const int codeColumn = editor.columnOf(Code::CodeNumber);
    const int caption = editor.columnOf(Code::Caption);
    const std::vector<int> items = Exchange::items(editor);
    // In article mode the code column comes first among the exchange items, followed by the
    // caption.
    ASSERT_EQ(items.front(), codeColumn);
    ASSERT_EQ(items[1], caption);

    // The code column sorted on another column refuses the keyed import untouched.
    writeAll(csv,
        "123;\"Found\"\r\n77;\"New one\"\r\n88;\"New two\"\r\n99;\"Too many\"\r\n"
        "12a;\"Not digits\"\r\n123456789;\"Cut\"\r\n");
    Exchange::Options options;
    options.settings.header = false;
    options.ticked = { true, true };
    // Sorted on the caption, the keyed import is refused with code 206 before any row changes.
    editor.sortOn(caption);
    const auto refused = Exchange::importFrom(editor, options, csv);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text, "Must be sorted to number!!");
    EXPECT_EQ(refused.error().code, 206);
    EXPECT_FALSE(editor.modified());

    editor.sortOn(codeColumn);
    const auto imported = Exchange::importFrom(editor, options, csv);
    ASSERT_TRUE(imported);
    EXPECT_EQ(imported->added, 2); // 77 and 88; 99 finds the file full
    EXPECT_EQ(editor.usedCount(), 12);
    std::map<QByteArray, std::pair<QByteArray, QByteArray>> byCode;
    for (int r = 0; r < editor.usedCount(); ++r)
        byCode[editor.cellText(r, codeColumn)]
            = { FileEditor::markerText(editor.row(r).marker), editor.cellText(r, caption) };
    // Codes are shown padded to eight digits; "*" marks an article whose values changed and "+" a
    // new article.
    EXPECT_EQ(byCode["00000123"], std::make_pair(QByteArray("*"), QByteArray("Found")));
    EXPECT_EQ(byCode["00000077"], std::make_pair(QByteArray("+"), QByteArray("New one")));
    EXPECT_EQ(byCode["00000088"], std::make_pair(QByteArray("+"), QByteArray("New two")));
    EXPECT_EQ(byCode.count("00000099"), 0u);
    // 123456789 keeps its last eight digits: 23456789, not an article: no room left.
    EXPECT_EQ(byCode.count("23456789"), 0u);
    EXPECT_EQ(editor.sortKey(), codeColumn);
    // After the import the rows stay ordered by code, each one below the next.
    for (int r = 1; r < editor.usedCount(); ++r)
        EXPECT_LT(editor.cellText(r - 1, codeColumn), editor.cellText(r, codeColumn));
}

TEST_F(EditorExchangeTest, LongCodesKeepTheirLastDigits)
{
    RecordContext ctx = sampleContext();
    // Record 1 holds 23456789 and two records are free; the file's 123456789 keeps its last eight
    // digits and so finds record 1.
    writeAll(path(4), pluFile({ "23456789", "0", "0" }, ctx));
    FileEditor editor;
    ASSERT_TRUE(editor.open(app, 4, ctx, settings));
    writeAll(csv, "123456789;\"Cut\"\r\n");
    Exchange::Options options;
    options.settings.header = false;
    ASSERT_TRUE(Exchange::importFrom(editor, options, csv));
    const auto row = editor.findCode("23456789");
    ASSERT_TRUE(row);
    EXPECT_EQ(editor.cellText(*row, editor.columnOf(Code::Caption)), "Cut");
    EXPECT_EQ(FileEditor::markerText(editor.row(*row).marker), "*");
}

TEST_F(EditorExchangeTest, PricesWithoutTheSeparatorGetTheDecimals)
{
    RecordContext ctx = sampleContext();
    // A code size of 0 turns article mode off, so rows follow record numbers.
    ctx.pluCodeSize = 0; // rows by record number
    QByteArray bytes;
    for (qint64 r = 1; r <= 12; ++r)
        bytes += DefaultRecords::record(4, r, ctx);
    writeAll(path(4), bytes);
    struct Case {
        CellRules::Settings settings;
        QByteArray typed;
        QByteArray shown;
    };
    // Typed without a separator, a price is read as whole units and given the configured decimals,
    // so "12" shows as "12,00" and, with three decimals, "7" as "7.000".
    const Case cases[] = {
        { { 2, ',', false }, "12", "12,00" },
        { { 2, ',', false }, "12,34", "12,34" },
        { { 3, '.', false }, "7", "7.000" },
        { { 0, ',', false }, "7", "7" },
    };
    for (const Case& c : cases) {
        FileEditor editor;
        ASSERT_TRUE(editor.open(app, 4, ctx, c.settings));
        const int price = editor.columnOf(Code::PriceFirst);
        const int cost = editor.columnOf(Code::Cost);
        const std::vector<int> items = Exchange::items(editor);
        std::vector<bool> ticked(items.size(), false);
        ticked[0] = true;
        // Finds where the price and cost columns stand among the items, so the line below can put
        // the typed value at exactly those field positions.
        ticked[size_t(std::find(items.begin(), items.end(), price) - items.begin())] = true;
        ticked[size_t(std::find(items.begin(), items.end(), cost) - items.begin())] = true;
        Exchange::Options options;
        options.settings.header = false;
        options.ticked = ticked;
        // The ticked items pair with the fields at their own positions: put the prices there.
        QByteArray line = "2";
        for (size_t i = 1; i < items.size(); ++i)
            line += ";" + (ticked[i] ? c.typed : QByteArray());
        writeAll(csv, line + "\r\n");
        ASSERT_TRUE(Exchange::importFrom(editor, options, csv));
        EXPECT_EQ(editor.cellText(1, price), c.shown) << c.typed.data();
        EXPECT_EQ(editor.cellText(1, cost), c.shown) << c.typed.data();
    }
}

TEST_F(EditorExchangeTest, BadFilesAreRefusedWithoutAChange)
{
    const RecordContext ctx = smallDepartments();
    writeDepartments(ctx, { "A", "B", "C" });
    FileEditor editor;
    ASSERT_TRUE(editor.open(app, 3, ctx, settings));

    // A missing file is refused with a FileRead error that names its path. A file without any line
    // break is refused the same way, and preview fails on it too.
    const auto missing = Exchange::importFrom(editor, {}, home.file("none.csv"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, ErrorKind::FileRead);
    EXPECT_EQ(missing.error().path, home.file("none.csv"));
    writeAll(csv, "1;\"no line break\"");
    const auto single = Exchange::importFrom(editor, {}, csv);
    ASSERT_FALSE(single);
    EXPECT_EQ(single.error().kind, ErrorKind::FileRead);
    EXPECT_FALSE(Exchange::preview(csv, {}));
    EXPECT_FALSE(editor.modified());

    // Binary garbage with line breaks is read as lines of odd keys: nothing fits, no crash.
    QByteArray garbage;
    // Four thousand ninety-six bytes from a linear formula modulo 256, then a single line break.
    for (int i = 0; i < 4096; ++i)
        garbage += char((i * 7919 + 13) % 256);
    garbage += '\n';
    writeAll(csv, garbage);
    ASSERT_TRUE(Exchange::importFrom(editor, {}, csv));

    // A 10 MB line: one row at most, fields cut.
    QByteArray huge = "2;";
    huge += QByteArray(10 * 1024 * 1024, 'q');
    huge += '\n';
    writeAll(csv, huge);
    Exchange::Options options;
    options.settings.header = false;
    ASSERT_TRUE(Exchange::importFrom(editor, options, csv));
    // Key 2 selects row index 1; the reader cuts the field to 59 bytes, and the caption keeps its
    // 12.
    EXPECT_EQ(editor.cellText(1, editor.columnOf(Code::Caption)), "qqqqqqqqqqqq");
}

TEST_F(EditorExchangeTest, EndlessOrHugeFilesAreRefusedUnread)
{
    const RecordContext ctx = smallDepartments();
    writeDepartments(ctx, { "A", "B", "C" });
    FileEditor editor;
    ASSERT_TRUE(editor.open(app, 3, ctx, settings));
    const EndlessFiles endless(QStringLiteral(".csv"));
    // Each EndlessFiles case is run inside runBounded, and both the import and the preview must be
    // refused with a Format error that names the case's path.
    for (const EndlessFiles::Case& c : endless.cases()) {
        SCOPED_TRACE(c.name);
        endless.runBounded([&] {
            const auto imported = Exchange::importFrom(editor, {}, c.path);
            ASSERT_FALSE(imported);
            EXPECT_EQ(imported.error().kind, ErrorKind::Format);
            EXPECT_EQ(imported.error().path, c.path);
            EXPECT_FALSE(Exchange::preview(c.path, {}));
        });
    }
    EXPECT_FALSE(editor.modified());
}

TEST_F(EditorExchangeTest, PreviewTakesTheSeparatorLine)
{
    // The separator line sets the field separator for the title line, so "B;C" stays one title;
    // without that line the separator is nullopt and ';' splits the fields.
    Exchange::Preview p = Exchange::previewOf("sep=,\r\n\"A\",\"B;C\",D\r\n1,2,3\r\n", {});
    EXPECT_EQ(p.separator, ',');
    EXPECT_EQ(p.columns, std::vector<QByteArray>({ "A", "B;C", "D" }));
    p = Exchange::previewOf("\"A\";\"B\"\r\n", {});
    EXPECT_EQ(p.separator, std::nullopt);
    EXPECT_EQ(p.columns, std::vector<QByteArray>({ "A", "B" }));
}
