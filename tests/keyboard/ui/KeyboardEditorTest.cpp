/*
 * Drives the keyboard editor window as a user would, through clicks on the key grid, typed codes,
 * combo activations and key menu actions, while a scripted prompter and the fixture's dialog
 * callbacks supply the answers. After accepting, rejecting or printing, each test checks the files
 * written beside the application, the change list, the configuration or the prompts shown. The
 * EditorApp fixture writes the department file before any editor opens, because typed key codes
 * are checked against its records.
 */
#include "keyboard/ui/KeyboardEditor.h"
#include "../KeyBytes.h"
#include "ScriptedPrompter.h"
#include "TestApp.h"
#include "TestFiles.h"
#include "TestHome.h"
#include "files/RecordContext.h"
#include "files/RegisterFile.h"
#include "keyboard/KeyboardLayout.h"
#include "keyboard/KeyboardLevels.h"
#include "keyboard/ui/KeyGridView.h"
#include "store/ApplicationConfig.h"
#include "store/UpdateFile.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

using namespace tillwise;
using namespace tillwise::base;
using namespace tillwise::files;
using namespace tillwise::keyboard;
using namespace tillwise::store;

namespace {

// An application folder with two named departments and `levels` keyboard levels; the
// editor's dialogs answer from the fixture.
struct EditorApp {
    TestHome home;
    // Answers the editor's yes/no prompts in the scripted order and records the caption and text
    // of each prompt shown.
    ScriptedPrompter prompter;
    QString app = home.file("SHOP.VAP");
    ApplicationConfig config = ApplicationConfig::defaultRecord();
    /// The key menu's dialogs the tests answer; the rest are the desktop's.
    KeyboardEditor::Dialogs dialogs;

    EditorApp(int type, int levels)
    {
        config.setModelFamily('A');
        config.setKeyboardType(type);
        // File 3 gets two records, so codes 5001 and 5002 exist and 5003 is refused.
        config.setRecords(3, 2);
        config.setU16(3529, quint16(levels));
        config.setU8(3533, 10);
        config.setU8(ApplicationConfig::GeneralFlagsOffset, 0);
        // Clears all 256 key codes and attributes so every key starts empty.
        for (int key = 1; key <= 256; ++key) {
            config.setKeyCode(key, 0);
            config.setKeyAttribute(key, 0);
        }
        RegisterFile departments;
        EXPECT_TRUE(departments.open(
            app, 3, RegisterFile::Mode::Create, RecordContext::fromConfig(config)));
        for (int i = 0; i < 2; ++i) {
            QByteArray record = *departments.read(i);
            const QByteArray name = i == 0 ? "COFFEE" : "TEA";
            // Zeroes the 26 name bytes before copying the name in, so the name ends with a zero.
            record.replace(0, 26, QByteArray(26, '\0'));
            record.replace(0, name.size(), name);
            EXPECT_TRUE(departments.write(i, record));
        }
        departments.close();
        // A level file is written only when there are several levels; with one level there is
        // none.
        if (levels > 1) {
            QByteArray v23;
            for (int level = 0; level < levels; ++level)
                v23 += KeyboardLevels::defaultRecord(23, level, config);
            writeAll(sibling(".V23"), v23);
        }
    }

