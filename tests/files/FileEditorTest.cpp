/*
 * Tests FileEditor, the grid editor over one register file, together with CellRules, which checks
 * typed cell text, and the PLU code index. The fixture writes files beside a TestHome app path and
 * opens an editor with a RecordContext and cell settings. It edits through setCell, setFlag, fill,
 * clear, lists and report links, and reads the bytes back. Most edits stay in the editor until
 * save, which writes the file and adds change entries to the UpdateFile. List and report-link
 * edits are written at once. In article mode PLU rows follow the code index in file 62, which open
 * uses when it is valid and rebuilds and writes when it is not.
 */
#include "files/FileEditor.h"
#include "files/CellRules.h"
#include "files/DefaultRecords.h"
#include "files/FieldCodes.h"
#include "files/PluCodeIndex.h"
#include "files/RecordEncoding.h"
#include "files/RecordLists.h"
#include "files/RegisterFile.h"
#include "store/UpdateFile.h"

#include "SampleContext.h"
#include "ScriptedPrompter.h"
#include "TestFiles.h"
#include "TestHome.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace tillwise;
using namespace tillwise::files;
using namespace tillwise::store;
namespace Code = FieldCodes;
using Outcome = CellRules::Check::Outcome;
using Edit = FileEditor::Edit::Outcome;

namespace {

// Concatenates the default records 1 to count of file n.
QByteArray records(int n, qint64 count, const RecordContext& ctx)
{
    QByteArray out;
    for (qint64 r = 1; r <= count; ++r)
        out += DefaultRecords::record(n, r, ctx);
    return out;
}

QByteArray withCaption(QByteArray record, int offset, const QByteArray& text)
{
    // Writes the text into the copy at the given offset within a 25-byte slot.
    RecordEncoding::writeText(record, offset, text, 25);
    return record;
}

class FileEditorTest : public ::testing::Test {
protected:
    TestHome home;
    ScriptedPrompter prompter;
    QString app = home.file("SHOP.VAP");
    RecordContext ctx = sampleContext();
    CellRules::Settings settings; // two decimals, ","

    QString path(int n) const { return RegisterFile::pathFor(app, n); }
    QStringList changes() const
    {
        // Loads the update file and returns its entries in file order.
        UpdateFile file(UpdateFile::pathFor(app));
        file.load();
        return file.entries();
    }
    void writeRecords(int n, const QByteArray& bytes) { writeAll(path(n), bytes); }
    QByteArray recordOf(int n, int number) const
    {
        // The record size is the file size divided by the PC record count, so this only holds
        // while the file has exactly that many records.
        const int size = int(readAll(path(n)).size() / ctx.pcRecords(n));
        return readAll(path(n)).mid((number - 1) * size, size);
    }
};

// PLU records with article codes (0 = no code) for the code index tests.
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

// One 11-byte code index entry, built by hand: status, code BCD 8 (least significant byte
// first), record index.
QByteArray indexEntry(quint8 status, std::initializer_list<quint8> code, quint16 record)
{
    // Byte 0 is the status, bytes 1 to 8 hold the code as BCD with the least significant byte
    // first, and bytes 9 and 10 hold the record index little-endian from zero. Code 300 is written
    // as { 0x00, 0x03 }.
    QByteArray e(11, '\0');
    e[0] = char(status);
    int i = 1;
    for (quint8 b : code)
        e[i++] = char(b);
    e[9] = char(record & 0xFF);
    e[10] = char(record >> 8);
    return e;
}

QByteArray indexHeader(quint32 used)
{
    // Only the low 16 bits of the count are written, and bytes 2 and 3 stay zero.
    QByteArray h(4, '\0');
    h[0] = char(used & 0xFF);
    h[1] = char((used >> 8) & 0xFF);
    return h;
}

} // namespace

