/*
 * Tests the text editor dialog against a store whose endorsement file is written byte by byte by
 * the fixture. The tests drive the dialog through its named combo boxes, grid cells and buttons,
 * then check the file bytes, the update file entries and the store's text record. Each test builds
 * a Fixture, whose editor() opens a session on the fixture's store and hands it to the dialog. The
 * fixture's ScriptedPrompter answers the dialog's questions and keeps their text and caption for
 * the checks.
 */
#include "store/ui/TextEditor.h"
#include "ScriptedPrompter.h"
#include "TestContext.h"
#include "TestFiles.h"
#include "TestHome.h"
#include "base/ApplicationPath.h"
#include "store/ApplicationStore.h"
#include "store/EndorsementFile.h"
#include "store/RegisterFileId.h"
#include "store/TextRecord.h"
#include "store/UpdateFile.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace tillwise::base;
using namespace tillwise::store;

namespace {

// Finds a descendant of type T by object name; a missing widget is reported with its name as a
// non-fatal failure, and null is returned.
template <typename T> T* child(QWidget* parent, const char* name)
{
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// An open loose application with an endorsement file of four records (text size 20, three
// lines), each line "R<r>L<k>".
struct Fixture {
    TestHome home;
    ScriptedPrompter prompter;
    // Members are initialized in declaration order, so these paths are built after home has made
    // its folder and set the environment.
    QString vap = home.file(QStringLiteral("SHOP.VAP"));
    QString endorsements = home.file(QStringLiteral("SHOP.V22"));
    // testStore() needs a TestContext of the running test; without one it stops the program.
    ApplicationStore& store = testStore();

    Fixture()
    {
        store.config() = ApplicationConfig::defaultRecord();
        store.textRecord() = TextRecord::defaults().bytes();
        store.config().setRecords(RegisterFileId::Endorsement, 4);
        store.config().setSizing(RegisterFileId::Endorsement, SizingField::TextSize, 20);
        store.config().setSizing(RegisterFileId::Endorsement, SizingField::TextLines, 3);
        QByteArray bytes;
        for (int r = 1; r <= 4; ++r) {
            QByteArray record(EndorsementFile::RecordSize, '\0');
            for (int k = 0; k < 3; ++k) {
                const QByteArray text = QStringLiteral("R%1L%2").arg(r).arg(k + 1).toLatin1();
                // Line k of a record starts at byte 2 + 41 * k, so record 1 holds "R1L1" at 2,
                // "R1L2" at 43 and "R1L3" at 84; the rest stays zero, so each text ends in a NUL.
                record.replace(2 + 41 * k, text.size(), text);
            }
            bytes += record;
        }
        writeAll(endorsements, bytes);
        // The store's path is set last, after the endorsement file it belongs to is on disk.
        testStore().setPath(vap);
    }
    std::unique_ptr<TextEditor> editor(TextMode mode, TextEditor::Options options = {})
    {
        auto session = TextEditSession::open(mode, store, 0);
        EXPECT_TRUE(session.ok());
        return std::make_unique<TextEditor>(std::move(session).value(), std::move(options));
    }
    QStringList updates() const
    {
        // Reads the update file kept next to the .VAP; its entries show which files and records
        // the dialog marked as changed.
        UpdateFile file(UpdateFile::pathFor(vap));
        file.load();
        return file.entries();
    }
};

} // namespace

TEST(TextEditor, EndorsementRecordsEditedThenOkAreRecorded)
{
    Fixture f;
    auto form = f.editor(TextMode::Endorsements);
    QTableWidget* grid = form->grid();
    auto* records = child<QComboBox>(form.get(), "CB_record");
    EXPECT_EQ(records->count(), 4);
    EXPECT_EQ(child<QComboBox>(form.get(), "CB_lines")->currentText(), QStringLiteral("3"));
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("R1L1"));
    // The attribute byte at 2 + 20 is still zero from the fixture, yet the grid shows 1; this
    // matches the later check that a shown 5 is stored as 4.
    EXPECT_EQ(grid->item(0, 2)->text(), QStringLiteral("1"));

