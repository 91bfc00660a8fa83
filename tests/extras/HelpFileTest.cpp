/*
 * Tests the help file reader. An indexer finds the "#$K:key#" markers in a byte stream, however
 * the stream is split. A document gives each marker row a key, a title and a text. A topic lookup
 * reads a topic number as subject digits, two section digits and three item digits, so 403002
 * means P4, S3, I2. A navigator lists one level at a time, with an optional filter, and there is a
 * text search and a choice of help file by language. Row 1 is the first marker, and in every case
 * here the indexer's list ends with an empty row.
 */
#include "extras/HelpFile.h"

#include "EndlessFiles.h"
#include "TestFiles.h"
#include "TestHome.h"

#include <QBuffer>
#include <QDir>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace tillwise;
using namespace tillwise::extras;

namespace {

// A small help file: two subjects, the first at the very start of the file; P6 holds the
// parameter section S1 and the option section S2 with four items each.
QByteArray fixture()
{
    // Rows of this fixture: 1 P4, 2 S3, 3 I1, 4 I2, 5 S4, 6 P6, 7 S1, 8 to 11 its items, 12 S2, 13
    // to 16 its items, 17 S3, 18 I5, 19 E, and 20 the empty closing row. The topic cases below
    // rely on these numbers, and the second S3 matters to searches from P6.
    return "#$K:P4#Configuration\r\nThe configuration window.\r\n"
           "#$K:S3#General options\r\n\r\n\r\nLogos and zones.\r\n"
           "#$K:I1#Logos\r\nLogo text.\r\n"
           "#$K:I2#Zones\r\nZone text.\r\n"
           "#$K:S4#Report sizes\r\nSizes.\r\n"
           "#$K:P6#System\r\nSystem text.\r\n"
           "#$K:S1#Parameters\r\nAll parameters.\r\n"
           "#$K:I1#Port\r\np1\r\n#$K:I2#Baud\r\np2\r\n#$K:I3#Time\r\np3\r\n#$K:I4#Printer\r\np4\r\n"
           "#$K:S2#Options\r\nAll options.\r\n"
           "#$K:I1#Opt one\r\no1\r\n#$K:I2#Opt two\r\no2\r\n#$K:I3#Opt three\r\no3\r\n"
           "#$K:I4#Opt four\r\no4\r\n"
           "#$K:S3#Zones\r\nZones.\r\n#$K:I5#Zone five\r\nz5\r\n"
           "#$K:E#\r\n";
}

// Collects the titles of a listed level in order, for comparing lists.
QStringList titles(const QList<HelpListEntry>& list)
{
    QStringList out;
    for (const HelpListEntry& e : list)
        out << e.title;
    return out;
}

} // namespace

TEST(HelpIndex, FindsMarkersOfEveryLevelWithTheByteBeforeAsStart)
{
    // Each marker here follows one byte, and keys of two, three and four characters are covered.
    const QByteArray bytes = "x#$K:P1#T\r\n#$K:S12#U\r\n#$K:I123#V\r\n#$K:E#";
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const QList<HelpRow> rows = HelpIndexer::index(buffer);
    // A row is key, start and end. Start is the byte before the marker: 0 for P1, where that byte
    // is the x. End is the first byte after the marker's closing #. The E marker closes the file,
    // so its end is the size.
    const QList<HelpRow> expected = {
        { "P1", 0, 8 },
        { "S12", bytes.indexOf("#$K:S12") - 1, bytes.indexOf("#U") + 1 },
        { "I123", bytes.indexOf("#$K:I123") - 1, bytes.indexOf("#V") + 1 },
        { "E", bytes.indexOf("#$K:E") - 1, bytes.size() },
        {},
    };
    EXPECT_EQ(rows, expected);
}