TEST(CellRules, TypedTextsByColumn)
{
    RecordContext ctx = sampleContext(); // 4 departments, 4 groups, 4 taxes
    CellRules::Settings comma;
    CellRules::Settings point { 3, '.', false };
    CellRules::Settings whole { 0, ',', false };
    struct Case {
        int n;
        int code;
        bool languageModeOne;
        CellRules::Settings settings;
        QByteArray old;
        QByteArray typed;
        Outcome outcome;
        QByteArray text;
        qint64 maximum;
    };
    // Prices are typed in the smallest unit, so "5" becomes "0,05" and "123456" becomes "1234,56".
    // A typed separator, an empty text or a trailing minus is invalid, and retyping the old text
    // gives Restore. An OutOfRange result reports the top of the range in maximum.
    const Case cases[] = {
        { 4, Code::PriceFirst, false, comma, "0,00", "5", Outcome::Accepted, "0,05", 0 },
        { 4, Code::PriceFirst + 2, false, comma, "0,00", "5,00", Outcome::Invalid, "", 0 },
        { 4, Code::Cost, false, comma, "0,00", "123456", Outcome::Accepted, "1234,56", 0 },
        { 4, Code::PriceFirst, false, point, "0.000", "12345", Outcome::Accepted, "12.345", 0 },
        { 4, Code::PriceFirst, false, whole, "0", "7", Outcome::Accepted, "7", 0 },
        { 4, Code::PriceFirst, false, comma, "0,00", "", Outcome::Invalid, "", 0 },
        { 16, Code::AmountLimit, false, comma, "", "-5", Outcome::Accepted, "-0,05", 0 },
        { 16, Code::AmountLimit, false, comma, "", "5-", Outcome::Invalid, "", 0 },
        { 4, Code::PriceFirst, false, comma, "0,05", "0,05", Outcome::Restore, "", 0 },
        // Language mode 1: the number ranges of Departments and PLU, one tax only.
        { 3, Code::Group, true, comma, "1", "5", Outcome::OutOfRange, "", 4 },
        { 3, Code::Group, true, comma, "1", "0", Outcome::OutOfRange, "", 4 },
        { 3, Code::Group2, true, comma, "1", "4", Outcome::Accepted, "4", 0 },
        { 4, Code::Dept, true, comma, "1", "13", Outcome::OutOfRange, "", 4 },
        { 4, Code::Dept2, true, comma, "1", "x", Outcome::OutOfRange, "", 4 },
        { 3, Code::Tax, true, comma, "1", "", Outcome::Restore, "", 0 },
        { 3, Code::Tax, true, comma, "1", "13", Outcome::Accepted, "3", 0 },
        { 4, Code::Tax, true, comma, "1", "9", Outcome::Restore, "", 0 },
        { 3, Code::Group, false, comma, "1", "99", Outcome::Accepted, "99", 0 },
    };
    for (const Case& c : cases) {
        ctx.languageModeOne = c.languageModeOne;
        const auto check = CellRules::check(c.n, c.code, c.old, c.typed, c.settings, ctx);
        EXPECT_EQ(check.outcome, c.outcome) << c.n << " " << c.code << " " << c.typed.data();
        if (c.outcome == Outcome::Accepted) {
            EXPECT_EQ(check.text, c.text) << c.typed.data();
        }
        EXPECT_EQ(check.maximum, c.maximum) << c.typed.data();
    }
}

