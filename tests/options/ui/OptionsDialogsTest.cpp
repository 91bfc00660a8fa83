/*
 * Tests the general options dialog, the zone and tare table editor, the logo editor and the
 * picture preview. Each test drives widgets found by object name, then presses OK or Cancel. It
 * then checks the configuration fields, the .VAP file and the entries of the update file beside
 * it. ScriptedPrompter supplies the answers to the discard question. OpenApplication resets the
 * shared store to the default record in a temporary folder, so editor tests do not see each
 * other's changes.
 */
#include "ScriptedPrompter.h"
#include "TestContext.h"
#include "TestHome.h"
#include "base/ApplicationPath.h"
#include "base/UiTextTable.h"
#include "options/ui/GeneralOptionsDialog.h"
#include "options/ui/LogoEditorPanel.h"
#include "options/ui/PictureFileDialogs.h"
#include "options/ui/PicturePreviewDialog.h"
#include "options/ui/TableEditorDialog.h"
#include "store/ApplicationConfig.h"
#include "store/ApplicationStore.h"
#include "store/UpdateFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImageReader>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace tillwise::base;
using namespace tillwise::store;
using namespace tillwise::options;

namespace {

// Finds a named descendant widget. When it is missing, this records a non-fatal failure naming it
// and returns null.
template <typename T> T* child(QWidget* parent, const char* name)
{
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

/// An open application in a temporary folder: its configuration in the store.
struct OpenApplication {
    TestHome home;
    ScriptedPrompter prompter;
    QString vap = home.file("SHOP.VAP");
    OpenApplication()
    {
        testStore().config() = ApplicationConfig::defaultRecord();
        testStore().setPath(vap);
    }
    ApplicationConfig& config() { return testStore().config(); }
    // Reads back the entries recorded in the update file that belongs to the VAP path.
    QStringList updates()
    {
        UpdateFile file(UpdateFile::pathFor(vap));
        file.load();
        return file.entries();
    }
};

} // namespace

// Country 301 disables the two checkboxes checked below. The graphic logo 9 lies beyond the
// combo's entries, so the combo shows its last index, 7.
TEST(GeneralOptions, VbcSwitchesAndWhatOkWrites)
{
    TestHome home;
    ScriptedPrompter prompter;
    ApplicationConfig config = ApplicationConfig::defaultRecord();
    config.setGeneralFlag(ApplicationConfig::Period3And4ForBackup, true);
    config.setGraphicLogo(9); // stored above the list: shown as the last entry
    config.setCountryId(301);
    GeneralOptionsDialog dialog(testApp(), config);
    EXPECT_EQ(child<QComboBox>(&dialog, "CB_logo1")->currentIndex(), 7);
    EXPECT_FALSE(child<QCheckBox>(&dialog, "CBox_NRGT_555")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>(&dialog, "CBox_Receipt_1210")->isEnabled());

    auto* vbc = child<QCheckBox>(&dialog, "CBox_VBC_Activated_1640");
    auto* backup = child<QCheckBox>(&dialog, "CBox_Backup_926");
    auto* article = child<QCheckBox>(&dialog, "CBox_VBC_Article_1641");
    EXPECT_FALSE(article->isEnabled());
    // Ticking VBC clears and disables the backup box and enables the article box. This is why the
    // backup flag set above ends up false after OK.
    vbc->setChecked(true);
    EXPECT_FALSE(backup->isChecked());
    EXPECT_FALSE(backup->isEnabled());
    EXPECT_TRUE(article->isEnabled());
    article->setChecked(true);
    child<QComboBox>(&dialog, "CB_time_366")->setCurrentIndex(12);
    child<QComboBox>(&dialog, "CB_logo3")->setCurrentIndex(4);
    child<QCheckBox>(&dialog, "CBox_price12_450")->setChecked(true);
    QTest::mouseClick(child<QPushButton>(&dialog, "B_ok_52"), Qt::LeftButton);

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(config.generalFlag(ApplicationConfig::Period3And4ForBackup));
    // The low four bits of the config flags are expected as 0x07 after the ticks above.
    EXPECT_EQ(config.configFlags() & 0x0F, 0x07);
    EXPECT_EQ(config.timeZoneCount(), 12);
    EXPECT_EQ(config.screenLogo(), 4);
    // The out-of-range logo 9, shown as index 7, is written back as 7.
    EXPECT_EQ(config.graphicLogo(), 7);
    EXPECT_TRUE(config.pricesOf12Digits());
}

TEST(GeneralOptions, HiddenSettingsStayAndCancelAsks)
{
    TestHome home;
    ScriptedPrompter prompter;
    // An empty UI text for 369 hides the date combo, and model family '1' hides the day-of-week
    // combo. A change made to the hidden combo must not overwrite the stored count of 5.
    UiTextTable::instance().setText(369, "");
    ApplicationConfig config = ApplicationConfig::defaultRecord();
    config.setDateToDateZoneCount(5);
    config.setModelCode('1', 'X', 'X');
    {
        GeneralOptionsDialog dialog(testApp(), config);
        EXPECT_TRUE(child<QComboBox>(&dialog, "CB_date_369")->isHidden());
        EXPECT_TRUE(child<QComboBox>(&dialog, "CB_dow_367")->isHidden()); // family 1 without R
        child<QComboBox>(&dialog, "CB_date_369")->setCurrentIndex(0);
        dialog.accept();
    }
    EXPECT_EQ(config.dateToDateZoneCount(), 5);

    GeneralOptionsDialog dialog(testApp(), config);
    // Answering No to the discard question keeps the dialog open, so its result stays 0 rather
    // than Accepted.
    prompter.script({ Prompter::Answer::No });
    dialog.reject();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Discard Changes Are you sure ?"));
    EXPECT_EQ(dialog.result(), 0);
}

TEST(ZoneEditor, EditedZonesAreStoredSavedAndRecorded)
{
    OpenApplication app;
    app.config().setDateToDateZoneCount(2);
    app.config().setRecords(26, 3);
    // Mode 4 opens the date-to-date zones with three columns, because price levels exist. Typed
    // "3212" is clamped and stored as 1231, with level 5, which is above the three levels, stored
    // as 0. "0503" is stored as 305 at level 2. OK then saves the VAP and records "254".
    TableEditorDialog form(testStore(), 4);
    QTableWidget* grid = form.grid();
    ASSERT_EQ(grid->columnCount(), 3);
    ASSERT_EQ(grid->rowCount(), 2);
    grid->item(0, 1)->setText(QStringLiteral("3212"));
    grid->item(0, 2)->setText(QStringLiteral("5"));
    grid->item(1, 1)->setText(QStringLiteral("0503"));
    grid->item(1, 2)->setText(QStringLiteral("2"));
    QTest::mouseClick(child<QPushButton>(&form, "B_ok_52"), Qt::LeftButton);

    EXPECT_EQ(app.config().u16(2578), 1231);
    EXPECT_EQ(app.config().u8(2602), 0);
    EXPECT_EQ(app.config().u16(2580), 305);
    EXPECT_EQ(app.config().u8(2603), 2);
    EXPECT_TRUE(QFile::exists(app.vap));
    EXPECT_EQ(app.updates(), QStringList { QStringLiteral("254") });
}

TEST(ZoneEditor, TareHasTwoColumnsAndCancelAsksOnlyAfterAChange)
{
    OpenApplication app;
    app.config().setU16(4326, 1500);
    // Mode 5 opens tare with two columns, showing 1500 as "1.500". Cancel asks nothing before an
    // edit. After an edit it asks once, and No keeps the form open.
    TableEditorDialog form(testStore(), 5);
    EXPECT_EQ(form.grid()->columnCount(), 2);
    EXPECT_EQ(form.grid()->item(0, 1)->text(), QStringLiteral("1.500"));
    form.show();
    form.reject();
    EXPECT_TRUE(app.prompter.shown().isEmpty());

    TableEditorDialog edited(testStore(), 5);
    edited.show();
    edited.grid()->item(0, 1)->setText(QStringLiteral("2.250"));
    app.prompter.script({ Prompter::Answer::No });
    edited.reject();
    EXPECT_EQ(app.prompter.shown().size(), 1);
    EXPECT_TRUE(edited.isVisible());
    edited.accept();
    EXPECT_EQ(app.config().u16(4326), 2250);
}

TEST(ZoneEditor, TypingRefusesLettersAndEnterMovesOnWithoutAStrayCommit)
{
    OpenApplication app;
    app.config().setTimeZoneCount(2);
    QStringList warnings;
    // The handler is a capture-less lambda so that it converts to a QtMessageHandler function
    // pointer. The static pointer is how it reaches the local list.
    static QStringList* sink = nullptr;
    sink = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { sink->append(text); });