TEST(HelpIndex, ReadsMarkersAcrossBlockEndsAndSkipsWhatIsNoMarker)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QList<QByteArray> keys;
    };
    // A key of five characters is accepted and one of six skipped. An unclosed marker gives no
    // row, and a marker closed by the last byte still counts. An empty key is a row, and a broken
    // prefix is passed over so the marker right after it is found.
    const Case cases[] = {
        { "no markers", "plain text # with a number sign\r\n", {} },
        { "six-character key", "#$K:P1#a\r\n#$K:I1234#b\r\n#$K:I12345#c\r\n", { "P1", "I1234" } },
        { "number sign inside text", "Port#1 Baud#$K:I2#x", { "I2" } },
        { "unclosed marker", "#$K:P1#a#$K:S1", { "P1" } },
        { "marker at the very end", "#$K:P1#a\r\n#$K:S2#", { "P1", "S2" } },
        { "empty key", "#$K:#x", { "" } },
        { "prefix too short", "#$K#$K:P3#", { "P3" } },
    };
    for (const Case& c : cases) {
        // Byte by byte and in one go give the same rows.
        HelpIndexer single;
        // Feeding one byte per call puts every marker across call boundaries.
        for (const char byte : c.bytes)
            single.feed(&byte, 1);
        const QList<HelpRow> bytewise = single.finish();
        HelpIndexer whole;
        whole.feed(c.bytes.constData(), c.bytes.size());
        const QList<HelpRow> rows = whole.finish();
        EXPECT_EQ(rows, bytewise) << c.name;
        QList<QByteArray> keys;
        // All rows but the last carry the keys; the last must be the empty closing row.
        for (qsizetype k = 0; k + 1 < rows.size(); ++k)
            keys << rows[k].key;
        EXPECT_EQ(keys, c.keys) << c.name;
        EXPECT_EQ(rows.last(), HelpRow {}) << c.name;
    }
    // A marker split by the 1024-byte block of the file reader.
    QByteArray split(1020, 'a');
    // The marker starts at byte 1020, so its seven bytes run past byte 1024.
    split += "#$K:P7#Keyboard\r\n";
    const HelpDocument document = HelpDocument::fromBytes(split);
    // The count of 2 is the marker's row plus the closing empty row.
    ASSERT_EQ(document.rowCount(), 2);
    EXPECT_EQ(document.key(1), "P7");
    EXPECT_EQ(document.title(1, 80), QStringLiteral("Keyboard"));
}

TEST(HelpDocument, EntryTextEndsBeforeTheNextMarkerAndTheLastIsCutAt4096Bytes)
{
    const HelpDocument document = HelpDocument::fromBytes(fixture());
    // Row 2 is S3 of P4. Its text skips the title line and the blank lines and stops before the I1
    // marker.
    EXPECT_EQ(document.text(2), QStringLiteral("Logos and zones."));
    EXPECT_EQ(document.title(2, 80), QStringLiteral("General options"));
    // Row 0 lies before the first marker and has no text.
    EXPECT_EQ(document.text(0), std::nullopt);

    const QByteArray last = "#$K:P1#Title\r\n" + QByteArray(5000, 'x');
    const HelpDocument tail = HelpDocument::fromBytes(last);
    ASSERT_TRUE(tail.text(1));
    // The last entry has no next marker, so its text is cut by the 4096-byte limit rather than at
    // the end of the 5000 x's.
    EXPECT_EQ(tail.text(1)->size(), 4096 - 7);
    // A marker at the very end has nothing to show.
    const HelpDocument atEnd = HelpDocument::fromBytes("#$K:P1#A\r\ntext\r\n#$K:P2#");
    // Row 1 ends at the P2 marker and so has text; row 2 has no bytes after its marker.
    EXPECT_TRUE(atEnd.text(1));
    EXPECT_EQ(atEnd.text(2), std::nullopt);
    EXPECT_EQ(atEnd.title(2, 80), std::nullopt);
}