TEST_F(FileEditorTest, DepartmentEditsAreWrittenOnlyOnSaveWithTheirChangeEntries)
{
    const QByteArray original = records(3, 4, ctx);
    writeRecords(3, original);
    // The update file already holds an entry and a line that is none; save keeps both and lists
    // them with the new entries.
    writeAll(UpdateFile::pathFor(app), "254\r\nnot an entry\r\n");
    FileEditor editor;
    ASSERT_TRUE(editor.open(app, 3, ctx, settings));
    ASSERT_EQ(editor.rowCount(), 4);
    const int caption = editor.columnOf(Code::Caption);
    const int limit = editor.columnOf(Code::Limit);

    // Caption size 12: the rest is cut.
    EXPECT_EQ(editor.setCell(1, caption, "ABCDEFGHIJKLMNOP").outcome, Edit::Accepted);
    EXPECT_EQ(editor.cellText(1, caption), "ABCDEFGHIJKL");
    EXPECT_EQ(editor.setCell(2, limit, "7").outcome, Edit::Accepted);
    EXPECT_EQ(editor.setCell(3, limit, "100").outcome, Edit::Invalid); // limit 0..99
    EXPECT_EQ(editor.setCell(0, limit, editor.cellText(0, limit)).outcome, Edit::Unchanged);
    EXPECT_EQ(FileEditor::markerText(editor.row(0).marker), "");
    EXPECT_EQ(FileEditor::markerText(editor.row(1).marker), "*");
    EXPECT_EQ(FileEditor::markerText(editor.row(3).marker), "*"); // marked, value kept
    EXPECT_EQ(editor.cellText(3, limit), "0");
    EXPECT_TRUE(editor.modified());
    EXPECT_EQ(readAll(path(3)), original); // nothing written before OK

    ASSERT_TRUE(editor.save());
    QByteArray expected = original;
    // Department records are 43 bytes: the second record's caption starts at offset 0, and the
    // third record's limit is the byte at offset 32.
    QByteArray second = withCaption(original.mid(43, 43), 0, "ABCDEFGHIJKL");
    expected.replace(43, 43, second);
    expected[2 * 43 + 32] = 7;
    EXPECT_EQ(readAll(path(3)), expected);
    // Department record r is entered as 5000 + r, and record 4 is included because the refused
    // edit still marked its row.
    EXPECT_EQ(changes(), QStringList({ "254", "5002", "5003", "5004", "not an entry" }));
}

TEST_F(FileEditorTest, PricesUseTheConfiguredDecimalsAndSeparator)
{
    ctx.pluCodeSize = 0;
    writeRecords(4, records(4, 12, ctx));
    FileEditor editor;
    ASSERT_TRUE(editor.open(app, 4, ctx, settings));
    ASSERT_FALSE(editor.articleMode());
    const int price = editor.columnOf(Code::PriceFirst);
    // The default first price equals the record number, so record 5 shows "0,05".
    EXPECT_EQ(editor.cellText(4, price), "0,05"); // default price 1 = record number
    EXPECT_EQ(editor.setCell(0, price, "5").outcome, Edit::Accepted);
    EXPECT_EQ(editor.cellText(0, price), "0,05");
    EXPECT_EQ(editor.setCell(1, price, "5,00").outcome, Edit::Invalid);
    EXPECT_EQ(editor.cellText(1, price), "0,02");
    EXPECT_EQ(editor.setCell(2, price, "1234").outcome, Edit::Accepted);
    ASSERT_TRUE(editor.save());
    // The first price is stored as a 32-bit value at offset 81 in the smallest unit.
    EXPECT_EQ(RecordEncoding::u32(recordOf(4, 1), 81), 5u);
    EXPECT_EQ(RecordEncoding::u32(recordOf(4, 3), 81), 1234u);
    EXPECT_EQ(changes(), QStringList({ "10001", "10002", "10003" }));
}

TEST_F(FileEditorTest, GroupsUseThePairFormAndAnUnmodifiedEditorWritesNothing)
{
    writeRecords(2, records(2, 4, ctx));
    {
        FileEditor editor;
        ASSERT_TRUE(editor.open(app, 2, ctx, settings));
        ASSERT_TRUE(editor.save());
        // Saving an editor with no change creates no update file.
        EXPECT_FALSE(QFile::exists(UpdateFile::pathFor(app)));
    }
    FileEditor editor;
    ASSERT_TRUE(editor.open(app, 2, ctx, settings));
    // Setting bit 2 of the options in the fourth group stores 0x04 at byte 26, while the cell
    // shows "3"; groups are entered in the pair form, file number 1900 and record 4.
    editor.setFlag(3, editor.columnOf(Code::Options1), 2, true);
    EXPECT_EQ(editor.cellText(3, editor.columnOf(Code::Options1)), "3");
    ASSERT_TRUE(editor.save());
    EXPECT_EQ(changes(), QStringList({ "1900,4" }));
    EXPECT_EQ(quint8(recordOf(2, 4)[26]), 0x04);
}