    records->setCurrentIndex(1);
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("R2L1"));
    grid->item(1, 1)->setText(QStringLiteral("SECOND"));
    // Choosing another record while record 2 has an edit is what makes its change reach the file
    // and the update list.
    records->setCurrentIndex(2);
    grid->item(0, 2)->setText(QStringLiteral("5"));
    QTest::mouseClick(child<QPushButton>(form.get(), "B_ok_52"), Qt::LeftButton);

    EXPECT_EQ(form->result(), QDialog::Accepted);
    // One entry per changed record: record 2 for its text and record 3 for its attribute.
    EXPECT_EQ(f.updates(), (QStringList { QStringLiteral("253,2"), QStringLiteral("253,3") }));
    const QByteArray file = readAll(f.endorsements);
    const int record2 = EndorsementFile::RecordSize;
    EXPECT_EQ(file.mid(record2 + 2 + 41, 7), QByteArray("SECOND\0", 7));
    EXPECT_EQ(file.at(2 * record2 + 2 + 20), 4); // attribute 5 stored as 4
    EXPECT_FALSE(QFile::exists(f.home.file(QStringLiteral("SHOP.B22"))));
}

TEST(TextEditor, CancelWithYesLeavesTheEndorsementFileAsItWas)
{
    Fixture f;
    const QByteArray before = readAll(f.endorsements);
    auto form = f.editor(TextMode::Endorsements);
    form->grid()->item(0, 1)->setText(QStringLiteral("CHANGED"));
    // Switching records writes the edited record 1 to the file at once, before OK or Cancel.
    child<QComboBox>(form.get(), "CB_record")->setCurrentIndex(3); // record 1 written
    ASSERT_NE(readAll(f.endorsements), before);

    f.prompter.script({ ScriptedPrompter::Answer::No });
    // With No scripted, reject() asks and then keeps the dialog open with its changes.
    form->reject();
    EXPECT_EQ(f.prompter.lastText(), QStringLiteral("Discard Changes Are you sure ?"));
    EXPECT_EQ(f.prompter.lastCaption(), QStringLiteral("Cancel"));
    EXPECT_NE(readAll(f.endorsements), before); // No keeps the dialog and its changes

    f.prompter.script({ ScriptedPrompter::Answer::Yes });
    QTest::mouseClick(child<QPushButton>(form.get(), "B_cancel_53"), Qt::LeftButton);
    EXPECT_EQ(form->result(), QDialog::Rejected);
    // After Yes the file is byte for byte the one read before editing began.
    EXPECT_TRUE(readAll(f.endorsements) == before);
    EXPECT_TRUE(f.updates().isEmpty());
}

