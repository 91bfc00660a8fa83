// The editing rules of the text editor without a window: how the texts of each mode are read
// into rows and written back to their bytes.
#include "store/TextSheet.h"
#include "store/ApplicationConfig.h"
#include "store/RegisterFileId.h"
#include "store/TextRecord.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tillwise::store;

namespace {

// Width of one receipt line, as in the block helpers below.
constexpr int W = ApplicationConfig::TextLineSize;

// A receipt block of 9 lines of 42 bytes: the given texts, then empty lines.
QByteArray receiptBlock(const QList<QByteArray>& lines, char attribute = 0)
{
    // Each given line gets the attribute in the last byte of its slot; slots after the given lines
    // stay all zero, which the sheet reads as empty.
    QByteArray block(ApplicationConfig::TextBlockSize, '\0');
    for (int i = 0; i < lines.size(); ++i) {
        block.replace(i * W, lines[i].size(), lines[i]);
        block[i * W + W - 1] = attribute;
    }
    return block;
}

// Every layout here uses a fresh config with endorsement text size 20 and 4 lines, so Endorsements
// get 4 entries of 20 characters.
TextSheet::Layout layout(TextMode mode, int country = 0, int languageMode = 0)
{
    ApplicationConfig config;
    config.setCountryId(country);
    config.setSizing(RegisterFileId::Endorsement, SizingField::TextSize, 20);
    config.setSizing(RegisterFileId::Endorsement, SizingField::TextLines, 4);
    return TextSheet::layoutFor(mode, config, languageMode);
}

// Lists every default entry of a block, counted from 1, as read expects for its default texts.
QList<QByteArray> defaultsOf(TextRecord::Block block)
{
    QList<QByteArray> texts;
    for (int n = 1; n <= TextRecord::entryCount(block); ++n)
        texts.append(TextRecord::defaults().entry(block, n));
    return texts;
}

} // namespace