TEST_F(FileEditorTest, SortPutsEmptyTextsLastAndJumpNeedsTheNumberSort)
{
    QByteArray file = records(3, 4, ctx);
    const QByteArray captions[] = { "b", "", "B", "a" };
    for (int i = 0; i < 4; ++i)
        file.replace(i * 43, 43, withCaption(file.mid(i * 43, 43), 0, captions[i]));
    writeRecords(3, file);
    FileEditor editor;
    ASSERT_TRUE(editor.open(app, 3, ctx, settings));
    const int caption = editor.columnOf(Code::Caption);
    editor.sortOn(caption);
    QList<QByteArray> order;
    for (int r = 0; r < editor.rowCount(); ++r)
        order << editor.cellText(r, caption);
    // Byte order puts "B" before lowercase, and empty captions go last; rowOfNumber finds rows
    // only while they are sorted by number.
    EXPECT_EQ(order, QList<QByteArray>({ "B", "a", "b", "" }));
    EXPECT_FALSE(editor.rowOfNumber(2).has_value());

    editor.sortOn(FileEditor::SortByNumber);
    EXPECT_EQ(editor.rowOfNumber(3), 2);
    EXPECT_FALSE(editor.rowOfNumber(5).has_value());
    EXPECT_EQ(editor.cellText(1, caption), "");
}

TEST_F(FileEditorTest, FilterLooksAtTheCaptionColumnsOnly)
{
    ctx.pluCodeSize = 0;
    QByteArray file = records(4, 12, ctx);
    // PLU records are 194 bytes; the third record gets the caption "Cola light" at offset 35.
    file.replace(194 * 2, 194, withCaption(file.mid(194 * 2, 194), 35, "Cola light"));
    writeRecords(4, file);
    FileEditor editor;
    ASSERT_TRUE(editor.open(app, 4, ctx, settings));
    int shown = 0;
    for (int r = 0; r < editor.rowCount(); ++r)
        shown += editor.matchesFilter(r, QStringLiteral("  COLA "));
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(editor.matchesFilter(2, QStringLiteral("LIGHT")));
    EXPECT_FALSE(editor.matchesFilter(2, QStringLiteral("0,03"))); // the price is no caption
    EXPECT_TRUE(editor.matchesFilter(5, QString()));
}

TEST_F(FileEditorTest, FillAndClearSkipListColumnsAndMarkOnlyChangedRows)
{
    writeRecords(24, records(24, 4, ctx));
    FileEditor editor;
    ASSERT_TRUE(editor.open(app, 24, ctx, settings));
    const int caption = editor.columnOf(Code::Caption);
    const int list = editor.columnOf(Code::MacroKeys);
    ASSERT_GE(list, 0);
    EXPECT_EQ(editor.fill({ 0 }, { caption }), 0); // one cell: nothing to fill
    // Fill copies the first selected row's cell into the others and returns how many cells
    // changed. The list column is skipped, so only rows 1 and 2 of the caption count, and the
    // source row stays unmarked.
    EXPECT_EQ(editor.fill({ 0, 1, 2 }, { caption, list }), 2);
    EXPECT_EQ(editor.cellText(2, caption), editor.cellText(0, caption));
    EXPECT_EQ(FileEditor::markerText(editor.row(0).marker), "");
    EXPECT_EQ(FileEditor::markerText(editor.row(2).marker), "*");
    // Clearing only a list column changes nothing and marks nothing, while clearing the caption
    // empties it and counts one.
    EXPECT_EQ(editor.clear({ 3 }, { list }), 0);
    EXPECT_EQ(FileEditor::markerText(editor.row(3).marker), "");
    EXPECT_EQ(editor.clear({ 3 }, { caption }), 1);
    EXPECT_EQ(editor.cellText(3, caption), "");
}

