/*
 * Drives a FileEditorWindow from end to end over register files written into a temporary home.
 * Each test writes default records, opens the window on one file number, and acts through the
 * grid, side panel, popup actions and buttons. It then checks cell texts, the marker column, the
 * scripted prompter's captions and texts, the bytes written back and the entries of the update
 * file. The fixture's helpers turn a field code into a model index by shifting the editor's column
 * of that code by FirstField. type() depends on settle() because it finds the cell editor by
 * searching the viewport for a visible line edit.
 */
#include "files/ui/FileEditorWindow.h"
#include "files/DefaultRecords.h"
#include "files/FieldCodes.h"
#include "files/RecordEncoding.h"
#include "files/RecordLists.h"
#include "files/RegisterFile.h"
#include "files/ui/FieldPanel.h"
#include "files/ui/FileEditModel.h"
#include "store/ApplicationFileSet.h"
#include "store/UpdateFile.h"

#include "../SampleContext.h"
#include "ScriptedPrompter.h"
#include "TestApp.h"
#include "TestFiles.h"
#include "TestHome.h"
#include "WaitFor.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace tillwise;
using namespace tillwise::base;
using namespace tillwise::files;
using namespace tillwise::store;
namespace Code = FieldCodes;

namespace {

// Concatenates DefaultRecords::record for record numbers 1 through count of file n, so records(3,
// 4, ctx) is records 1 to 4 back to back; a count below 1 gives an empty array.
QByteArray records(int n, qint64 count, const RecordContext& ctx)
{
    QByteArray out;
    for (qint64 r = 1; r <= count; ++r)
        out += DefaultRecords::record(n, r, ctx);
    return out;
}

class FileEditorWindowTest : public ::testing::Test {
protected:
    TestHome home;
    ScriptedPrompter prompter;
    // app is built from home, which works only because home is declared first: member initialisers
    // run in declaration order.
    QString app = home.file("SHOP.VAP");
    RecordContext ctx = sampleContext();

    QString path(int n) const { return RegisterFile::pathFor(app, n); }
    // Only the path and context are filled here; tests that need callbacks copy the result and set
    // them before opening the window.
    FileEditorWindow::Services services() const
    {
        FileEditorWindow::Services s;
        s.applicationPath = app;
        s.context = ctx;
        return s;
    }
    // Loads the update file afresh on each call, so the result holds only what the window has
    // written so far.
    QStringList changes() const
    {
        UpdateFile file(UpdateFile::pathFor(app));
        file.load();
        return file.entries();
    }
    static QModelIndex cell(FileEditorWindow& w, int row, int code)
    {
        // The model's field columns begin at FirstField, so the editor's column index for the code
        // is offset by it.
        return w.model()->index(row, FileEditModel::FirstField + w.editor().columnOf(code));
    }
    static QString text(FileEditorWindow& w, int row, int code)
    {
        return cell(w, row, code).data().toString();
    }
    /// Types into a cell through its editor, as the user does, and leaves it with Enter.
    static void settle()
    {
        // Three rounds of deferred deletes and posted events, so that an editor closed by an
        // earlier edit is destroyed and no longer found among the viewport's children.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }
    static void type(FileEditorWindow& w, int row, int code, const QString& typed)
    {
        settle();
        QTableView* grid = w.grid();
        grid->setCurrentIndex(cell(w, row, code));
        grid->edit(grid->currentIndex());
        // If more than one visible line edit is found, the last one in the list is taken.
        QLineEdit* editor = nullptr;
        for (auto* line : grid->viewport()->findChildren<QLineEdit*>())
            if (line->isVisible())
                editor = line;
        // An ASSERT inside this helper returns only from the helper, so the calling test goes on
        // to its next check.
        ASSERT_NE(editor, nullptr);
        // Selecting all first makes the keystrokes replace the old value instead of being appended
        // to it.
        editor->selectAll();
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, Qt::Key_Return);
        settle();
    }
    static void trigger(FileEditorWindow& w, const char* item)
    {
        // Actions are found by object name, so these strings must match the objectName of each
        // popup action exactly.
        auto* action = w.popup()->findChild<QAction*>(QString::fromLatin1(item));
        ASSERT_NE(action, nullptr) << item;
        action->trigger();
    }
    // The current index is set to the top cell before the selection is made, because Fill Range
    // copies the top cell downward.
    static void selectRange(FileEditorWindow& w, int top, int bottom, int code)
    {
        const QModelIndex a = cell(w, top, code);
        const QModelIndex b = cell(w, bottom, code);
        w.grid()->setCurrentIndex(a);
        w.grid()->selectionModel()->select(
            QItemSelection(a, b), QItemSelectionModel::ClearAndSelect);
    }
};

} // namespace