    QString sibling(const char* extension) const
    {
        return KeyboardBackups::sibling(app, QString::fromLatin1(extension));
    }
    // The tests set their dialog callbacks before calling this, since the editor receives them
    // through these options.
    KeyboardEditor::Options options() const
    {
        KeyboardEditor::Options o;
        o.applicationPath = app;
        o.dialogs = dialogs;
        return o;
    }
};

template <typename T> T* child(QWidget* parent, const char* name)
{
    // A missing child records a test failure and returns null.
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

void click(KeyboardEditor& editor, int row, int column, Qt::MouseButton button = Qt::LeftButton)
{
    // Clicks the centre of the cell's rectangle, so the click lands on that cell at any zoom.
    QTest::mouseClick(editor.grid(), button, {}, editor.grid()->cellRect(row, column).center());
}

// Right-clicks a cell and chooses an item of the key menu.
void choose(KeyboardEditor& editor, int row, int column, const char* item)
{
    // The right click opens the key menu for that cell; an absent or disabled item stops the test.
    click(editor, row, column, Qt::RightButton);
    QAction* action = editor.keyMenu()->findChild<QAction*>(QString::fromLatin1(item));
    ASSERT_NE(action, nullptr) << item;
    ASSERT_TRUE(action->isEnabled()) << item;
    // The popup is closed, then the action is triggered directly.
    editor.keyMenu()->hide();
    action->trigger();
}

void typeCode(KeyboardEditor& editor, const QString& code)
{
    QLineEdit* keyCode = child<QLineEdit>(&editor, "E_keycode");
    keyCode->setText(code);
    // Return commits the typed code to the selected key.
    QTest::keyClick(keyCode, Qt::Key_Return);
}

} // namespace

TEST(KeyboardEditor, TouchKeysSetInTheWindowAreSavedAsTheFilesKeepThem)
{
    EditorApp f(6, 2);
    f.dialogs.userText = [](QWidget*, const QStringList&) {
        return std::optional<QStringList>({ "HOT", "TEA" });
    };
    f.dialogs.colour = [](QWidget*, const QColor&) {
        // The static counter alternates the answers: the first call, for the background, gets red
        // and the second, for the text colour, gets white; red is stored as 0x0000FF in the
        // expected bytes.
        static int call = 0;
        return std::optional<QColor>(++call % 2 ? QColor(255, 0, 0) : QColor(255, 255, 255));
    };
    f.dialogs.picture = [](QWidget*) {
        QImage image(91, 53, QImage::Format_RGB32);
        image.fill(QColor(0, 0, 255));
        return image;
    };
    // The preview dialog is asked for the key's picture size on its background colour.
    QSize asked;
    QColor background;
    f.dialogs.preview = [&](QWidget*, QSize size, const QColor& colour) {
        asked = size;
        background = colour;
        return QImage();
    };
    KeyboardEditor editor(testApp(), f.config, f.options());
    editor.show();

    // The kind list gives the first department; the code list then the second.
    click(editor, 7, 4);
    QComboBox* kind = child<QComboBox>(&editor, "CB_type");
    kind->setCurrentIndex(1);
    // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so the
    // signal is emitted by hand.
    Q_EMIT kind->activated(1);
    EXPECT_EQ(child<QLineEdit>(&editor, "E_keycode")->text(), QStringLiteral("5001"));
    typeCode(editor, QStringLiteral("5002"));
    EXPECT_EQ(child<QComboBox>(&editor, "CB_func")->currentText(), QStringLiteral("TEA"));
    // User text, background colour and text colour are each answered by the callbacks above.
    choose(editor, 7, 4, "PI_User_785");
    choose(editor, 7, 4, "PI_Color_788");
    choose(editor, 7, 4, "PI_TextColor");

    click(editor, 7, 5);
    typeCode(editor, QStringLiteral("5001"));
    // PI_Bitmap_786 is answered by the picture callback and PI_Bitmap_Dialog by the preview
    // callback.
    choose(editor, 7, 5, "PI_Bitmap_786");
    choose(editor, 7, 5, "PI_Bitmap_Dialog");
    EXPECT_EQ(asked, QSize(91, 53));
    EXPECT_EQ(background, QColor(0, 255, 0)); // a department key

    // A code without a record is refused.
    click(editor, 7, 6);
    // Only two departments exist, so 5003 has no record.
    typeCode(editor, QStringLiteral("5003"));
    EXPECT_EQ(f.prompter.lastText(), QStringLiteral("Invalid Keycode"));
    EXPECT_EQ(editor.layout().keyCode(7, 6), 0);

    // Copy on level 1, switch to level 2, then paste onto the same cell.
    choose(editor, 7, 4, "PI_Copy_1096");
    QComboBox* levels = child<QComboBox>(&editor, "CB_keyboard");
    ASSERT_TRUE(levels->isVisible());
    levels->setCurrentIndex(1);
    Q_EMIT levels->activated(1);
    EXPECT_EQ(editor.layout().level(), 1);
    choose(editor, 7, 4, "PI_Paste_1097");
    // OK saves the files and accepts the dialog.
    QTest::mouseClick(child<QPushButton>(&editor, "B_ok_52"), Qt::LeftButton);
    EXPECT_EQ(editor.result(), QDialog::Accepted);

    const QByteArray data = readAll(f.sibling(".V57V2"));
    const QByteArray hotTea = keyBytes(1, { "HOT", "TEA" }, 0x0000FF, 0xFFFFFF, 0);
    // Each offset is 9 header bytes, plus 41984 bytes per level, plus 164 bytes per key; these
    // keys sit in stored row 0.
    auto at = [](int level, int column) { return 9 + level * 41984 + column * 164; };
    EXPECT_EQ(data.mid(at(0, 4), 164), hotTea);
    EXPECT_EQ(data.mid(at(1, 4), 164), hotTea);
    EXPECT_EQ(data.mid(at(0, 5), 164), keyBytes(2, { "COFFEE" }, 0x00FF00, 0, 0x80));
    const QByteArray levelFile = readAll(f.sibling(".V23"));
    // Level records are 282 bytes with codes from byte 26, so keys 16 and 17 take the four bytes
    // from offset 32.
    EXPECT_EQ(levelFile.mid(26 + 32, 4), le16(5002) + le16(5001));
    EXPECT_EQ(levelFile.mid(282 + 26 + 32, 4), le16(5002) + le16(0));
    // Blue as RGB565 is 0x001F, at the start of slot 17 of the 16-bit pictures.
    const QByteArray pictures = readAll(f.sibling(".V65"));
    EXPECT_EQ(pictures.mid(17 * 4823 * 2, 4), le16(0x001F) + le16(0x001F));
    // 91 × 53 is 4823, a whole slot, so these two bytes begin slot 18, which stays empty.
    EXPECT_EQ(pictures.mid(17 * 4823 * 2 + 91 * 53 * 2, 2), le16(0));

    UpdateFile changes(UpdateFile::pathFor(f.app));
    changes.load();
    EXPECT_EQ(QSet<QString>(changes.entries().begin(), changes.entries().end()),
        QSet<QString>({ "15,0", "252,1", "252,2", "13,17", "13,18", "13,73" }));
}

TEST(KeyboardEditor, TypeSwitchAsksAndNoKeepsTheType)
{
    EditorApp f(6, 1);
    KeyboardEditor editor(testApp(), f.config, f.options());
    QComboBox* types = child<QComboBox>(&editor, "CB_boardtype");
    // This is the index of the combo item whose data is type 5.
    const int lumoGraphic = types->findData(5);
    ASSERT_GE(lumoGraphic, 0);

    // Answering No to the conversion question keeps type 6 and puts the combo back.
    f.prompter.script({ Prompter::Answer::No });
    types->setCurrentIndex(lumoGraphic);
    Q_EMIT types->activated(lumoGraphic);
    EXPECT_EQ(f.prompter.lastCaption(), QStringLiteral("Keyboard Bitmaps"));
    EXPECT_TRUE(
        f.prompter.lastText().startsWith(QStringLiteral("Convert to 256 Color Key Bitmaps?")));
    EXPECT_EQ(editor.layout().type(), 6);
    EXPECT_EQ(types->currentData().toInt(), 6);

    // Answering Yes switches to type 5 with one-byte pictures.
    f.prompter.script({ Prompter::Answer::Yes });
    types->setCurrentIndex(lumoGraphic);
    Q_EMIT types->activated(lumoGraphic);
    EXPECT_EQ(editor.layout().type(), 5);
    EXPECT_FALSE(editor.layout().picturesSixteenBit());
}

TEST(KeyboardEditor, CancelAfterEditsRestoresEveryKeyboardFile)
{
    EditorApp f(6, 2);
    {
        KeyboardEditor first(testApp(), f.config, f.options());
        // Accepting once writes every keyboard file, so the backups made below have something to
        // copy.
        first.accept(); // the files exist from here on
    }
    QMap<QString, QByteArray> before;
    for (const char* extension : { ".V23", ".V57", ".V57V2", ".V65" })
        before[QString::fromLatin1(extension)] = readAll(f.sibling(extension));
    const ApplicationConfig config = f.config;

    // Right after opening nothing is asked.
    KeyboardBackups::make(f.app, false);
    {
        KeyboardEditor untouched(testApp(), f.config, f.options());
        untouched.reject();
        EXPECT_TRUE(f.prompter.shown().isEmpty());
    }

    KeyboardEditor editor(testApp(), f.config, f.options());
    editor.show();
    click(editor, 7, 4);
    typeCode(editor, QStringLiteral("5001"));
    choose(editor, 7, 4, "PI_Clear_787");
    child<QComboBox>(&editor, "CB_keyboard")->setCurrentIndex(1);
    Q_EMIT child<QComboBox>(&editor, "CB_keyboard")->activated(1);
    // The two answers serve the two rejects below, in order.
    f.prompter.script({ Prompter::Answer::No, Prompter::Answer::Yes });
    editor.reject();
    EXPECT_TRUE(editor.isVisible()); // No keeps the window open
    editor.reject();
    EXPECT_EQ(f.prompter.lastText(), QStringLiteral("Discard Changes Are you sure ?"));
    EXPECT_EQ(editor.result(), QDialog::Rejected);
    // Only the backups are dropped here, so the checks below depend on the rejected editor having
    // put the files and configuration back.
    KeyboardBackups::drop(f.app, false);

    EXPECT_TRUE(f.config == config);
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_EQ(readAll(f.sibling(it.key().toLatin1().constData())), it.value())
            << it.key().toStdString();
}

TEST(KeyboardEditor, KeyMatrixPrintsToPdfAndKeepsItsZoom)
{
    EditorApp f(2, 1);
    {
        KeyboardEditor editor(testApp(), f.config, f.options());
        editor.show();
        EXPECT_TRUE(child<QPushButton>(&editor, "B_print_317")->isEnabled());
        EXPECT_EQ(editor.zoom(), 100);
        // Row 15, column 0 is key number 1 on this type, as checked after saving.
        click(editor, 15, 0);
        typeCode(editor, QStringLiteral("5002"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(f.home.file("keys.pdf"));
        ASSERT_TRUE(editor.print(printer));
        // The zoom set here outlasts accept and is read back by the next editor.
        child<QSlider>(&editor, "TB_scale")->setValue(150);
        editor.accept();
    }
    const QByteArray pdf = readAll(f.home.file("keys.pdf"));
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_GT(pdf.size(), 1000);
    EXPECT_EQ(f.config.keyCode(1), 5002); // key number 1: bottom-left

    KeyboardEditor again(testApp(), f.config, f.options());
    EXPECT_EQ(again.zoom(), 150);

    EditorApp touch(6, 1);
    KeyboardEditor touchEditor(testApp(), touch.config, touch.options());
    EXPECT_FALSE(child<QPushButton>(&touchEditor, "B_print_317")->isEnabled());
    // Touch types open at a zoom of 110 and cannot print.
    EXPECT_EQ(touchEditor.zoom(), 110);
    QPrinter printer;
    EXPECT_FALSE(touchEditor.print(printer));
}

TEST(KeyboardEditor, KeyFileSavedFromTheMenuLoadsIntoTheSameTypeOnly)
{
    EditorApp f(6, 1);
    const QString keyFile = f.home.file("LAYOUT.vkb2");
    // Every file dialog answers with the same path, for saving and loading alike.
    f.dialogs.keyFile = [&](QWidget*, bool, const QString&, const QString&) { return keyFile; };
    {
        KeyboardEditor editor(testApp(), f.config, f.options());
        editor.show();
        click(editor, 7, 4);
        typeCode(editor, QStringLiteral("5002"));
        // The menu item writes the key file at once, even though the editor is rejected
        // afterwards.
        choose(editor, 7, 4, "PI_Save_793");
        editor.reject();
    }
    ASSERT_TRUE(readAll(keyFile).startsWith(QByteArray("VKBF1.00\0", 9)));

    EditorApp same(6, 1);
    same.dialogs.keyFile = f.dialogs.keyFile;
    KeyboardEditor editor(testApp(), same.config, same.options());
    editor.show();
    // Loading replaces the whole level, so key (7, 4) gets its code and name even though the menu
    // was opened on (7, 5).
    choose(editor, 7, 5, "PI_Load_792");
    EXPECT_EQ(editor.layout().keyCode(7, 4), 5002);
    EXPECT_EQ(editor.layout().text(7, 4), QStringLiteral("TEA"));

    EditorApp other(9, 1);
    other.dialogs.keyFile = f.dialogs.keyFile;
    KeyboardEditor wrong(testApp(), other.config, other.options());
    wrong.show();
    // A type 9 application refuses the type 6 file and leaves key 16 empty.
    choose(wrong, 7, 5, "PI_Load_792");
    EXPECT_EQ(other.prompter.lastCaption(), QStringLiteral("Wrong Keyboard Type"));
    EXPECT_EQ(wrong.layout().keyCodeOfIndex(16), 0);
}
