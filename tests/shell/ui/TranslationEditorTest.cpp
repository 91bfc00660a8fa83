// The translation editor window on a language file: OK saves the edited texts as a
// language file that loads back, Cancel restores, CSV export and import, bad files.
#include "shell/ui/TranslationEditor.h"
#include "ScriptedPrompter.h"
#include "TestApp.h"
#include "TestHome.h"
#include "base/LanguageFiles.h"
#include "base/UiTextTable.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace tillwise::base;
using namespace tillwise;
using namespace tillwise::shell;

namespace {

// SetUp saves a language file whose texts 52 and 53 are German, then resets the in-memory table to
// English. Comparing grid, file and table then shows where each text came from.
struct TranslationEditorTest : ::testing::Test {
    TestHome home;
    ScriptedPrompter prompter;
    QString german = home.file("deutsch.wvp");
    QString csv = home.file("texts.csv");
    // Both service lambdas return this path whatever they are asked. It stays empty, meaning
    // nothing was chosen, until a test sets it.
    QString chosen;

    void SetUp() override
    {
        UiTextTable::instance().setText(52, "OK");
        UiTextTable::instance().setText(53, "Abbrechen");
        ASSERT_TRUE(testApp().languages().save(german).ok());
        UiTextTable::instance().resetToEnglish();
    }
    TranslationEditor::Services services()
    {
        return { [this](const QString&, const QString&) { return chosen; },
            [this](const QString&, const QString&, const QString&) { return chosen; } };
    }
    // Column 2 of a grid row holds the new text for that id, and column 1 holds the standard
    // English text.
    static void edit(TranslationEditor& editor, int id, const QString& text)
    {
        editor.grid()->item(id, 2)->setText(text);
    }
    // The file is decoded with the languages' scramble key, and the 41-byte slot of the id is cut
    // at its first NUL. For example, id 54 reads bytes 2214 to 2254. If decoding fails, the test
    // records a failure and gets an empty text.
    static QByteArray fileText(const QString& path, int id)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const Result<QByteArray> table
            = LanguageFiles::decode(file.readAll(), testApp().languages().scrambleKey());
        EXPECT_TRUE(table.ok());
        return table.ok() ? table.value().mid(41 * id, 41).split('\0').first() : QByteArray();
    }
};

TEST_F(TranslationEditorTest, OkSavesTheEditedTextsAsALanguageFile)
{
    TranslationEditor editor(testApp(), german, services());
    EXPECT_TRUE(editor.windowTitle().endsWith(QStringLiteral(" | ") + german));
    EXPECT_EQ(editor.grid()->item(53, 1)->text(), "Cancel");
    EXPECT_EQ(editor.grid()->item(53, 2)->text(), "Abbrechen");
    edit(editor, 54, QStringLiteral("&Hilfe"));
    // This 41-character text comes back from the file as 40 x's. A text is cut short so it still
    // ends inside its 41-byte slot.
    edit(editor, 47, QString(40, QLatin1Char('x')) + QLatin1Char('y'));
    editor.accept();

    EXPECT_EQ(fileText(german, 54), "&Hilfe");
    EXPECT_EQ(fileText(german, 47), QByteArray(40, 'x'));
    EXPECT_EQ(fileText(german, 53), "Abbrechen");
    EXPECT_EQ(QFile(german).size(), LanguageFiles::FileSize200);
    // Resetting first proves the German text comes from loading the saved file, not from the table
    // the editor left behind.
    UiTextTable::instance().resetToEnglish();
    ASSERT_TRUE(testApp().languages().load(german).ok());
    EXPECT_EQ(UiTextTable::instance().text(54), "&Hilfe");
}

TEST_F(TranslationEditorTest, CancelWithYesRestoresEveryText)
{
    TranslationEditor editor(testApp(), german, services());
    edit(editor, 54, QStringLiteral("&Hilfe"));
    editor.saveAs(); // nothing chosen: nothing saved
    prompter.script({ Prompter::Answer::Yes });
    // Yes to the discard question puts the whole table back to English. The file still holds the
    // "&Help" it was saved with in SetUp, because the edit was never written.
    editor.reject();
    EXPECT_EQ(prompter.lastText(), "Discard Changes Are you sure ?");
    EXPECT_EQ(UiTextTable::instance().text(53), "Cancel");
    EXPECT_EQ(UiTextTable::instance().text(54), "&Help");
    EXPECT_EQ(fileText(german, 54), "&Help");
}