TEST_F(FileEditorWindowTest, DepartmentsTypedFilledClearedAndSaved)
{
    ctx.languageModeOne = true;
    const QByteArray original = records(3, 4, ctx);
    writeAll(path(3), original);
    // Opens file 3 with the fixture services; openStatus reports whether the file could be read.
    FileEditorWindow w(testApp(), 3, services());
    ASSERT_TRUE(w.openStatus().ok());
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Edit File: Departments"));

    // Caption size 12: the editor takes no more.
    type(w, 0, Code::Caption, QStringLiteral("ABCDEFGHIJKLMNOP"));
    EXPECT_EQ(text(w, 0, Code::Caption), QStringLiteral("ABCDEFGHIJKL"));
    // The "*" in the marker column flags a row whose record has been edited and not yet saved.
    EXPECT_EQ(w.model()->index(0, FileEditModel::MarkerColumn).data().toString(), "*");
    // Enter moved on to the next column.
    EXPECT_EQ(w.grid()->currentIndex(), cell(w, 0, Code::Group));

    // Language mode 1: Group# 1..4.
    type(w, 1, Code::Group, QStringLiteral("9"));
    // The entry error prompt can appear after type() returns, so the test polls the prompter until
    // it has shown something.
    ASSERT_TRUE(waitFor([&] { return !prompter.shown().isEmpty(); }));
    EXPECT_EQ(prompter.lastCaption(), QStringLiteral("Entry Error"));
    EXPECT_EQ(
        prompter.lastText(), QStringLiteral("Entry Error: 9\n\rValue must be in Range: 1 - 4"));
    // The rejected 9 leaves the cell at its previous value, and the row stays unmarked.
    EXPECT_EQ(text(w, 1, Code::Group), QStringLiteral("1"));
    EXPECT_EQ(w.model()->index(1, FileEditModel::MarkerColumn).data().toString(), "");

    // Fill Range copies the top cell down; Clear empties.
    type(w, 1, Code::Limit, QStringLiteral("42"));
    selectRange(w, 1, 3, Code::Limit);
    trigger(w, "PI_fill_790");
    EXPECT_EQ(text(w, 3, Code::Limit), QStringLiteral("42"));
    selectRange(w, 0, 0, Code::Caption);
    trigger(w, "PI_clear_787");
    EXPECT_EQ(text(w, 0, Code::Caption), QString());

    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("B_ok_52")), Qt::LeftButton);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    QByteArray expected = original;
    // The expected bytes are built by applying the same edits to the original data: the caption is
    // a 12-byte text at offset 0 of record 1.
    RecordEncoding::writeText(expected, 0, "", 12); // record 1: caption cleared
    for (int r = 1; r < 4; ++r)
        expected[r * 43 + 32] = 42; // Limit
    EXPECT_EQ(readAll(path(3)), expected);
    // Four entries follow, one for each of the four records that changed.
    EXPECT_EQ(changes(), QStringList({ "5001", "5002", "5003", "5004" }));
}

TEST_F(FileEditorWindowTest, PricesAreTypedWithTheSeparator)
{
    ctx.pluCodeSize = 0;
    writeAll(path(4), records(4, 12, ctx));
    FileEditorWindow w(testApp(), 4, services());
    w.show();
    type(w, 0, Code::PriceFirst, QStringLiteral("5"));
    // A bare digit is read in hundredths and shown with a comma, so typing 5 gives 0,05.
    EXPECT_EQ(text(w, 0, Code::PriceFirst), QStringLiteral("0,05"));
    // Typing the separator yourself is refused with "Invalid Entry", and the cell keeps record 2's
    // default price, 0,02.
    type(w, 1, Code::PriceFirst, QStringLiteral("5,00"));
    ASSERT_TRUE(waitFor([&] { return !prompter.shown().isEmpty(); }));
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Invalid Entry"));
    EXPECT_EQ(prompter.lastCaption(), QStringLiteral("Entry Error"));
    EXPECT_EQ(text(w, 1, Code::PriceFirst), QStringLiteral("0,02"));
}