TEST(TextEditor, AFullEndorsementCellRefusesLettersButTakesBackspace)
{
    Fixture f;
    auto form = f.editor(TextMode::Endorsements);
    form->show();
    QTableWidget* grid = form->grid();
    grid->item(0, 1)->setText(QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    // The dialog is shown so that editItem can open an in-place QLineEdit in the grid's viewport.
    grid->setCurrentCell(0, 1);
    grid->editItem(grid->item(0, 1));
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // The cursor is moved to the end without a selection, so typed keys would append rather than
    // replace.
    editor->end(false);
    QTest::keyClicks(editor, QStringLiteral("xyz"));
    // The text already fills the fixture's text size of 20, so all three letters are refused.
    EXPECT_EQ(editor->text(), QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(editor->text(), QStringLiteral("ABCDEFGHIJKLMNOPQRS"));
    QTest::keyClicks(editor, QStringLiteral("Z"));
    // Once backspace frees one place, exactly one more letter fits.
    EXPECT_EQ(editor->text(), QStringLiteral("ABCDEFGHIJKLMNOPQRSZ"));
}

TEST(TextEditor, TextLinesHideRowsAndTheGrid)
{
    Fixture f;
    auto form = f.editor(TextMode::Header);
    form->show();
    auto* lines = child<QComboBox>(form.get(), "CB_lines");
    // The line count offers 0 to 9, and row n stays visible only while n is below the chosen
    // count.
    EXPECT_EQ(lines->count(), 10); // "0".."9"
    EXPECT_EQ(lines->currentText(), QStringLiteral("7")); // the default header has 7 lines
    EXPECT_TRUE(form->grid()->isRowHidden(7));
    EXPECT_FALSE(form->grid()->isRowHidden(6));
    lines->setCurrentIndex(2);
    EXPECT_TRUE(form->grid()->isRowHidden(2));
    // A count of 0 hides the whole grid and the record label as well.
    lines->setCurrentIndex(0);
    EXPECT_FALSE(form->grid()->isVisible());
    EXPECT_TRUE(child<QLabel>(form.get(), "L_record_170")->isHidden());
    form->accept();
    // Accepting a header edit records a single entry "254" and leaves 0 in the config byte at
    // HeaderTextOffset.
    EXPECT_EQ(f.updates(), QStringList { QStringLiteral("254") });
    EXPECT_EQ(f.store.config().u8(ApplicationConfig::HeaderTextOffset), 0);
}

TEST(TextEditor, BlankMarkerShowsTheDefaultWithTheNoteAndExportImportRoundTrip)
{
    Fixture f;
    TextRecord record = *TextRecord::fromBytes(f.store.textRecord());
    // Entry 2 of the Days block, the one shown in grid row 1, is set to 13 spaces.
    record.setEntry(TextRecord::Block::Days, 2, QByteArray(13, ' '));
    f.store.textRecord() = record.bytes();
    const QString csv = f.home.file(QStringLiteral("days.csv"));
    QString proposed;
    TextEditor::Options options;
    // The export and import callbacks stand in for the file dialogs: export keeps the proposed
    // name and both return the same CSV path.
    options.exportFile = [&](QWidget*, const QString& name) {
        proposed = name;
        return csv;
    };
    options.importFile = [&](QWidget*) { return csv; };
    auto form = f.editor(TextMode::Days, options);
    form->show();
    EXPECT_TRUE(child<QLabel>(form.get(), "NoteLabel")->isVisible());
    EXPECT_FALSE(child<QWidget>(form.get(), "Panel1")->isVisible());
    // The blank entry is shown as its default text in bold, while row 0, which has a text of its
    // own, is not bold.
    QTableWidgetItem* tuesday = form->grid()->item(1, 2);
    EXPECT_EQ(tuesday->text(), QStringLiteral("TuesDay"));
    EXPECT_TRUE(tuesday->font().bold());
    EXPECT_FALSE(form->grid()->item(0, 2)->font().bold());

    QTest::mouseClick(child<QPushButton>(form.get(), "ButtonExport"), Qt::LeftButton);
    EXPECT_EQ(proposed, QStringLiteral("Days.csv"));
    // Each exported line is "number";"default text";"text", quoted, separated by semicolons and
    // ended by CRLF.
    EXPECT_TRUE(readAll(csv).startsWith("\"1\";\"Monday\";\"Monday\"\r\n"));
    QTest::mouseClick(child<QPushButton>(form.get(), "ButtonImport"), Qt::LeftButton);
    // After importing the exported file, every one of the seven rows is bold.
    for (int row = 0; row < 7; ++row)
        EXPECT_TRUE(form->grid()->item(row, 2)->font().bold()) << row;

    form->accept();
    EXPECT_EQ(f.updates(), QStringList { QStringLiteral("255") });
    EXPECT_EQ(
        TextRecord::fromBytes(f.store.textRecord())->entry(TextRecord::Block::Days, 2), "TuesDay");
}

TEST(TextEditor, AFailedExportSaysSo)
{
    Fixture f;
    TextEditor::Options options;
    options.exportFile
        = [&](QWidget*, const QString&) { return f.home.file(QStringLiteral("no/such/x.csv")); };
    auto form = f.editor(TextMode::Trailer, options);
    QTest::mouseClick(child<QPushButton>(form.get(), "ButtonExport"), Qt::LeftButton);
    EXPECT_EQ(f.prompter.lastText(), QStringLiteral("Couldn\u00B4t save data set"));
    EXPECT_EQ(f.prompter.lastCaption(), QStringLiteral("Error"));
}

TEST(TextEditor, AnImportThatIsNoTextsExportSaysWhichLineAndChangesNothing)
{
    Fixture f;
    const QString csv = f.home.file(QStringLiteral("letter.csv"));
    writeAll(csv, "Dear Sir,\r\nplease find our prices enclosed.\r\n");
    TextEditor::Options options;
    options.importFile = [&](QWidget*) { return csv; };
    auto form = f.editor(TextMode::Days, options);
    const QString monday = form->grid()->item(0, 2)->text();
    QTest::mouseClick(child<QPushButton>(form.get(), "ButtonImport"), Qt::LeftButton);
    EXPECT_EQ(f.prompter.lastCaption(), QStringLiteral("Error"));
    EXPECT_EQ(f.prompter.lastText(),
        QStringLiteral("Couldn\u00B4t load data set: %1, line 1: 1 field where an export line has "
                       "3: \"number\";\"default text\";\"text\"")
            .arg(csv));
    // The failed import leaves the grid's text and font as they were.
    EXPECT_EQ(form->grid()->item(0, 2)->text(), monday);
    EXPECT_FALSE(form->grid()->item(0, 2)->font().bold());
}