    // Typed text as the cell takes it: tare in kilograms, zone ends in digits.
    const struct {
        int mode;
        const char* typed;
        const char* kept;
    } cases[] = {
        { 5, "abc", "" },
        { 5, "1.25x", "1.25" },
        { 5, "123", "12" },
        { 1, "06:30", "0630" },
        { 1, "12345", "1234" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TableEditorDialog form(testStore(), c.mode);
        form.show();
        QTableWidget* grid = form.grid();
        grid->setCurrentCell(0, 1);
        grid->editItem(grid->item(0, 1));
        auto* editor = grid->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->clear();
        QTest::keyClicks(editor, QString::fromLatin1(c.typed));
        EXPECT_EQ(editor->text(), QString::fromLatin1(c.kept));
        // Return commits the cell and moves to the next row. The two event passes let the queued
        // commit and move run before the checks.
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(grid->item(0, 1)->text(), QString::fromLatin1(c.kept));
        EXPECT_EQ(grid->currentRow(), 1); // Enter moved on (two columns: to the next row)
    }
    qInstallMessageHandler(previous);
    // Any Qt message logged during editing, such as a warning from a second commit, fails the
    // test.
    EXPECT_EQ(warnings.join(QLatin1Char('\n')).toStdString(), "");
}

TEST(LogoEditor, SavedLogoIsAOneBitBitmapOfTheWorkingSize)
{
    OpenApplication app;
    // The file chooser is replaced so that Load returns the dark 300 x 100 photo without a dialog.
    app.config().setGraphicLogo(1); // 120 x 90
    const QString source = app.home.file("photo.jpg");
    QImage photo(300, 100, QImage::Format_RGB32);
    photo.fill(qRgb(10, 10, 10));
    ASSERT_TRUE(photo.save(source, "JPEG"));
    testApp().fileChoosers().open = [&](QWidget*, const QString&) { return source; };

    {
        TableEditorDialog form(testStore(), 0);
        form.show();
        QTest::mouseClick(child<QPushButton>(&form, "B_logo_372"), Qt::LeftButton);
        EXPECT_TRUE(child<QWidget>(&form, "GroupBoxConvert")->isEnabled());
        auto* width = child<QLineEdit>(&form, "EditLogoWidth");
        width->clear();
        QTest::keyClicks(width, QStringLiteral("999"));
        // The width field is capped at the working width of 120.
        EXPECT_EQ(width->text(), QStringLiteral("120"));
        QTest::mouseClick(child<QPushButton>(&form, "B_ok_52"), Qt::LeftButton);
    }

    const QString logo = testStore().withExtension(QStringLiteral(".V61"));
    QImageReader reader(logo, "BMP");
    const QImage written = reader.read();
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written.depth(), 1);
    EXPECT_EQ(written.size(), QSize(120, 90));
    // 300 x 100 fitted into 120 x 90: rows 25..64 dark, the rest white.
    EXPECT_EQ(qRed(written.pixel(60, 24)), 255);
    // The scale 120 / 300 = 0.4 turns 100 rows into 40, and (90 - 40) / 2 = 25 leaves 25 white
    // rows above.
    EXPECT_EQ(qRed(written.pixel(60, 25)), 0);
    EXPECT_EQ(qRed(written.pixel(60, 64)), 0);
    EXPECT_EQ(qRed(written.pixel(60, 65)), 255);
    // Saving the logo records "248" in the update file.
    EXPECT_EQ(app.updates(), QStringList { QStringLiteral("248") });