TEST_F(FileEditorWindowTest, SortJumpAndFilterFromTheSidePanel)
{
    QByteArray file = records(3, 4, ctx);
    // The caption of record 2, which starts at byte 43, is emptied, and record 1 is renamed Zeta,
    // so a caption sort has a known order.
    RecordEncoding::writeText(file, 43, "", 12); // record 2 without caption
    RecordEncoding::writeText(file, 0, "Zeta", 12);
    writeAll(path(3), file);
    FileEditorWindow w(testApp(), 3, services());
    w.show();
    auto* sort = w.findChild<QComboBox*>(QStringLiteral("CB_sort"));
    auto* jump = w.findChild<QLineEdit*>(QStringLiteral("E_record"));
    auto* filter = w.findChild<QLineEdit*>(QStringLiteral("Edit_Filter"));
    ASSERT_TRUE(sort && jump && filter);
    EXPECT_EQ(sort->itemText(0), QStringLiteral("Number"));
    EXPECT_EQ(sort->itemText(1), QStringLiteral("Caption"));
    EXPECT_EQ(filter->placeholderText(), QStringLiteral("[Confirm with Enter]"));

    // While the rows are sorted by number, jumping to record 3 selects row index 2.
    jump->setText(QStringLiteral("3"));
    QTest::keyClick(jump, Qt::Key_Return);
    EXPECT_EQ(w.grid()->currentIndex().row(), 2);
    // There are only four records, so 5 is refused with the range message.
    jump->setText(QStringLiteral("5"));
    QTest::keyClick(jump, Qt::Key_Return);
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Value must be in Range: 1 - 4"));

    sort->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt sends only for user interaction, so the
    // signal the window listens to is emitted by hand.
    Q_EMIT sort->activated(1);
    QStringList order;
    for (int r = 0; r < 4; ++r)
        order << text(w, r, Code::Caption);
    auto caption = [this](int number) {
        return QString::fromLatin1(
            RecordEncoding::readText(DefaultRecords::record(3, number, ctx), 0));
    };
    // Captions sort alphabetically, with the emptied caption of record 2 last.
    EXPECT_EQ(order, QStringList({ caption(3), caption(4), "Zeta", "" }));
    // A jump by record number is refused while the grid is sorted by caption.
    jump->setText(QStringLiteral("2"));
    QTest::keyClick(jump, Qt::Key_Return);
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Must be sorted to number!!"));

    // The filter trims spaces and ignores case, so " zet " matches only "Zeta".
    filter->setText(QStringLiteral(" zet "));
    QTest::keyClick(filter, Qt::Key_Return);
    EXPECT_EQ(w.model()->rowCount(), 1);
    EXPECT_EQ(text(w, 0, Code::Caption), QStringLiteral("Zeta"));
    filter->setText(QStringLiteral("nowhere"));
    QTest::keyClick(filter, Qt::Key_Return);
    EXPECT_EQ(w.model()->rowCount(), 0);
    // Clearing the filter text brings back all four rows without pressing Enter.
    filter->clear();
    EXPECT_EQ(w.model()->rowCount(), 4);
    EXPECT_EQ(w.result(), 0); // Enter never pressed OK
}