TEST_F(FileEditorTest, ArticleModeRebuildsTheIndexAndMarksRepeatedCodes)
{
    // Records 1..12: codes 300, none, 100, 300 (repeated), the rest none.
    std::vector<QByteArray> codes(12, "0");
    codes[0] = "300", codes[2] = "100", codes[3] = "300";
    writeRecords(4, pluFile(codes, ctx));
    // Twenty bytes is no valid index size, so open rebuilds the index, writes it and marks the
    // editor modified, all before any save.
    writeAll(path(62), QByteArray(20, '\x07')); // wrong size
    FileEditor editor;
    ASSERT_TRUE(editor.open(app, 4, ctx, settings));
    ASSERT_TRUE(editor.articleMode());
    EXPECT_EQ(editor.indexState(), FileEditor::IndexState::Rebuilt);
    // The rows are sorted by code; the second record with code 300 is counted but marked "=" and
    // sits at row 2 with record index 3.
    EXPECT_EQ(editor.usedCount(), 3);
    const int code = editor.columnOf(Code::CodeNumber);
    EXPECT_EQ(editor.cellText(0, code), "00000100");
    EXPECT_EQ(editor.cellText(2, code), "00000300");
    EXPECT_EQ(FileEditor::markerText(editor.row(2).marker), "=");
    EXPECT_EQ(editor.row(2).record, 3);
    EXPECT_TRUE(editor.modified());

    // By hand: the two articles sorted on their code, the free records in record order,
    // then the repeated code.
    QByteArray expected = indexHeader(2) + indexEntry(16, { 0x00, 0x01 }, 2)
        + indexEntry(16, { 0x00, 0x03 }, 0) + indexEntry(0, {}, 1);
    for (quint16 r = 4; r < 12; ++r)
        expected += indexEntry(0, {}, r);
    expected += indexEntry(0, {}, 3);
    EXPECT_EQ(readAll(path(62)), expected);
    // The job engine's index of the same file is the same.
    EXPECT_EQ(PluCodeIndex::build(
                  [&] {
                      std::vector<QByteArray> recs;
                      for (int i = 0; i < 12; ++i)
                          recs.push_back(recordOf(4, i + 1));
                      return recs;
                  }(),
                  ctx.pluCodeSize)
                  .toBytes(),
        expected);

    // Reopened: the index is used and the repeated record is free.
    FileEditor again;
    ASSERT_TRUE(again.open(app, 4, ctx, settings));
    // The rebuilt index lists record 3 as free, so reopening shows two articles and the third row
    // cannot be edited.
    EXPECT_EQ(again.indexState(), FileEditor::IndexState::Used);
    EXPECT_EQ(again.usedCount(), 2);
    EXPECT_FALSE(again.modified());
    EXPECT_EQ(again.cellText(2, code), "");
    EXPECT_EQ(again.setCell(2, editor.columnOf(Code::Caption), "x").outcome, Edit::ReadOnly);
}

TEST_F(FileEditorTest, ArticleCreatedAndDeletedAgainLeavesTheDeletionEntry)
{
    std::vector<QByteArray> codes(12, "0");
    codes[0] = "300", codes[2] = "100";
    writeRecords(4, pluFile(codes, ctx));
    FileEditor editor;
    ASSERT_TRUE(editor.open(app, 4, ctx, settings));
    const int code = editor.columnOf(Code::CodeNumber);
    const int caption = editor.columnOf(Code::Caption);
    // Typing into the code column does not edit it but asks for a code search.
    EXPECT_EQ(editor.setCell(0, code, "5").outcome, Edit::CodeSearch);
    // normalCode pads digits to eight and refuses anything else, and findCode returns the row
    // holding a code.
    EXPECT_EQ(editor.normalCode("200"), QByteArray("00000200"));
    EXPECT_FALSE(editor.normalCode("2x").has_value());
    EXPECT_EQ(editor.findCode("00000300"), 1);
    EXPECT_FALSE(editor.findCode("00000200").has_value());

    // Copying from row 0, the new article takes the first free record, index 1, and its row sits
    // between codes 100 and 300.
    const auto made = editor.createArticle("00000200", 0);
    ASSERT_EQ(made, 1); // between 100 and 300
    EXPECT_EQ(FileEditor::markerText(editor.row(1).marker), "+");
    EXPECT_EQ(editor.row(1).record, 1); // the first free record
    EXPECT_EQ(editor.cellText(1, caption), editor.cellText(0, caption)); // copied
    EXPECT_EQ(editor.usedCount(), 3);
    // Without a source row the article starts empty; code 50 sorts first and takes the next free
    // record, index 3.
    const auto plain = editor.createArticle("00000050", std::nullopt);
    ASSERT_EQ(plain, 0);
    EXPECT_EQ(editor.cellText(0, caption), "");
    EXPECT_EQ(editor.row(0).record, 3);

    // Deleting the new article leaves record index 1 entered as "10002-" with status byte 0, while
    // record index 3 is entered as 10004 with status 16.
    editor.deleteArticle(2); // the "+" article 200
    EXPECT_EQ(editor.setCell(2, caption, "x").outcome, Edit::ArticleDeleted);
    ASSERT_TRUE(editor.save());
    EXPECT_EQ(changes(), QStringList({ "10002-", "10004" }));
    EXPECT_EQ(quint8(recordOf(4, 2)[0]), 0);
    EXPECT_EQ(quint8(recordOf(4, 4)[0]), 16);
    const QByteArray index = readAll(path(62));
    // The used entries are in code order (50, 100, 300), followed by free records 4 to 11 and then
    // record 1, which was freed by the deletion.
    QByteArray expected = indexHeader(3) + indexEntry(16, { 0x50 }, 3)
        + indexEntry(16, { 0x00, 0x01 }, 2) + indexEntry(16, { 0x00, 0x03 }, 0);
    for (quint16 r = 4; r < 12; ++r)
        expected += indexEntry(0, {}, r);
    expected += indexEntry(0, {}, 1);
    EXPECT_EQ(index, expected);
}

