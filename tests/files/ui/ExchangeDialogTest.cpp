/*
 * Tests ExchangeDialog, which exports the grid of a FileEditorWindow to a CSV file or imports one
 * into it. Columns are chosen from an internal list of the file's fields and an external list
 * taken from the CSV header. The fixture writes four default department records. Its services
 * answer every file question with `csv` and count settings saves in `saves`, so the tests can see
 * when CSV settings are written back. Errors go through the scripted prompter.
 */
#include "files/ui/ExchangeDialog.h"
#include "base/SettingsRecord.h"
#include "files/DefaultRecords.h"
#include "files/FieldCodes.h"
#include "files/RegisterFile.h"
#include "files/ui/FileEditModel.h"
#include "files/ui/FileEditorWindow.h"

#include "ScriptedPrompter.h"
#include "TestApp.h"
#include "TestFiles.h"
#include "TestHome.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

using namespace tillwise;
using namespace tillwise::base;
using namespace tillwise::files;
namespace Code = FieldCodes;
using Direction = ExchangeDialog::Direction;

namespace {

class ExchangeDialogTest : public ::testing::Test {
protected:
    TestHome home;
    ScriptedPrompter prompter;
    QString app = home.file("SHOP.VAP");
    QString csv = home.file("out.csv");
    RecordContext ctx;
    SettingsRecord settings;
    int saves = 0;

    void SetUp() override
    {
        ctx.records[3] = 4;
        ctx.captionSize[3] = 12;
        ctx.languageModeOne = true; // Departments: caption and limit
        QByteArray bytes;
        for (qint64 r = 1; r <= 4; ++r)
            bytes += DefaultRecords::record(3, r, ctx);
        writeAll(RegisterFile::pathFor(app, 3), bytes);
    }
    FileEditorWindow::Services windowServices() const
    {
        FileEditorWindow::Services s;
        s.applicationPath = app;
        s.context = ctx;
        return s;
    }
    ExchangeDialog::Services services()
    {
        ExchangeDialog::Services s;
        s.settings = &settings;
        // Counts each settings save and always reports success.
        s.saveSettings = [this] { return ++saves > 0; };
        s.askExportFile = [this](const QString&) { return csv; };
        s.askImportFile = [this](const QString&) { return csv; };
        return s;
    }
    // Returns the list's item texts in order, or only the checked ones when asked.
    static QStringList items(const QListWidget* list, bool checkedOnly = false)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            if (!checkedOnly || list->item(i)->checkState() == Qt::Checked)
                out << list->item(i)->text();
        return out;
    }
};

} // namespace

TEST_F(ExchangeDialogTest, ExportTakesTheSelectionAndKeepsTheSettings)
{
    FileEditorWindow window(testApp(), 3, windowServices());
    ASSERT_TRUE(window.openStatus().ok());
    // Model columns are the editor's field columns shifted by FirstField, so editor calls subtract
    // it again.
    const int caption = FileEditModel::FirstField + window.editor().columnOf(Code::Caption);
    window.editor().setCell(1, caption - FileEditModel::FirstField, "Bread");
    window.editor().setCell(2, caption - FileEditModel::FirstField, "Milk");
    const QModelIndex top = window.model()->index(1, caption);
    const QModelIndex bottom = window.model()->index(2, caption);
    // Selecting grid rows 1 and 2 in the caption column makes the dialog start with Selection on
    // and Caption checked.
    window.grid()->selectionModel()->select(
        QItemSelection(top, bottom), QItemSelectionModel::ClearAndSelect);

    ExchangeDialog dialog(window, Direction::Export, QString(), services());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Export Data"));
    int topic = 0;
    ExchangeDialog::Services withHelp = services();
    withHelp.help = [&topic](int t) { topic = t; };
    ExchangeDialog importDialog(window, Direction::Import, csv, withHelp);
    // The help button hands its topic number to the help hook.
    importDialog.findChild<QPushButton*>(QStringLiteral("B_help_54"))->click();
    EXPECT_EQ(topic, 501003);
    EXPECT_FALSE(dialog.externalList()->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.selection()->isEnabled());
    EXPECT_TRUE(dialog.selection()->isChecked());
    // Number is listed and checked. Of the other fields only the selected Caption is checked;
    // Limit is not.
    EXPECT_EQ(items(dialog.internalList()), QStringList({ "Number", "Caption", "Limit" }));
    EXPECT_EQ(items(dialog.internalList(), true), QStringList({ "Number", "Caption" }));
    // Never-set settings: the built-in separators, written back at once.
    EXPECT_EQ(dialog.fieldSeparator()->text(), QStringLiteral(";"));
    EXPECT_EQ(dialog.textSeparator()->text(), QStringLiteral("\""));
    EXPECT_TRUE(dialog.header()->isChecked());
    EXPECT_EQ(settings.csvMode(), 1);
    EXPECT_EQ(saves, 1);

    dialog.textSeparator()->setText(QStringLiteral("'"));
    // Accepting writes a sep= line, the header and the two selected records, numbers 2 and 3 from
    // grid rows 1 and 2, using the new ' text separator. It then saves the settings a second time.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(readAll(csv), "sep=;\r\n'Number';'Caption'\r\n2;'Bread'\r\n3;'Milk'\r\n");
    EXPECT_EQ(settings.csvTextDelimiter(), '\'');
    EXPECT_EQ(saves, 2);
}