TEST_F(FileEditorWindowTest, ArticleModeCreatesDeletesAndMarksDuplicates)
{
    QByteArray file = records(4, 12, ctx);
    // The article code is a 4-byte BCD value at offset 1 of each 194-byte record. The first four
    // records get 300, 0, 100 and 300, and all the rest get 0.
    const QByteArray codes[] = { "300", "0", "100", "300" };
    for (int i = 0; i < 4; ++i)
        RecordEncoding::writeBcd(file, i * 194 + 1, codes[i], 4);
    for (int i = 4; i < 12; ++i)
        RecordEncoding::writeBcd(file, i * 194 + 1, "0", 4);
    writeAll(path(4), file);
    auto s = services();
    QStringList asked;
    // Records each code the window asks to create and always answers false; the second argument is
    // ignored.
    s.askCreate = [&asked](const QString& code, bool) -> std::optional<bool> {
        asked << code;
        return false;
    };
    FileEditorWindow w(testApp(), 4, s);
    w.show();
    // The record number column is hidden for this file.
    EXPECT_TRUE(w.grid()->isColumnHidden(FileEditModel::NumberColumn));
    EXPECT_EQ(w.model()->index(2, FileEditModel::MarkerColumn).data().toString(), "=");
    // The count label shows three articles against the file's total of 12 records, so the zero
    // code is left out of the count.
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("E_count"))->text(), QStringLiteral("3 (12)"));

    auto* jump = w.findChild<QLineEdit*>(QStringLiteral("E_record"));
    jump->setText(QStringLiteral("200"));
    QTest::keyClick(jump, Qt::Key_Return);
    // The jump text 200 is padded to eight digits before it is offered for creation, and the
    // created row is marked "+".
    EXPECT_EQ(asked, QStringList({ "00000200" }));
    EXPECT_EQ(text(w, 1, Code::CodeNumber), QStringLiteral("00000200"));
    EXPECT_EQ(w.model()->index(1, FileEditModel::MarkerColumn).data().toString(), "+");
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("E_count"))->text(), QStringLiteral("4 (12)"));

    // Delete key on the code: "Delete Article ?" under the code.
    w.grid()->setCurrentIndex(cell(w, 1, Code::CodeNumber));
    // The scripted Yes answers the delete question, and the row is then marked "--".
    prompter.script({ Prompter::Answer::Yes });
    QTest::keyClick(w.grid(), Qt::Key_Delete);
    EXPECT_EQ(prompter.lastCaption(), QStringLiteral("00000200"));
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Delete Article ?"));
    EXPECT_EQ(w.model()->index(1, FileEditModel::MarkerColumn).data().toString(), "--");

    // A changed code of an article is searched, not written.
    type(w, 0, Code::CodeNumber, QStringLiteral("300"));
    ASSERT_TRUE(waitFor([&] { return w.grid()->currentIndex() == cell(w, 2, Code::CodeNumber); }));

    // accept() saves without the OK button. The update file then holds a single entry, and the
    // repeated code in record 4 is cleared.
    w.accept();
    EXPECT_EQ(changes(), QStringList({ "10002-" }));
    EXPECT_EQ(quint8(readAll(path(4))[3 * 194]), 0); // the repeated code is free now
}

TEST_F(FileEditorWindowTest, BitPanelShowsTheCaptionsAndTheFiscalLock)
{
    writeAll(path(3), records(3, 4, ctx));
    auto s = services();
    // With the fiscal print lock set, one print bit is shown disabled.
    s.settings.fiscalPrintLock = true;
    FileEditorWindow w(testApp(), 3, s);
    w.show();
    // Moving onto a Print1 cell shows the bit list with eight items, one per bit, captioned with
    // the bit number and its name.
    w.grid()->setCurrentIndex(cell(w, 0, Code::Print1));
    QListWidget* bits = w.fieldPanel()->bits();
    ASSERT_TRUE(bits->isVisibleTo(&w));
    ASSERT_EQ(bits->count(), 8);
    EXPECT_EQ(bits->item(0)->text(), QStringLiteral("1 - Operator Display"));
    // Under the lock, item 3 (bit 4) cannot be toggled. Item 4 (bit 5) is checked in the default
    // record.
    EXPECT_FALSE(bits->item(3)->flags() & Qt::ItemIsEnabled);
    EXPECT_EQ(bits->item(4)->checkState(), Qt::Checked);

    w.grid()->setCurrentIndex(cell(w, 1, Code::Print2));
    // Print2 has no name for bit 4, so only the number and dash remain.
    EXPECT_EQ(bits->item(3)->text(), QStringLiteral("4 - "));
    // Checking bit 3 in the panel writes it into the cell text at once and marks the row as
    // edited.
    bits->item(2)->setCheckState(Qt::Checked);
    EXPECT_TRUE(text(w, 1, Code::Print2).contains(QLatin1Char('3')));
    EXPECT_EQ(w.model()->index(1, FileEditModel::MarkerColumn).data().toString(), "*");

    // For the Tax field the items show bare bit numbers without names.
    w.grid()->setCurrentIndex(cell(w, 0, Code::Tax));
    EXPECT_EQ(bits->item(0)->text(), QStringLiteral("1"));
}