TEST_F(FileEditorTest, FullArticleFileRefusesANewArticle)
{
    std::vector<QByteArray> codes;
    for (int i = 1; i <= 12; ++i)
        codes.push_back(QByteArray::number(i * 10));
    writeRecords(4, pluFile(codes, ctx));
    FileEditor editor;
    ASSERT_TRUE(editor.open(app, 4, ctx, settings));
    EXPECT_EQ(editor.usedCount(), 12);
    // With all twelve records holding articles no record is free, so no article is created.
    EXPECT_FALSE(editor.createArticle("00000005", std::nullopt).has_value());
}

TEST_F(FileEditorTest, ShortFileShowsDefaultsAndIsExtendedOnlyWhenSaved)
{
    const QByteArray two = records(3, 2, ctx);
    writeRecords(3, two);
    FileEditor editor;
    ASSERT_TRUE(editor.open(app, 3, ctx, settings));
    // The row count comes from the context, not the file, and missing rows show default records;
    // save extends the file with the default third record.
    ASSERT_EQ(editor.rowCount(), 4);
    const int caption = editor.columnOf(Code::Caption);
    EXPECT_EQ(editor.cellText(3, caption),
        RecordEncoding::readText(DefaultRecords::record(3, 4, ctx), 0));
    EXPECT_EQ(editor.setCell(3, caption, "Last").outcome, Edit::Accepted);
    EXPECT_EQ(readAll(path(3)), two);
    ASSERT_TRUE(editor.save());
    EXPECT_EQ(readAll(path(3)).size(), 4 * 43);
    EXPECT_EQ(readAll(path(3)).mid(2 * 43, 43), DefaultRecords::record(3, 3, ctx));
    EXPECT_EQ(RecordEncoding::readText(readAll(path(3)), 3 * 43), "Last");
}