TEST_F(ExchangeDialogTest, ExportToAFileThatCannotBeMadeKeepsTheDialogOpen)
{
    FileEditorWindow window(testApp(), 3, windowServices());
    csv = home.file("no/such/folder/out.csv");
    ExchangeDialog dialog(window, Direction::Export, QString(), services());
    // There is no grid selection, so Selection is disabled.
    EXPECT_FALSE(dialog.selection()->isEnabled());
    dialog.show();
    // The file cannot be created, so accept shows File Create Error with the path and leaves the
    // dialog open.
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(prompter.lastCaption(), QStringLiteral("File Create Error"));
    EXPECT_TRUE(prompter.lastText().contains(csv));
}

TEST_F(ExchangeDialogTest, ImportShowsTheFileColumnsAndFillsTheGrid)
{
    // The file's own sep=, line wins over the stored ';', both in the field and in the settings.
    // The ' text separator keeps "Tea, green" as one field.
    writeAll(csv, "sep=,\r\n'Nr','Name','Max'\r\n2,'Tea, green',5\r\n4,'Cake',7\r\n");
    settings.setCsvMode(1);
    settings.setCsvFieldSeparator(';');
    settings.setCsvTextDelimiter('\'');
    FileEditorWindow window(testApp(), 3, windowServices());
    ExchangeDialog dialog(window, Direction::Import, csv, services());
    ASSERT_TRUE(dialog.previewStatus().ok());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Import Data"));
    EXPECT_EQ(dialog.fieldSeparator()->text(), QStringLiteral(","));
    EXPECT_EQ(settings.csvFieldSeparator(), ',');
    EXPECT_EQ(items(dialog.externalList()), QStringList({ "Nr", "Name", "Max" }));
    // Another text separator reads the preview again.
    dialog.textSeparator()->setText(QStringLiteral("\""));
    // With " as the text separator, the single quotes become part of the names.
    EXPECT_EQ(items(dialog.externalList()), QStringList({ "'Nr'", "'Name'", "'Max'" }));
    dialog.textSeparator()->setText(QStringLiteral("'"));

    dialog.externalList()->item(2)->setCheckState(Qt::Unchecked); // limits stay
    // Rows are placed by their number: 2 goes to grid row 1 and 4 to row 3. Changed rows get the
    // "*" marker, and row 0 stays unmarked.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const int caption = FileEditModel::FirstField + window.editor().columnOf(Code::Caption);
    const int limit = FileEditModel::FirstField + window.editor().columnOf(Code::Limit);
    auto shown
        = [&](int row, int column) { return window.model()->index(row, column).data().toString(); };
    EXPECT_EQ(shown(1, caption), QStringLiteral("Tea, green"));
    EXPECT_EQ(shown(3, caption), QStringLiteral("Cake"));
    // Limit shows 0 because the Max column was unchecked.
    EXPECT_EQ(shown(1, limit), QStringLiteral("0"));
    EXPECT_EQ(shown(1, FileEditModel::MarkerColumn), QStringLiteral("*"));
    EXPECT_EQ(shown(0, FileEditModel::MarkerColumn), QString());
    EXPECT_TRUE(window.editor().modified());
}

TEST_F(ExchangeDialogTest, UnreadableImportFileShowsNoDialog)
{
    FileEditorWindow window(testApp(), 3, windowServices());
    // A file without a line break cannot be read. run reports File Read Error and returns without
    // showing the dialog or touching the editor.
    writeAll(csv, "no line break");
    ExchangeDialog::run(window, Direction::Import, services()); // would block if shown
    EXPECT_EQ(prompter.lastCaption(), QStringLiteral("File Read Error"));
    EXPECT_TRUE(prompter.lastText().contains(csv));
    EXPECT_FALSE(window.editor().modified());

    // The popup items are live once the hooks are set.
    FileEditorWindow::Services s = windowServices();
    // Setting importData enables the popup's import action, which runs the same dialog. With the
    // file removed, it also ends in File Read Error.
    s.importData
        = [this](FileEditorWindow& w) { ExchangeDialog::run(w, Direction::Import, services()); };
    FileEditorWindow hooked(testApp(), 3, s);
    prompter.clear();
    QAction* import = hooked.popup()->findChild<QAction*>(QStringLiteral("PI_import_816"));
    ASSERT_TRUE(import->isEnabled());
    QFile::remove(csv);
    import->trigger();
    EXPECT_EQ(prompter.lastCaption(), QStringLiteral("File Read Error"));
}

TEST_F(ExchangeDialogTest, KeyedArticleImportNeedsTheCodeSort)
{
    ctx.records[4] = 4;
    ctx.captionSize[4] = 12;
    ctx.pluCodeSize = 4;
    QByteArray bytes;
    for (qint64 r = 1; r <= 4; ++r)
        bytes += DefaultRecords::record(4, r, ctx);
    writeAll(RegisterFile::pathFor(app, 4), bytes);
    FileEditorWindow window(testApp(), 4, windowServices());
    // With a four-byte code size, the PLU file opens in article mode.
    ASSERT_TRUE(window.editor().articleMode());
    // Sorting on the caption column is what makes the import refuse.
    window.editor().sortOn(window.editor().columnOf(Code::Caption));
    writeAll(csv, "sep=;\r\n\"Code#\";\"Caption\"\r\n1;\"New\"\r\n");
    ExchangeDialog dialog(window, Direction::Import, csv, services());
    ASSERT_TRUE(dialog.previewStatus().ok());
    // The refusal comes as an Entry Error message. The dialog still closes as accepted, but the
    // editor stays unmodified.
    dialog.accept();
    EXPECT_EQ(prompter.lastCaption(), QStringLiteral("Entry Error"));
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Must be sorted to number!!"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(window.editor().modified());
}
