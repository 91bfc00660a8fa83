/*
 * Checks the process-wide UI text table. It covers the built-in English entries, the fixed 41-byte
 * slot each id owns, falling back to the given English when an entry is empty, and how & mnemonic
 * markers are dropped for plain display or escaped for menus and buttons. All tests share one
 * singleton. Any test that changes an entry calls resetToEnglish so the English texts are back for
 * the next test.
 */
#include "base/UiTextTable.h"
#include "base/MnemonicText.h"

#include <gtest/gtest.h>

using namespace tillwise::base;

TEST(UiTextTable, BuiltInEnglishTexts)
{
    UiTextTable& table = UiTextTable::instance();
    // text returns the raw stored bytes. uiText decodes them, and uiCaption also drops the marker,
    // so id 19 gives "C&ommunication" and "Communication".
    EXPECT_EQ(table.text(211), QByteArray("Finished !!"));
    EXPECT_EQ(uiText(19), QStringLiteral("C&ommunication"));
    EXPECT_EQ(uiCaption(19), QStringLiteral("Communication"));
    // Texts are Windows-1252 bytes; the acute accent is one byte, shown decoded.
    EXPECT_EQ(table.text(1572).at(11), '\xb4');
    EXPECT_EQ(uiText(1572), QString::fromUtf8("Data couldn\u00b4t read from Cashregister"));
    // An id inside the table can still be empty. Ids outside it, like -1 or 2000, give an empty
    // array rather than failing.
    EXPECT_TRUE(table.text(1999).isEmpty());
    EXPECT_TRUE(table.text(-1).isEmpty());
    EXPECT_TRUE(table.text(2000).isEmpty());
}

TEST(UiTextTable, EntriesHoldFortyBytesAndAZeroedTail)
{
    UiTextTable& table = UiTextTable::instance();
    // A 50-byte text is cut to the 40 bytes an entry holds.
    table.setText(5, QByteArray(50, 'x'));
    EXPECT_EQ(table.text(5), QByteArray(40, 'x'));
    table.setText(5, "ab");
    // Each id owns 41 bytes starting at id * 41, so id 5 starts at 205. A shorter text is padded
    // with zero bytes, which also wipes the 40 x's written before.
    EXPECT_EQ(table.bytes().mid(5 * 41, 41), QByteArray("ab") + QByteArray(39, '\0'));
    table.resetToEnglish();
    // 2000 entries of 41 bytes each give 82000.
    EXPECT_EQ(table.bytes().size(), 82000);
}

TEST(UiTextTable, EmptyEntriesFallBackToTheGivenEnglish)
{
    UiTextTable& table = UiTextTable::instance();
    table.resetToEnglish();
    table.setText(1520, "&Kassen-Archiv");
    EXPECT_EQ(uiTextOr(1520, "Varenta Config Container"), QStringLiteral("&Kassen-Archiv"));
    EXPECT_EQ(uiCaptionOr(1520, "Varenta Config Container"), QStringLiteral("Kassen-Archiv"));
    // A language file may leave an entry empty; the built-in wording then shows.
    table.setText(1520, QByteArray());
    EXPECT_EQ(
        uiTextOr(1520, "Varenta Config Container"), QStringLiteral("Varenta Config Container"));
    EXPECT_EQ(
        uiCaptionOr(1520, "Varenta Config Container"), QStringLiteral("Varenta Config Container"));
    table.resetToEnglish();
}

TEST(UiTextTable, MnemonicMarkersAsPlainTextAndForControls)
{
    const struct {
        const char* text;
        const char* plain; // a label without buddy, a table cell, a caption
        const char* control; // a menu item or a button, which read the markers
    } cases[] = {
        { "&ComPort", "ComPort", "&ComPort" },
        { "Load from D&isk", "Load from Disk", "Load from D&isk" },
        { "P.&O. & R.A.", "P.O. & R.A.", "P.&O. && R.A." },
        { "P.O. && R.A.", "P.O. & R.A.", "P.O. && R.A." },
        { "Cash &", "Cash &", "Cash &&" },
        { "&1 SHOP.VAP", "1 SHOP.VAP", "&1 SHOP.VAP" },
        { "Finished !!", "Finished !!", "Finished !!" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // withoutMnemonics drops a marker & before a character and turns && into one &, but keeps
        // an & that is followed by a space or ends the text. withMnemonics keeps the markers and
        // doubles such a lone &, so "P.&O. & R.A." becomes "P.&O. && R.A.".
        EXPECT_EQ(withoutMnemonics(QString::fromLatin1(c.text)), QString::fromLatin1(c.plain));
        EXPECT_EQ(withMnemonics(QString::fromLatin1(c.text)), QString::fromLatin1(c.control));
    }
    // The configuration table names the files with their captions.
    EXPECT_EQ(uiCaption(109), QStringLiteral("P.O. & R.A."));
    EXPECT_EQ(uiCaption(45), QStringLiteral("Time and Date"));
}