    // Opening again shows the stored logo; OK without a change writes nothing.
    QFile::remove(UpdateFile::pathFor(app.vap));
    TableEditorDialog again(testStore(), 0);
    again.show();
    EXPECT_FALSE(again.logoPanel()->changed());
    EXPECT_EQ(again.logoPanel()->work().shown().size(), QSize(120, 90));
    EXPECT_EQ(qRed(again.logoPanel()->work().shown().pixel(60, 30)), 0);
    again.accept();
    EXPECT_TRUE(app.updates().isEmpty());
}

TEST(LogoEditor, PrinterWidthIsLimitedByTheMaximum)
{
    OpenApplication app;
    // Logo 7 has a maximum width of 384. No printer type is chosen yet, so the width field stays
    // disabled.
    app.config().setGraphicLogo(7); // 384 x 90
    TableEditorDialog form(testStore(), 0);
    form.show();
    child<QRadioButton>(&form, "RadioButtonPrinter")->setChecked(true);
    auto* printers = child<QComboBox>(&form, "ComboBoxPrinterType");
    EXPECT_EQ(printers->count(), 5);
    EXPECT_EQ(printers->currentIndex(), -1);
    EXPECT_FALSE(child<QLineEdit>(&form, "EditLogoWidth")->isEnabled());
    printers->setCurrentIndex(4);
    // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the test
    // emits it. A type of 490 is clamped to 384.
    Q_EMIT printers->activated(4); // "Extern. 80mm" = 490, above the maximum
    EXPECT_EQ(child<QLineEdit>(&form, "EditLogoWidth")->text(), QStringLiteral("384"));
    printers->setCurrentIndex(3);
    Q_EMIT printers->activated(3); // "Intern. 2x38mm" = 256
    EXPECT_EQ(child<QLineEdit>(&form, "EditLogoWidth")->text(), QStringLiteral("256"));
    EXPECT_EQ(form.logoPanel()->work().workingSize(), QSize(256, 90));
    // The width changed, so Cancel asks; Yes lets it close.
    app.prompter.script({ Prompter::Answer::Yes });
    form.reject();
}

