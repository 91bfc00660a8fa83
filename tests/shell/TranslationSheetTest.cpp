// The translation editor's table: export lines, the import and its refusals, the way back
// into the UI text table, and the search.
#include "shell/TranslationSheet.h"
#include "base/LanguageFiles.h"
#include "base/UiTextTable.h"

#include <gtest/gtest.h>

using namespace tillwise::base;
using namespace tillwise;
using namespace tillwise::shell;

namespace {

// An export has a title row plus one row per ID from 0 to 1999, 2001 lines in all. Every field is
// quoted and the fields are joined by ";". The standard column reads the current table text, as
// row 2 shows. The new-text column repeats it unless set, and a ";" inside quotes stays part of
// the field.
TEST(TranslationSheetTest, ExportLinesStartWithTheTitleRow)
{
    UiTextTable::instance().setText(2, "&Neu");
    TranslationSheet sheet;
    sheet.setNewText(3, "&Kopieren; alles");
    const QList<QByteArray> lines = sheet.exportLines();
    ASSERT_EQ(lines.size(), 2001);
    EXPECT_EQ(lines.at(0), "\"#\";\"Standard Text\";\"New Text\"");
    EXPECT_EQ(lines.at(1), "\"0\";\"Varenta Programming Utility\";\"Varenta Programming Utility\"");
    EXPECT_EQ(lines.at(3), "\"2\";\"&Neu\";\"&Neu\"");
    EXPECT_EQ(lines.at(4), "\"3\";\"&Copy\";\"&Kopieren; alles\"");
    EXPECT_EQ(lines.at(2000), "\"1999\";\"\";\"\"");
}

TEST(TranslationSheetTest, ImportOfAnExportChangesNothing)
{
    TranslationSheet sheet;
    sheet.setNewText(3, "&Kopieren; alles");
    sheet.setNewText(1999, "last one");
    QList<QByteArray> lines = sheet.exportLines();
    // An empty last piece, as produced by a trailing line break, is accepted.
    lines.append(QByteArray()); // the line break after the last line
    TranslationSheet other;
    ASSERT_TRUE(other.importLines(lines).ok());
    for (int id = 0; id < TranslationSheet::Rows; ++id)
        ASSERT_EQ(other.newText(id), sheet.newText(id)) << id;
    EXPECT_EQ(other.standardText(3), "&Copy");
}

TEST(TranslationSheetTest, BadLinesAreRefusedAndChangeNothing)
{
    struct Case {
        const char* name;
        QByteArray line;
        const char* message;
    };
    // Errors name the 1-based line, here the third. A line needs three fields, and the ID must be
    // a number from 0 to 1999.
    const Case cases[] = {
        { "two fields", "\"5\";\"x\"", "line 3: three fields expected" },
        { "empty line inside", "", "line 3: three fields expected" },
        { "unknown id", "\"2000\";\"x\";\"y\"", "line 3: unknown text id \"2000\"" },
        { "no number", "\"abc\";\"x\";\"y\"", "line 3: unknown text id \"abc\"" },
    };
    for (const Case& c : cases) {
        TranslationSheet sheet;
        const QList<QByteArray> lines = { "\"#\";\"Standard Text\";\"New Text\"",
            "\"2\";\"&New\";\"&Neu\"", c.line, "\"4\";\"&Delete\";\"&L\xf6schen\"" };
        const Status imported = sheet.importLines(lines);
        ASSERT_FALSE(imported.ok()) << c.name;
        EXPECT_EQ(imported.error().text, QString::fromLatin1(c.message)) << c.name;
        // The refused import applied nothing, not even row 2 from the line before the bad one.
        EXPECT_EQ(sheet.newText(2), "&New") << c.name;
    }
    TranslationSheet sheet;
    // An empty list of lines is refused as well.
    EXPECT_FALSE(sheet.importLines({}).ok());
}

TEST(TranslationSheetTest, ApplyCutsTo40AndRestorePutsTheOldTextsBack)
{
    TranslationSheet sheet;
    // A 41-character text is cut to its first 40 when written to the table.
    const QByteArray long41 = QByteArray(40, 'a') + 'b';
    sheet.setNewText(52, long41);
    sheet.setNewText(53, "Abbrechen");
    sheet.applyToTable();
    EXPECT_EQ(UiTextTable::instance().text(52), QByteArray(40, 'a'));
    EXPECT_EQ(UiTextTable::instance().text(53), "Abbrechen");
    // restoreTable puts back the texts that were in the table before applyToTable.
    sheet.restoreTable();
    EXPECT_EQ(UiTextTable::instance().text(52), "OK");
    EXPECT_EQ(UiTextTable::instance().text(53), "Cancel");
}

TEST(TranslationSheetTest, FindLooksInBothTextColumns)
{
    TranslationSheet sheet;
    sheet.setNewText(10, "Dateien");
    // With the last flag false, a lowercase query finds "Dateien". With it true, the lowercase
    // query finds nothing, while the exact standard text "&Files" still finds row 10.
    EXPECT_EQ(sheet.find(QStringLiteral("dateien"), 0, true, false), 10);
    EXPECT_EQ(sheet.find(QStringLiteral("dateien"), 0, true, true), -1);
    EXPECT_EQ(sheet.find(QStringLiteral("&Files"), 0, true, true), 10);
    // Searching forward from 11 passes row 10 by. With the third argument false, a search from
    // 1999 works back to row 10.
    EXPECT_EQ(sheet.find(QStringLiteral("Dateien"), 11, true, false), -1);
    EXPECT_EQ(sheet.find(QStringLiteral("Dateien"), 1999, false, false), 10);
    // An empty query never matches.
    EXPECT_EQ(sheet.find(QString(), 0, true, false), -1);
}

} // namespace