TEST_F(FileEditorTest, ListsRoundTripAndChangeOnlyTheEditedEntry)
{
    struct Case {
        int n;
        int code;
        std::vector<RecordLists::Row> rows; ///< three entries
        RecordLists::Row changed; ///< the new second entry
        int first; ///< offset of the first entry
        int size; ///< bytes per entry
    };
    const std::vector<Case> cases = {
        { 5, Code::RegularBreaks, { { "10" }, { "20" }, { "30" } }, { "25" }, 90, 1 },
        { 5, Code::IrregularBreaks, { { "1" }, { "2" }, { "3" } }, { "9" }, 40, 1 },
        { 6, Code::PaymentRates,
            { { "100", "800", "12" }, { "200", "900", "3" }, { "5", "1", "7" } },
            { "250", "900", "3" }, 41, 7 },
        { 24, Code::MacroKeys, { { "5" }, { "6" }, { "7" } }, { "9" }, 31, 1 },
        { 25, Code::MenuItems, { { "1", "123" }, { "2", "456" }, { "3", "789" } }, { "2", "457" },
            45, 13 },
        { 29, Code::LookUpItems, { { "300" }, { "301" }, { "302" } }, { "999" }, 31, 2 },
        { 30, Code::LookUpItems, { { "4" }, { "5" }, { "6" } }, { "7" }, 31, 2 },
        { 31, Code::ActionSteps, { { "11", "100" }, { "12", "200" }, { "13", "300" } },
            { "12", "250" }, 58, 16 },
    };
    for (const Case& c : cases) {
        // A complete file is built, and three entries are written into its first record through
        // RecordLists::write.
        QByteArray file = records(c.n, ctx.pcRecords(c.n), ctx);
        const int size = int(file.size() / ctx.pcRecords(c.n));
        QByteArray first = file.left(size);
        ASSERT_TRUE(RecordLists::write(c.n, c.code, first, c.rows, ctx)) << c.n;
        file.replace(0, size, first);
        writeRecords(c.n, file);
        FileEditor editor;
        ASSERT_TRUE(editor.open(app, c.n, ctx, settings));
        const auto read = editor.list(0, c.code);
        // Writing back the list as read leaves the file byte for byte the same and the editor
        // unmodified.
        ASSERT_TRUE(editor.setList(0, c.code, read)) << c.n;
        EXPECT_EQ(readAll(path(c.n)), file) << c.n;
        EXPECT_FALSE(editor.modified()) << c.n;
        if (editor.columnOf(c.code) >= 0) { // Clerks show their pay rates without a column
            // Where the list has a column, the cell shows the number of entries.
            EXPECT_EQ(editor.cellText(0, editor.columnOf(c.code)), "3") << c.n;
        }

        auto edited = read;
        edited[1] = c.changed;
        ASSERT_TRUE(editor.setList(0, c.code, edited)) << c.n;
        // Only the bytes of the second entry, from first + size to first + 2 * size, may differ
        // after the list is written.
        const QByteArray after = readAll(path(c.n)); // written at once
        for (int i = 0; i < file.size(); ++i) {
            const bool inEntry = i >= c.first + c.size && i < c.first + 2 * c.size;
            if (!inEntry) {
                EXPECT_EQ(after[i], file[i]) << c.n << " byte " << i;
            }
        }
        EXPECT_NE(after, file) << c.n;
        EXPECT_EQ(FileEditor::markerText(editor.row(0).marker), "*");
    }

    // User Reports links.
    QByteArray file = records(14, 4, ctx);
    writeRecords(14, file);
    FileEditor editor;
    ASSERT_TRUE(editor.open(app, 14, ctx, settings));
    auto links = editor.reportLinks(1);
    ASSERT_TRUE(editor.setReportLinks(1, links));
    EXPECT_EQ(readAll(path(14)), file);
    links[2].flags = 0x05;
    links[2].fileEnd = 300;
    ASSERT_TRUE(editor.setReportLinks(1, links));
    const QByteArray after = readAll(path(14));
    for (int i = 0; i < file.size(); ++i) {
        // The second report record starts at byte 491, its links at 35 are 12 bytes each, and this
        // is the third link.
        const int link3 = 491 + 35 + 2 * 12;
        if (i < link3 || i >= link3 + 12) {
            EXPECT_EQ(after[i], file[i]) << "byte " << i;
        }
    }
    EXPECT_EQ(quint8(after[491 + 35 + 24 + 11]), 0x05);
}

TEST_F(FileEditorTest, IndexOfTheRightSizeThatNamesARecordTwiceIsRebuilt)
{
    std::vector<QByteArray> codes(12, "0");
    codes[5] = "42";
    writeRecords(4, pluFile(codes, ctx));
    QByteArray broken = indexHeader(1);
    for (int i = 0; i < 12; ++i)
        broken += indexEntry(16, { 0x42 }, 5); // every entry names record 6
    writeAll(path(62), broken);
    FileEditor editor;
    ASSERT_TRUE(editor.open(app, 4, ctx, settings));
    EXPECT_EQ(editor.indexState(), FileEditor::IndexState::Rebuilt);
    EXPECT_EQ(editor.usedCount(), 1);
    EXPECT_EQ(editor.row(0).record, 5);
    EXPECT_EQ(readAll(path(62)).size(), 4 + 12 * 11);
    EXPECT_EQ(readAll(path(62)).left(4), indexHeader(1));
}