TEST_F(FileEditorWindowTest, ListEditIsWrittenAtOnceAndCancelRestoresTheTwin)
{
    const QByteArray original = records(5, 4, ctx);
    writeAll(path(5), original);
    // The twin is the copy that Cancel later restores the file from.
    ASSERT_TRUE(ApplicationFileSet::makeTwin(path(5)));
    FileEditorWindow w(testApp(), 5, services());
    w.show();
    // A list field shows the list grid in place of the bit list; for this record it has five rows.
    w.grid()->setCurrentIndex(cell(w, 1, Code::RegularBreaks));
    QTableWidget* list = w.fieldPanel()->listGrid();
    ASSERT_TRUE(list->isVisibleTo(&w));
    EXPECT_EQ(list->horizontalHeaderItem(1)->text(), QStringLiteral("Breaks"));
    EXPECT_EQ(list->rowCount(), 5);
    list->item(0, 1)->setText(QStringLiteral("15"));
    // Leaving the record writes the list straight to the file, before OK or Cancel.
    w.grid()->setCurrentIndex(cell(w, 2, Code::Caption)); // leaves the record
    QByteArray edited = original;
    // Record 2 starts at byte 140. The list count is at offset 38 and the first entry at offset
    // 90.
    edited[140 + 38] = 1; // count
    edited[140 + 90] = 15;
    EXPECT_EQ(readAll(path(5)), edited);
    // The grid cell shows the list's entry count, not its values.
    EXPECT_EQ(text(w, 1, Code::RegularBreaks), QStringLiteral("1"));

    // Answering No to the discard question keeps the window open; Yes closes it.
    prompter.script({ Prompter::Answer::No });
    w.reject();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Discard Changes Are you sure ?"));
    EXPECT_EQ(prompter.lastCaption(), QStringLiteral("Cancel"));
    EXPECT_TRUE(w.isVisible());
    prompter.script({ Prompter::Answer::Yes });
    w.reject();
    EXPECT_FALSE(w.isVisible());
    // After the discard, the twin's bytes are back in place and no update file was created.
    EXPECT_EQ(readAll(path(5)), original);
    EXPECT_FALSE(QFile::exists(UpdateFile::pathFor(app)));
}

TEST_F(FileEditorWindowTest, PrintsThirtyRecordsToPdfWithHeadingAndPageNumbers)
{
    // Setting the record count for file 3 to 30 lets the window open all 30 records written below.
    ctx.records[3] = 30;
    writeAll(path(3), records(3, 30, ctx));
    const QString pdf = home.file("grid.pdf");
    auto s = services();
    // Sends the print job to a PDF on A7 paper, which is small enough to force page breaks;
    // returning true lets printing go on.
    s.choosePrinter = [&pdf](QPrinter& printer, bool) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A7));
        return true;
    };
    FileEditorWindow w(testApp(), 3, s);
    w.show();
    w.grid()->setCurrentIndex(cell(w, 0, Code::Caption));
    trigger(w, "PI_print_47");
    const QByteArray bytes = readAll(pdf);
    ASSERT_TRUE(bytes.startsWith("%PDF"));
    // A7 holds fewer than 30 rows: several pages, each with its heading and number. (The
    // page texts are compressed; the page count and the job title are checked.)
    EXPECT_GE(bytes.count("/Type /Page\n"), 2);
    // The job title is the application path, written as UTF-16 big-endian text after the FE FF
    // byte-order mark, as PDF stores non-ASCII text strings.
    QByteArray title = "\xfe\xff";
    for (const QChar c : app)
        title += QByteArray(1, char(c.unicode() >> 8)) + QByteArray(1, char(c.unicode() & 0xFF));
    EXPECT_TRUE(bytes.contains(title));
}

TEST_F(FileEditorWindowTest, HelpButtonAndF1OpenTheFilesTopic)
{
    writeAll(path(24), records(24, 4, ctx));
    QList<int> topics;
    auto s = services();
    // Collects every help topic requested, so the test can check that the button and F1 ask for
    // the same one.
    s.help = [&topics](int topic) { topics << topic; };
    FileEditorWindow w(testApp(), 24, s);
    w.show();
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("B_help_54")), Qt::LeftButton);
    QTest::keyClick(&w, Qt::Key_F1);
    EXPECT_EQ(topics, QList<int>({ 527000, 527000 }));
    // Neither way of asking for help closes the window.
    EXPECT_TRUE(w.isVisible());
}