TEST(HelpTopic, LooksUpSubjectSectionAndItem)
{
    const HelpDocument document = HelpDocument::fromBytes(fixture());
    const int rows = document.rowCount();
    // find searches a key from a start row to an end row, and rows + 1 keeps every row in range.
    // S1 and S2 are searched from P6 onward, past the rows of P4.
    const int p6 = document.find("P6", 1, rows + 1);
    const int s1 = document.find("S1", p6, rows + 1);
    const int s2 = document.find("S2", s1, rows + 1);
    struct Case {
        int topic;
        HelpTopicRows rows;
    };
    // A part not found is 0: 300000 finds no P3, and 499000 finds P4 but no S99. The fourth row is
    // rows in every case but the S1 ones, where it is the row of S2.
    const Case cases[] = {
        { 0, { 0, 0, 0, rows } },
        { 400000, { 1, 0, 0, rows } },
        { 403000, { 1, 2, 0, rows } },
        { 403002, { 1, 2, 4, rows } },
        { 404000, { 1, 5, 0, rows } },
        { 300000, { 0, 0, 0, rows } },
        { 499000, { 1, 0, 0, rows } },
        // Under S1 the item lookup stops at the first S2: item 4 of the parameters...
        { 601004, { p6, s1, s1 + 4, s2 } },
        // ...and item 5 exists only in a later section, which the lookup never reaches.
        { 601005, { p6, s1, 0, s2 } },
        { 603005, { p6, document.find("S3", p6, rows + 1), rows - 2, rows } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(locateTopic(document, c.topic), c.rows) << c.topic;
}

TEST(HelpNavigator, ListsLevelsAndShowsTheDeepestEntryFound)
{
    const HelpDocument document = HelpDocument::fromBytes(fixture());
    // With an empty filter every level is listed in full.
    HelpNavigator navigator(document, {});

    // Topic 0 lists the subjects, both P markers, and shows no text.
    HelpView view = navigator.openTopic(0);
    EXPECT_EQ(view.listLevel, 'P');
    EXPECT_EQ(titles(view.list), QStringList({ "Configuration", "System" }));
    EXPECT_FALSE(view.text);

    // The first subject of the file lists its sections like any other.
    view = navigator.openTopic(400000);
    EXPECT_EQ(view.listLevel, 'S');
    EXPECT_EQ(view.subjectTitle, QStringLiteral("Configuration"));
    EXPECT_EQ(titles(view.list), QStringList({ "General options", "Report sizes" }));

    // Section S3 of P4 lists its two items. The heading height depends on the level: 45 here, 65
    // for an item below.
    view = navigator.openTopic(403000);
    EXPECT_EQ(view.sectionKey, QStringLiteral("S3"));
    EXPECT_EQ(view.headingHeight, 45);
    EXPECT_EQ(titles(view.list), QStringList({ "Logos", "Zones" }));

    // A section without items shows its own text.
    view = navigator.openTopic(404000);
    EXPECT_TRUE(view.list.isEmpty());
    EXPECT_EQ(view.text, QStringLiteral("Sizes."));

    // A missing item shows the section's list; a found one its text.
    view = navigator.openTopic(403009);
    EXPECT_EQ(view.listLevel, 'I');
    // choose takes a row from the list; list[1] is the Zones item, row 4.
    view = navigator.choose(view.list[1].row);
    EXPECT_EQ(view.itemTitle, QStringLiteral("Zones"));
    EXPECT_EQ(view.headingHeight, 65);
    EXPECT_EQ(view.text, QStringLiteral("Zone text."));

    // The links walk back up: the section link to the section's items, the subject link to the
    // subject's sections, the index to the subjects.
    view = navigator.sectionLink();
    EXPECT_EQ(view.listLevel, 'I');
    view = navigator.subjectLink();
    EXPECT_EQ(view.listLevel, 'S');
    view = navigator.index();
    EXPECT_EQ(view.listLevel, 'P');
}

TEST(HelpNavigator, FilterListsOnlyThePlacedParametersOrOptions)
{
    const HelpDocument document = HelpDocument::fromBytes(fixture());
    HelpFilter filter;
    // For window section 3 the placed parameters are at offsets 2 and 4, the placed options at 1,
    // 3 and 4.
    filter.section = 3;
    filter.parameterOffsets = { 2, 4 };
    filter.optionOffsets = { 1, 3, 4 };
    HelpNavigator navigator(document, filter);

    // 602000 is section S2 of P6, so the option offsets apply and items 1, 3 and 4 are listed.
    HelpView view = navigator.openTopic(602000);
    EXPECT_TRUE(navigator.filterOn());
    EXPECT_EQ(navigator.filterKind(), HelpNavigator::FilterKind::Options);
    EXPECT_EQ(titles(view.list), QStringList({ "Opt one", "Opt three", "Opt four" }));

    // Section S1 uses the parameter offsets, giving items 2 and 4.
    view = navigator.openTopic(601000);
    EXPECT_EQ(navigator.filterKind(), HelpNavigator::FilterKind::Parameters);
    EXPECT_EQ(titles(view.list), QStringList({ "Baud", "Printer" }));

    // The subject link turns the filter off; another section keeps it off.
    navigator.subjectLink();
    EXPECT_FALSE(navigator.filterOn());
    view = navigator.openTopic(603000);
    EXPECT_FALSE(navigator.filterOn());

    // Section 1 of the window shows everything: no filtering.
    filter.section = 1;
    // Same offsets, but with section 1 all four options of S2 are listed.
    HelpNavigator all(document, filter);
    EXPECT_EQ(all.openTopic(602000).list.size(), 4);
}

TEST(HelpNavigator, FileWithoutMarkersHasAnEmptyTableOfContents)
{
    const HelpDocument document = HelpDocument::fromBytes("just text\r\nno markers\r\n");
    HelpNavigator navigator(document, {});
    // Without markers only the closing row exists, so the lookup finds subject 0 with nothing to
    // list or show.
    const HelpView view = navigator.openTopic(400000);
    EXPECT_EQ(view.subject, 0);
    EXPECT_TRUE(view.list.isEmpty());
    EXPECT_FALSE(view.text);
}

TEST(HelpSearch, FindsFromAPositionWithCaseAndWholeWordChoices)
{
    // Word starts: Zone at 0, zones at 5, ZONE at 11, zone at 16.
    const QString text = QStringLiteral("Zone zones ZONE zone");
    struct Case {
        const char* needle;
        qsizetype from;
        bool matchCase;
        bool wholeWord;
        qsizetype at;
    };
    // Ignoring case, the first hit is 0. With case, the "zone" inside "zones" at 5 matches. Whole
    // words from 1 skip "zones" and find ZONE at 11, or zone at 16 with case. From 17 no match is
    // left, and an empty needle never matches.
    const Case cases[] = {
        { "zone", 0, false, false, 0 },
        { "zone", 0, true, false, 5 },
        { "zone", 1, false, true, 11 },
        { "zone", 1, true, true, 16 },
        { "zone", 17, false, false, -1 },
        { "", 0, false, false, -1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            findInHelpText(text, QString::fromLatin1(c.needle), c.from, c.matchCase, c.wholeWord),
            c.at)
            << c.needle << " from " << c.from;
}

TEST(HelpFilePath, ChoosesTheFileByLanguageAndFolder)
{
    TestHome home;
    const QString help = home.file(QStringLiteral("help"));
    struct Case {
        const char* language;
        bool folder;
        QString path;
    };
    // The folder exists but holds no help file yet, so the choice rests on the language name
    // alone.
    QDir().mkpath(help);
    // The match is case-sensitive: "German" and "DEUTSCH" get the English file, while "german" and
    // "Swiss deutsch" get the German one.
    const Case withFolder[] = {
        { "english", true, help + QStringLiteral("/tillwise.DOC") },
        { "german", true, help + QStringLiteral("/tillwise_ger.doc") },
        { "Swiss deutsch", true, help + QStringLiteral("/tillwise_ger.doc") },
        { "German", true, help + QStringLiteral("/tillwise.DOC") },
        { "DEUTSCH", true, help + QStringLiteral("/tillwise.DOC") },
    };
    for (const Case& c : withFolder)
        EXPECT_EQ(helpFilePath(help, home.path(), QStringLiteral("tillwise"),
                      QString::fromLatin1(c.language)),
            c.path)
            << c.language;
    // With only the English help text there, a German language gets it.
    QFile english(help + QStringLiteral("/tillwise.DOC"));
    ASSERT_TRUE(english.open(QIODevice::WriteOnly));
    english.close();
    EXPECT_EQ(
        helpFilePath(help, home.path(), QStringLiteral("tillwise"), QStringLiteral("deutsch")),
        help + QStringLiteral("/tillwise.DOC"));
    // With the folder gone, the path falls back to the English file name in the home folder, even
    // for german.
    QDir(help).removeRecursively();
    EXPECT_EQ(helpFilePath(help, home.path(), QStringLiteral("tillwise"), QStringLiteral("german")),
        home.file(QStringLiteral("tillwise.DOC")));
}

TEST(HelpDocument, LargeAndBinaryFilesAreIndexedWithoutHarm)
{
    TestHome home;
    QByteArray bytes;
    // Ten MiB of random words from a fixed seed, so the run repeats exactly, with the only markers
    // at the very end.
    bytes.reserve(10 * 1024 * 1024 + 64);
    QRandomGenerator random(19);
    while (bytes.size() < 10 * 1024 * 1024) {
        const quint32 word = random.generate();
        bytes.append(reinterpret_cast<const char*>(&word), 4);
    }
    bytes.append("#$K:P9#Comms\r\n#$K:S6#Settings\r\ntext");
    const QString path = home.file(QStringLiteral("big.DOC"));
    writeAll(path, bytes);
    auto document = HelpDocument::open(path);
    ASSERT_TRUE(document.ok());
    HelpNavigator navigator(*document, {});
    // 906000 is subject P9, section S6. The section's text is the four bytes after its marker
    // line.
    const HelpView view = navigator.openTopic(906000);
    EXPECT_EQ(view.sectionTitle, QStringLiteral("Settings"));
    EXPECT_EQ(view.text, QStringLiteral("text"));
    // Opening a file that does not exist fails.
    EXPECT_FALSE(HelpDocument::open(home.file(QStringLiteral("missing.DOC"))).ok());
}

TEST(HelpDocument, EndlessOrHugeFilesAreRefusedUnread)
{
    const EndlessFiles endless(QStringLiteral(".DOC"));
    // Each endless or oversized file is opened inside runBounded and must fail with a format error
    // whose text names a help file.
    for (const EndlessFiles::Case& c : endless.cases()) {
        SCOPED_TRACE(c.name);
        endless.runBounded([&] {
            const auto document = HelpDocument::open(c.path);
            ASSERT_FALSE(document.ok());
            EXPECT_EQ(document.error().kind, ErrorKind::Format);
            EXPECT_TRUE(document.error().text.contains(QStringLiteral("a help file")))
                << qPrintable(document.error().text);
        });
    }
}