TEST_F(TranslationEditorTest, ABrokenLanguageFileOpensOnTheDefaultValues)
{
    QFile file(german);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Overwriting bytes in the middle of the file makes it fail to decode. The editor then reports
    // "File Read Error", opens on the English defaults and marks its title with DEFAULT VALUES.
    file.seek(500);
    file.write("garbage");
    file.close();
    TranslationEditor editor(testApp(), german, services());
    EXPECT_TRUE(editor.windowTitle().endsWith(QStringLiteral(" | DEFAULT VALUES")));
    EXPECT_EQ(prompter.lastCaption(), "File Read Error");
    EXPECT_EQ(editor.grid()->item(53, 2)->text(), "Cancel");
    EXPECT_EQ(UiTextTable::instance().text(53), "Cancel");
}

TEST_F(TranslationEditorTest, ExportThenImportAndABadCsv)
{
    TranslationEditor editor(testApp(), german, services());
    chosen = csv;
    editor.exportTexts();
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray exported = file.readAll();
    file.close();
    // The export is a header row followed by one row per id, starting at 0. Each field is quoted,
    // separated by semicolons and ends with CRLF.
    EXPECT_TRUE(exported.startsWith("\"#\";\"Standard Text\";\"New Text\"\r\n\"0\";"));
    EXPECT_TRUE(exported.contains("\r\n\"53\";\"Cancel\";\"Abbrechen\"\r\n"));

    edit(editor, 53, QStringLiteral("changed"));
    // Importing the file just exported undoes the grid edit, in both the grid and the sheet.
    editor.importTexts();
    EXPECT_EQ(editor.grid()->item(53, 2)->text(), "Abbrechen");
    EXPECT_EQ(editor.sheet().newText(53), "Abbrechen");

    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The row with only two fields makes the import fail. The valid "Weg" row before it is not
    // applied either, so the grid keeps "Abbrechen".
    file.write(
        "\"#\";\"Standard Text\";\"New Text\"\r\n\"53\";\"Cancel\";\"Weg\"\r\n\"x\";\"y\"\r\n");
    file.close();
    editor.importTexts();
    EXPECT_EQ(prompter.lastCaption(), "Error");
    EXPECT_TRUE(prompter.lastText().startsWith(QString::fromUtf8("Couldn´t load data set")));
    EXPECT_EQ(editor.grid()->item(53, 2)->text(), "Abbrechen");
}

TEST_F(TranslationEditorTest, SearchFindsWrapsAndReportsMisses)
{
    TranslationEditor editor(testApp(), german, services());
    editor.showSearch();
    auto* field = editor.findChild<QLineEdit*>(QStringLiteral("Edit_search"));
    auto* label = editor.findChild<QLabel*>(QStringLiteral("Label_found"));
    // Editing the field starts a search that ignores case, since "abbrechen" finds "Abbrechen" and
    // selects its new-text cell in column 2.
    field->setText(QStringLiteral("abbrechen"));
    Q_EMIT field->textEdited(field->text());
    EXPECT_EQ(editor.grid()->currentRow(), 53);
    EXPECT_EQ(editor.grid()->currentColumn(), 2);
    // Row 53 is the only match, so the next search wraps around to it and the label reports the
    // wrap.
    editor.searchNext();
    EXPECT_EQ(editor.grid()->currentRow(), 53);
    EXPECT_EQ(label->text(), "Reached end of page, continued from top");
    field->setText(QStringLiteral("no such text anywhere"));
    Q_EMIT field->textEdited(field->text());
    EXPECT_EQ(label->text(), "Phrase not found");
    EXPECT_FALSE(editor.findChild<QPushButton*>(QStringLiteral("Next"))->isEnabled());
}

} // namespace
