// The parameters and options: the built-in table and its topic lists, what a tab shows
// (country locks, the filter), the grid's shape, the working copy and the printout.
#include "base/EnglishTexts.h"
#include "base/UiTextTable.h"
#include "options/OptionCatalogue.h"
#include "options/OptionPrintout.h"
#include "options/OptionSections.h"
#include "options/OptionSelection.h"
#include "options/OptionValues.h"
#include "store/ApplicationConfig.h"

#include "TestHome.h"

#include <QFile>
#include <QFontMetrics>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace tillwise::base;
using namespace tillwise::options;
using namespace tillwise::store;

namespace {

// Shorthands for the two entry kinds used in the case tables.
constexpr OptionKind P = OptionKind::Parameter;
constexpr OptionKind O = OptionKind::Option;

TEST(OptionCatalogue, NamesAndHelpTopics)
{
    struct Case {
        OptionKind kind;
        int number;
        const char* name;
        int helpTopic;
    };
    // Parameters past 223 keep a "number - " name with empty text and topic 601000; options past
    // 538 show the bare number and topic 602000.
    const Case cases[] = {
        { P, 1, "1 - Computer Port", 601001 },
        { P, 2, "2 - Port#1 Wordsize/Baudrate", 601002 },
        { P, 7, "7 - Port#6 Wordsize/Baudrate", 601002 }, // 3..7 repeat the offset of 2
        { P, 8, "8 - Inactivity Time", 601003 },
        { P, 53, "53 - Register Number", 601008 },
        { P, 59, "59 - Decimals Base Currency", 601014 },
        { P, 223, "223 - Extra WLU#2 shown in Main Mode Menu", 601157 },
        { P, 224, "224 - ", 601000 },
        { P, 256, "256 - ", 601000 },
        { O, 1, "1 - Keytone Enabled", 602001 },
        { O, 16, "16 - Automatic Print of Currency 8", 602009 },
        { O, 17, "17 - Salesperson Selection Compulsory", 602010 },
        { O, 318, "318 - Print \"Contribuyente Formal\" (Fiscal)", 602278 },
        { O, 532, "532 - Save sales data in CSV file (Italy)", 602491 },
        { O, 538, "538 - Limited program menu", 602497 },
        { O, 539, "539", 602000 },
        { O, 1024, "1024", 602000 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OptionCatalogue::displayName(c.kind, c.number).toStdString(), c.name);
        EXPECT_EQ(OptionCatalogue::helpTopic(c.kind, c.number), c.helpTopic);
    }
}

// Every named entry has a text id of its own that no other text of the program uses, so a
// language file can translate it; its English stands in while the table has no text.
TEST(OptionCatalogue, TextIdsAreTheirOwnAndFollowTheLanguage)
{
    QSet<int> programTexts;
    for (const EnglishText& text : englishTexts())
        programTexts.insert(text.id);
    QSet<int> seen;
    for (const OptionKind kind : { P, O }) {
        // Parameters are named up to 223 and options up to 538; past that, entries carry number 0
        // and are skipped.
        const int named = kind == P ? 223 : 538;
        for (int n = 1; n <= OptionCatalogue::count(kind); ++n) {
            const OptionCatalogue::Entry entry = OptionCatalogue::entry(kind, n);
            ASSERT_EQ(entry.number, n <= named ? n : 0) << n;
            if (n > named)
                continue;
            EXPECT_TRUE(entry.textId > 0 && entry.textId < UiTextTable::Count) << n;
            EXPECT_FALSE(programTexts.contains(entry.textId)) << n << " uses " << entry.textId;
            EXPECT_FALSE(seen.contains(entry.textId)) << n << " shares " << entry.textId;
            seen.insert(entry.textId);
        }
    }
    // A table text replaces the English, so displayName shows the change at once.
    UiTextTable::instance().setText(OptionCatalogue::entry(O, 2).textId, "Dezimalpunkt");
    EXPECT_EQ(OptionCatalogue::displayName(O, 2), QStringLiteral("2 - Dezimalpunkt"));
}

TEST(OptionSections, TopicListsAndCaptions)
{
    struct Case {
        int section;
        const char* caption;
        QList<int> parameters;
        QList<int> someOptions;
        qsizetype optionCount;
    };
    const Case cases[] = {
        { 2, "Clerk", { 164, 174 }, { 4, 5, 6, 17, 519 }, 29 },
        { 5, "Interfaces", { 1, 2, 7, 21, 52, 56, 160 }, {}, 0 },
        // The built-in list also names 453, 454 and 470, which no parameter has.
        { 13, "Round", { 59, 91 }, { 104, 105, 106, 218, 258, 300, 361 }, 7 },
        { 18, "Brandel Filter", { 8, 9, 10, 21, 163 }, { 1, 41, 74, 535 }, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        const OptionSections::Section& s = OptionSections::section(c.section);
        EXPECT_EQ(OptionSections::caption(c.section).toStdString(), c.caption);
        for (const int n : c.parameters)
            EXPECT_TRUE(OptionSections::listed(c.section, P, n)) << n;
        for (const int n : c.someOptions)
            EXPECT_TRUE(OptionSections::listed(c.section, O, n)) << n;
        // A count of -1 skips the size check for that section.
        if (c.optionCount >= 0) {
            EXPECT_EQ(s.options.size(), c.optionCount);
        }
    }
    EXPECT_EQ(OptionSections::section(13).parameters, (QList<int> { 59, 91 }));
    EXPECT_EQ(OptionSections::section(1).kind, OptionSections::Kind::All);
    EXPECT_EQ(OptionSections::section(4).kind, OptionSections::Kind::Filter);
    EXPECT_EQ(OptionSections::caption(11), QStringLiteral("Receipt-/Slip Printer"));
    // parseList expands a..b ranges, sorts the result and drops the repeated 5.
    EXPECT_EQ(
        OptionSections::parseList("34, 4..6, 17..19, 5"), (QList<int> { 4, 5, 6, 17, 18, 19, 34 }));
}

// A country preset's options and parameters are in no tab at all.
TEST(OptionSelection, PresetLocksHideEntriesFromEveryTab)
{
    ApplicationConfig sweden = ApplicationConfig::defaultRecord();
    sweden.setCountryId(ApplicationConfig::CountrySweden);
    ApplicationConfig standard = ApplicationConfig::defaultRecord();
    const OptionValues values = OptionValues::fromConfig(sweden);
    const OptionSelection locked(sweden, values);
    const OptionSelection open(standard, values);
    const OptionFilter none;
    const OptionFilter reports { QStringLiteral("report"), false };
    for (int section = 1; section <= OptionSections::Count; ++section) {
        SCOPED_TRACE(section);
        for (const OptionFilter& filter : { none, reports }) {
            const QList<int> options = locked.members(section, filter, O);
            // Options 22, 108, 109 and 266 and parameter 95 are locked by the Swedish preset, and
            // none of them appears in any section, with no filter or with the report filter.
            for (const int n : { 22, 108, 109, 266 })
                EXPECT_FALSE(options.contains(n)) << n;
            EXPECT_FALSE(locked.members(section, filter, P).contains(95));
        }
    }
    EXPECT_TRUE(open.members(OptionSections::All, none, O).contains(108));
    EXPECT_TRUE(open.members(OptionSections::All, none, P).contains(95));
    // Twenty options are locked for Sweden, so the All tab shows 1004.
    EXPECT_EQ(locked.members(OptionSections::All, none, O).size(), 1024 - 20);
}

TEST(OptionSelection, FilterByTextAndBySetValues)
{
    const ApplicationConfig config = ApplicationConfig::defaultRecord();
    OptionValues values = OptionValues::fromConfig(config);
    // Every option is cleared first, so only 7 and 600 are set and the set-values filter has known
    // results.
    for (int n = 1; n <= 1024; ++n)
        values.setOption(n, false);
    values.setOption(7, true);
    values.setOption(600, true);
    for (const int n : { 13, 15, 16 })
        values.setParameter(n, 0);
    values.setParameter(14, 3);
    const OptionSelection selection(config, values);

    for (const char* text : { "journal", "JOURNAL", "Journal" }) {
        SCOPED_TRACE(text);
        const OptionFilter filter { QString::fromLatin1(text), false };
        const QList<int> parameters = selection.members(OptionSections::Filter, filter, P);
        const QList<int> options = selection.members(OptionSections::Filter, filter, O);
        // Matching ignores case, and parameters 13 to 16 match whatever their values are.
        EXPECT_EQ(parameters, (QList<int> { 13, 14, 15, 16 }));
        for (const int n : { 7, 8, 22, 23, 108, 109, 208, 230, 239, 248, 303 })
            EXPECT_TRUE(options.contains(n)) << n;
        for (const int n : options) {
            // Only named options carry text, so a text match never goes past 538.
            EXPECT_LE(n, 538);
            EXPECT_TRUE(OptionCatalogue::text(O, n).toLower().contains(QStringLiteral("journal")));
        }
        EXPECT_EQ(selection.parameterPlaces(OptionSections::Filter, filter), 4);
    }
    const OptionFilter setJournal { QStringLiteral("journal"), true };
    EXPECT_EQ(selection.members(OptionSections::Filter, setJournal, P), (QList<int> { 14 }));
    EXPECT_EQ(selection.members(OptionSections::Filter, setJournal, O), (QList<int> { 7 }));
    // Set values alone: unnamed entries pass too.
    const OptionFilter setOnly { QString(), true };
    EXPECT_EQ(selection.members(OptionSections::Filter, setOnly, O), (QList<int> { 7, 600 }));
    // With an empty filter the Filter tab counts all 256 parameter places, and the All tab counts
    // 256 even with a filter; section 13 has only its two parameters, 59 and 91.
    EXPECT_EQ(selection.parameterPlaces(OptionSections::Filter, OptionFilter {}), 256);
    EXPECT_EQ(selection.parameterPlaces(OptionSections::All, setJournal), 256);
    EXPECT_EQ(selection.parameterPlaces(13, OptionFilter {}), 2);
}

TEST(ParameterGridShape, ColumnsRowsAndPlaces)
{
    struct Case {
        int places;
        int columns;
        int rows;
    };
    // Up to 16 places fit two columns with one row each; beyond that, four columns hold two places
    // per row, so 17 places need 9 rows and 256 need 128.
    const Case cases[] = { { 0, 2, 0 }, { 2, 2, 2 }, { 16, 2, 16 }, { 17, 4, 9 }, { 256, 4, 128 } };
    for (const Case& c : cases) {
        const ParameterGridShape shape = ParameterGridShape::forPlaces(c.places);
        EXPECT_EQ(shape.columns, c.columns) << c.places;
        EXPECT_EQ(shape.rows, c.rows) << c.places;
    }
    const ParameterGridShape all = ParameterGridShape::forPlaces(256);
    // With 128 rows, place 127 is the last row of the first pair and place 128 starts the second
    // pair at value column 3.
    EXPECT_EQ(std::make_pair(all.rowOf(127), all.valueColumnOf(127)), std::make_pair(127, 1));
    EXPECT_EQ(std::make_pair(all.rowOf(128), all.valueColumnOf(128)), std::make_pair(0, 3));
    EXPECT_EQ(std::make_pair(all.rowOf(255), all.valueColumnOf(255)), std::make_pair(127, 3));
}

TEST(OptionValues, TypedValuesAndWhereTheyAreStored)
{
    struct Case {
        const char* typed;
        int stored;
    };
    // Typed text is trimmed and stored as its low byte: 300 stores 44, 256 stores 0 and -1 stores
    // 255; text that is not a number stores 0.
    const Case cases[] = { { "7", 7 }, { "300", 44 }, { "256", 0 }, { "abc", 0 }, { "", 0 },
        { " 12 ", 12 }, { "-1", 255 } };
    for (const Case& c : cases) {
        ApplicationConfig config;
        OptionValues values;
        values.setParameter(200, OptionValues::parseValue(QString::fromLatin1(c.typed)));
        values.applyTo(config);
        EXPECT_EQ(config.parameter(200), c.stored) << c.typed;
    }

    ApplicationConfig config;
    OptionValues values;
    values.setOption(1, true);
    values.setOption(512, true);
    values.setOption(513, true);
    values.setOption(1024, true);
    values.setParameter(128, 5);
    values.setParameter(129, 6);
    values.applyTo(config);
    // Options are bits, lowest first: option 512 is bit (512 - 1) % 8 = 7 of byte 2290 + (512 - 1)
    // / 8 = 2353, and options 513 to 1024 start again at byte 4684. Parameters 1 to 128 are bytes
    // from 2162 on, and 129 onward from 4382.
    EXPECT_EQ(config.u8(2290), 0x01);
    EXPECT_EQ(config.u8(2290 + 63), 0x80);
    EXPECT_EQ(config.u8(4684), 0x01);
    EXPECT_EQ(config.u8(4684 + 63), 0x80);
    EXPECT_EQ(config.u8(2162 + 127), 5);
    EXPECT_EQ(config.u8(4382), 6);
    // Reading the written record gives the same values back, across both the option blocks and
    // both the parameter blocks.
    EXPECT_EQ(OptionValues::fromConfig(config), values);
}

// A record of nothing but 0xFF bytes reads as every option set and every parameter 255,
// and written back unchanged it stays the same.
TEST(OptionValues, RecordOfAllOnesComesBackUnchanged)
{
    auto record = ApplicationConfig::fromBytes(QByteArray(ApplicationConfig::Size, char(0xFF)));
    ASSERT_TRUE(record.ok());
    const OptionValues values = OptionValues::fromConfig(*record);
    EXPECT_TRUE(values.option(1) && values.option(700) && values.option(1024));
    EXPECT_EQ(values.parameter(1), 255);
    EXPECT_EQ(values.parameter(256), 255);
    ApplicationConfig written = *record;
    values.applyTo(written);
    // Writing the values back reproduces every byte of the all-ones record.
    EXPECT_EQ(written.toBytes(), record->toBytes());
}

TEST(OptionPrintout, PageNumbersValuesAndPagesOfEntries)
{
    struct PageCase {
        const char* text;
        const char* expected;
    };
    // Text 431 is the page template: its two 1s become the page and the total, and a template
    // without numbers gets the total appended in brackets.
    const PageCase pages[] = { { "Page 1 of 1", "Page 3 of 11" },
        { "Seite 1 von 1", "Seite 3 von 11" }, { "Page", "Page 3 (11)" }, { "1 / 1", "3 / 11" } };
    for (const PageCase& c : pages) {
        UiTextTable::instance().setText(431, c.text);
        EXPECT_EQ(OptionPrintout::pageText(3, 11).toStdString(), c.expected);
    }

    OptionValues values;
    values.setOption(3, true);
    values.setParameter(59, 300);
    const OptionPrintout options(O, values, QStringLiteral("/shop/SHOP.VAP"));
    // A set option prints as (X), an unset one as nothing, and a parameter as its number.
    EXPECT_EQ(options.valueText(3), QStringLiteral("(X)"));
    EXPECT_EQ(options.valueText(4), QString());
    EXPECT_EQ(options.title(), QStringLiteral("Options"));
    EXPECT_EQ(options.jobTitle(), QStringLiteral("Varenta Programming Utility - Options"));
    EXPECT_EQ(OptionPrintout(P, values, QString()).valueText(59), QStringLiteral("300"));

    // 50 lines a page: 100 entries, the last page the rest.
    EXPECT_EQ(options.pageCount(50), 11);
    // At 100 entries a page, 1024 options need 11 pages, the last holding 1001 to 1024; 256
    // parameters need 3.
    EXPECT_EQ(options.entriesOnPage(0, 50).first(), 1);
    EXPECT_EQ(options.entriesOnPage(0, 50).last(), 100);
    EXPECT_EQ(options.entriesOnPage(10, 50),
        QList<int>({ 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012, 1013,
            1014, 1015, 1016, 1017, 1018, 1019, 1020, 1021, 1022, 1023, 1024 }));
    EXPECT_EQ(OptionPrintout(P, values, QString()).pageCount(50), 3);
}

int pdfPages(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(file.readAll());
    // Page objects are counted in the raw PDF text; [^s] keeps the /Pages tree node out of the
    // count.
    return int(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

// All 1024 options on A4 at 10 pt: the page less an inch, less eight lines, in two pairs.
TEST(OptionPrintout, PrintsEveryOptionOverTheExpectedPages)
{
    TestHome home;
    const QString path = home.file(QStringLiteral("options.pdf"));
    QPdfWriter writer(path);
    writer.setResolution(300);
    writer.setPageSize(QPageSize(QPageSize::A4));
    OptionValues values;
    values.setOption(1000, true);
    const OptionPrintout printout(O, values, QStringLiteral("/shop/SHOP.VAP"));
    ASSERT_TRUE(printout.print(writer));

    QFont font;
    font.setPointSize(10);
    const int pageHeight = qRound(QPageSize(QPageSize::A4).size(QPageSize::Inch).height() * 300);
    // The font metrics are taken on the writer, so the line height is in the same 300 dpi pixels
    // as the page height.
    const int lines = (pageHeight - 300) / QFontMetrics(font, &writer).height() - 8;
    EXPECT_EQ(OptionPrintout::linesPerPage(writer), lines);
    // Two columns of lines go on each page, rounded up: the ceiling of 1024 / (2 * lines).
    const int expectedPages = (1024 + 2 * lines - 1) / (2 * lines);
    EXPECT_GT(expectedPages, 1);
    EXPECT_EQ(printout.pageCount(lines), expectedPages);
    QList<int> printed;
    for (int page = 0; page < expectedPages; ++page)
        printed += printout.entriesOnPage(page, lines);
    EXPECT_EQ(printed.size(), 1024);
    EXPECT_EQ(printed.last(), 1024);
    // The PDF itself must hold exactly that many pages.
    EXPECT_EQ(pdfPages(path), expectedPages);
}

} // namespace