TEST(TextSheet, ModesLayOutTheirEntries)
{
    struct Case {
        TextMode mode;
        int country;
        int languageMode;
        int entries;
        int keep;
        bool attributes;
        bool defaults;
        bool selector;
    };
    // keep is how many characters a row holds when written: 40 for receipt lines, 41 for owner
    // data, the entry width less one for record blocks (Days 14 gives 13), and the text size for
    // endorsements.
    const Case cases[] = {
        { TextMode::Header, 0, 0, 9, 40, true, false, true },
        { TextMode::Header, 0, 1, 3, 40, true, false, true }, // language mode 1
        { TextMode::Trailer, 0, 1, 3, 40, true, false, true },
        { TextMode::SlipHeader, 0, 1, 9, 40, true, false, true },
        { TextMode::SlipTrailer, 0, 0, 9, 40, true, false, true },
        { TextMode::SlipTrailer, 500, 0, 9, 41, false, false, false }, // owner data
        { TextMode::GeneralTexts, 0, 0, 128, 17, false, true, false },
        { TextMode::Days, 0, 0, 7, 13, false, true, false },
        { TextMode::ProgrammingTexts, 0, 0, 128, 8, false, true, false },
        { TextMode::Endorsements, 0, 0, 4, 20, true, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        const TextSheet::Layout l = layout(c.mode, c.country, c.languageMode);
        EXPECT_EQ(l.entries, c.entries);
        EXPECT_EQ(l.keep, c.keep);
        EXPECT_EQ(l.hasAttributes(), c.attributes);
        EXPECT_EQ(l.defaults, c.defaults);
        EXPECT_EQ(l.selector, c.selector);
    }
    EXPECT_EQ(layout(TextMode::Endorsements).typingLimit, 20);
    // Endorsements limit typing to their text size of 20; the header reports -1.
    EXPECT_EQ(layout(TextMode::Header).typingLimit, -1);
}

TEST(TextSheet, TextLinesStartAtTheFirstEmptyLine)
{
    struct Case {
        QList<QByteArray> lines;
        int languageMode;
        int expected;
    };
    // Shown lines stop at the first empty line: two texts give 2, none gives 0, and nine give all
    // 9; in language mode 1 there are only 3 entries, so five texts still give 3.
    const Case cases[] = {
        { { "ONE", "TWO" }, 0, 2 }, // third line empty
        { {}, 0, 0 }, { { "1", "2", "3", "4", "5", "6", "7", "8", "9" }, 0, 9 }, // none empty: all
        { { "1", "2", "3", "4", "5" }, 1, 3 }, // language mode 1 offers 0..3
    };
    for (const Case& c : cases) {
        const TextSheet sheet
            = TextSheet::read(layout(TextMode::Header, 0, c.languageMode), receiptBlock(c.lines));
        EXPECT_EQ(sheet.initialLines(), c.expected);
        EXPECT_EQ(sheet.shownLines(), c.expected);
        EXPECT_FALSE(sheet.hasChanges());
    }
}

TEST(TextSheet, ReceiptLinesAreWrittenByTheRules)
{
    // Three lines, each stored with attribute 4.
    const QByteArray original = receiptBlock({ "FIRST", "SECOND", "THIRD" }, 4);
    struct Case {
        const char* what;
        std::function<void(TextSheet&)> edit;
        int line;
        QByteArray expected; // the whole 42-byte line
    };
    // An emptied row inside the text is stored as 40 blanks, keeping the line non-empty, since
    // read ends the text at its first empty line; the zero and attribute 4 follow.
    const QByteArray blanks40 = QByteArray(40, ' ') + QByteArray(1, '\0') + QByteArray(1, 4);
    const Case cases[] = {
        { "an emptied row inside the text is 40 blanks", [](TextSheet& s) { s.setText(1, ""); }, 1,
            blanks40 },
        { "45 characters are cut to 40", [](TextSheet& s) { s.setText(0, QByteArray(45, 'x')); }, 0,
            QByteArray(40, 'x') + QByteArray(1, '\0') + QByteArray(1, 4) },
        { "attribute 3 is stored as 2", [](TextSheet& s) { s.setAttribute(2, "3"); }, 2,
            QByteArray("THIRD") + QByteArray(36, '\0') + QByteArray(1, 2) },
        { "an attribute that is not 1..8 is stored as 0",
            [](TextSheet& s) { s.setAttribute(2, "x9"); }, 2,
            QByteArray("THIRD") + QByteArray(36, '\0') + QByteArray(1, 0) },
        { "a line beyond Text Lines loses its first byte and attribute",
            [](TextSheet& s) { s.setShownLines(2); }, 2,
            QByteArray(1, '\0') + QByteArray("HIRD") + QByteArray(37, '\0') },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh sheet read from the same original, so the edits do not add
        // up.
        TextSheet sheet = TextSheet::read(layout(TextMode::Header), original);
        c.edit(sheet);
        EXPECT_TRUE(sheet.hasChanges());
        // write overlays the rows on the given block and returns a block of the same size.
        const QByteArray written = sheet.write(original);
        ASSERT_EQ(written.size(), ApplicationConfig::TextBlockSize);
        EXPECT_EQ(written.mid(c.line * W, W), c.expected);
    }
}

TEST(TextSheet, ZeroTextLinesEmptiesEveryLine)
{
    const QByteArray original = receiptBlock({ "A", "B", "C", "D", "E", "F", "G", "H", "I" }, 6);
    TextSheet sheet = TextSheet::read(layout(TextMode::Trailer), original);
    // The stored 6 is shown as "7".
    EXPECT_EQ(sheet.row(0).attribute, "7"); // stored 6
    // With zero shown lines, every line's first byte and attribute must become zero.
    sheet.setShownLines(0);
    const QByteArray written = sheet.write(original);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(written.at(i * W), '\0') << i;
        EXPECT_EQ(written.at(i * W + W - 1), '\0') << i;
    }
}