TEST(PicturePreview, ChangeColourAndFitting)
{
    TestHome home;
    PicturePreviewDialog preview(testApp());
    // With no picture loaded, the 40 x 20 result is filled with the background colour.
    preview.setTargetSize({ 40, 20 });
    preview.setChangeColour(Qt::red);
    preview.setChangeColourOn(true);
    preview.setBackgroundColour(Qt::blue);
    EXPECT_EQ(preview.result().size(), QSize(40, 20));
    EXPECT_EQ(preview.result().pixel(0, 0), QColor(Qt::blue).rgb());

    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    picture.setPixel(0, 0, qRgb(0, 255, 0));
    // The 20 x 20 picture is centred unscaled in a width of 40: (40 - 20) / 2 = 10. Its green
    // corner therefore lands at (10, 0), and red pixels are replaced by the blue background.
    preview.setLoadedPicture(picture);
    // Red became the background; the picture is centred unscaled at x 10..29.
    EXPECT_EQ(preview.result().pixel(15, 10), QColor(Qt::blue).rgb());
    EXPECT_EQ(preview.result().pixel(10, 0), qRgb(0, 255, 0));

    // Picking disables the load button. pickAt takes the colour under the point as the background
    // and ends picking, which enables the button again.
    preview.startPick(PicturePreviewDialog::PickMode::Background);
    EXPECT_FALSE(child<QPushButton>(&preview, "Button_LoadImage")->isEnabled());
    preview.pickAt({ 10, 0 }, true);
    EXPECT_EQ(preview.backgroundColour(), QColor(0, 255, 0));
    EXPECT_EQ(preview.pickMode(), PicturePreviewDialog::PickMode::None);
    EXPECT_TRUE(child<QPushButton>(&preview, "Button_LoadImage")->isEnabled());
}