TEST(TextSheet, AttributeShownAsStoredPlusOne)
{
    QByteArray block = receiptBlock({ "A", "B", "C" });
    block[W - 1] = 7;
    // 0x0A keeps 2 in its low three bits and shows "3"; row 2's stored 0 shows "1".
    block[2 * W - 1] = char(0x0A); // only the low three bits count
    const TextSheet sheet = TextSheet::read(layout(TextMode::Header), block);
    EXPECT_EQ(sheet.row(0).attribute, "8");
    EXPECT_EQ(sheet.row(1).attribute, "3");
    EXPECT_EQ(sheet.row(2).attribute, "1");
}

TEST(TextSheet, BlankMarkersOpenWithTheDefaultText)
{
    struct Case {
        TextMode mode;
        TextRecord::Block block;
        int entry; // counted from 1
        QByteArray stored;
        QByteArray shown;
        bool note;
    };
    const Case cases[] = {
        { TextMode::GeneralTexts, TextRecord::Block::GeneralTexts, 4, QByteArray(17, ' '), "Amount",
            true },
        { TextMode::Days, TextRecord::Block::Days, 1, QByteArray(13, ' '), "Monday", true },
        { TextMode::GeneralMessages, TextRecord::Block::GeneralMessages, 2, QByteArray(25, ' '),
            "Powered Up", true },
        { TextMode::ProgrammingTexts, TextRecord::Block::ProgrammingTexts, 1, QByteArray(8, ' '),
            "Param", true },
        // An empty stored entry stays empty; so do other numbers of blanks, and markers
        // whose default is empty.
        { TextMode::ErrorMessages, TextRecord::Block::ErrorMessages, 1, "", "", false },
        { TextMode::GeneralTexts, TextRecord::Block::GeneralTexts, 4, QByteArray(16, ' '),
            QByteArray(16, ' '), false },
        { TextMode::GeneralTexts, TextRecord::Block::GeneralTexts, 78, QByteArray(17, ' '),
            QByteArray(17, ' '), false },
    };
    for (const Case& c : cases) {
        // A stored entry of exactly width - 1 blanks is a marker: read shows the default text
        // instead, marks the row changed and shows the note; Days entry 1 with 13 blanks (width
        // 14) opens as "Monday".
        SCOPED_TRACE(c.stored.size());
        TextRecord record;
        record.setEntry(c.block, c.entry, c.stored);
        const int width = TextRecord::entryWidth(c.block);
        const QByteArray bytes = record.bytes().mid(
            TextRecord::offset(c.block), width * TextRecord::entryCount(c.block));
        const TextSheet sheet = TextSheet::read(layout(c.mode), bytes, defaultsOf(c.block));
        const TextSheet::Row& row = sheet.row(c.entry - 1);
        EXPECT_EQ(row.text, c.shown);
        EXPECT_EQ(row.defaultText, TextRecord::defaults().entry(c.block, c.entry));
        EXPECT_EQ(sheet.noteVisible(), c.note);
        EXPECT_EQ(row.changed, c.note);
        EXPECT_EQ(sheet.hasChanges(), c.note);
        // Written back, the row holds what it showed.
        const QByteArray written = sheet.write(bytes);
        // The written entry is the shown text padded with zeros to the full width.
        EXPECT_EQ(written.mid((c.entry - 1) * width, width),
            c.shown + QByteArray(width - c.shown.size(), '\0'));
    }
}

TEST(TextSheet, DuplicateLeftTakesTheDefault)
{
    const QByteArray bytes(7 * 14, '\0');
    TextSheet sheet
        = TextSheet::read(layout(TextMode::Days), bytes, defaultsOf(TextRecord::Block::Days));
    // duplicateDefault copies only row 1's default "TuesDay" into its text and marks just that row
    // changed.
    sheet.duplicateDefault(1);
    EXPECT_EQ(sheet.row(1).text, "TuesDay");
    EXPECT_TRUE(sheet.row(1).changed);
    EXPECT_FALSE(sheet.row(0).changed);
    // Row 1 is Days entry 2 at byte 14: its text followed by a zero.
    EXPECT_EQ(sheet.write(bytes).mid(14, 8), QByteArray("TuesDay\0", 8));
}

TEST(TextSheet, OwnerDataHasNineLabelledRowsOf41Characters)
{
    QByteArray block(ApplicationConfig::TextBlockSize, '\0');
    const QByteArray name(41, 'N');
    block.replace(0, name.size(), name);
    TextSheet sheet = TextSheet::read(layout(TextMode::SlipTrailer, 500), block);
    ASSERT_EQ(sheet.rowCount(), 9);
    EXPECT_EQ(sheet.shownLines(), 9); // no selector: every row, though line 2 is empty
    EXPECT_EQ(sheet.row(0).label, "Owner Name");
    EXPECT_EQ(sheet.row(6).label, "VAT ID Number");
    EXPECT_EQ(sheet.row(7).label, "");
    EXPECT_EQ(sheet.row(8).label, "Dept# Links");
    EXPECT_EQ(sheet.row(0).text, name);
    EXPECT_TRUE(sheet.row(0).attribute.isEmpty());

    const QByteArray city = QByteArray(41, 'C');
    // 41 'C' plus "overflow" is cut to 41 characters; the 42nd byte is zero, since owner rows have
    // no attribute.
    sheet.setText(3, city + "overflow");
    const QByteArray written = sheet.write(block);
    EXPECT_EQ(written.mid(0, W), name + QByteArray(1, '\0'));
    EXPECT_EQ(written.mid(3 * W, W), city + QByteArray(1, '\0'));
    // Unlike an emptied receipt row inside the text, the empty owner row 1 stays all zeros.
    EXPECT_EQ(written.mid(W, W), QByteArray(W, '\0')); // an empty row stays empty
}

TEST(TextSheet, EndorsementLinesKeepBlanksAfterTheText)
{
    // Text size 20: the attribute lies in byte 20 of each 41-byte line.
    QByteArray lines(99 * 41, '\0');
    // Lines are 41 bytes wide with the attribute at byte 20; stored 1 reads as "2".
    lines.replace(0, 5, "HELLO");
    lines[20] = 1;
    lines.replace(41, 4, "NEXT");
    TextSheet sheet = TextSheet::read(layout(TextMode::Endorsements), lines);
    // The third line is empty, so the text ends after two lines.
    EXPECT_EQ(sheet.initialLines(), 2);
    EXPECT_EQ(sheet.row(0).text, "HELLO");
    EXPECT_EQ(sheet.row(0).attribute, "2");

    // 26 letters are cut to the text size of 20.
    sheet.setText(0, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    sheet.setText(1, "Hi");
    sheet.setAttribute(1, "8");
    const QByteArray written = sheet.write(lines);
    EXPECT_EQ(written.mid(0, 21), QByteArray("ABCDEFGHIJKLMNOPQRST") + QByteArray(1, 1));
    // After the attribute, bytes 21..39 of the line are filled with blanks.
    EXPECT_EQ(written.mid(21, 19), QByteArray(19, ' '));
    // "Hi" is followed by a zero, then blanks up to the attribute, where "8" is stored as 7.
    EXPECT_EQ(written.mid(41, 21),
        QByteArray("Hi") + QByteArray(1, '\0') + QByteArray(17, ' ') + QByteArray(1, 7));
    // Lines 3 and 4 (of the 4 configured) are beyond Text Lines: first byte and attribute zero.
    EXPECT_EQ(written.at(82), '\0');
    EXPECT_EQ(written.at(82 + 20), '\0');
    EXPECT_EQ(written.size(), lines.size());
}
