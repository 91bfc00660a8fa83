/*
 * Tests UpdateFile, the sorted list of entry texts kept in the update file that sits beside an
 * application file. The checks cover ordering and duplicates, building entry text from file and
 * record numbers, editor marks, parsing, writing to disk, and the prompts around sending and
 * deleting. In-memory cases build a list with add or applyMark and compare entries(). File cases
 * work in a TestHome directory through static helpers that take the application path and derive
 * the update file path from it. ScriptedPrompter records each shown text and caption and supplies
 * the scripted answers.
 */
#include "store/UpdateFile.h"

#include "ScriptedPrompter.h"
#include "TestApp.h"
#include "TestFiles.h"
#include "TestHome.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace tillwise::base;
using namespace tillwise::store;

namespace {
} // namespace

// Ordering is textual, not numeric. "10005" comes before "254" because '1' sorts below '2', and
// "1900,3" comes before "254" for the same reason. The second "10005" is dropped, and "A1" counts
// as a duplicate of "a1", so the spelling added first is the one kept.
TEST(UpdateFile, KeepsTextualCaseInsensitiveOrderWithoutDuplicates)
{
    UpdateFile list;
    for (const char* entry : { "5012-", "254", "10005", "1900,3", "255", "10005", "a1", "A1" })
        list.add(QString::fromLatin1(entry));
    EXPECT_EQ(list.entries(), QStringList({ "10005", "1900,3", "254", "255", "5012-", "a1" }));
}

TEST(UpdateFile, EntryTextsOfRecords)
{
    struct Case {
        int file;
        int record;
        bool deleted;
        const char* text;
    };
    // Files from 10000 up fold the record into one number: 10000 + 5 gives "10005". File 5000 with
    // record 12 likewise gives "5012". The other files use the "file,record" form, and a deleted
    // record gains a trailing '-', so 5012 becomes "5012-".
    const Case cases[] = {
        { 10000, 5, false, "10005" },
        { 5000, 12, true, "5012-" },
        { 1900, 3, false, "1900,3" },
        { 249, 7, true, "249,7-" },
        { 242, 1, false, "242,1" },
        { 250, 2, false, "250,2" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpdateFile::recordEntry(c.file, c.record, c.deleted), QString::fromLatin1(c.text))
            << c.text;
}

TEST(UpdateFile, EditorMarksFollowTheChangeRules)
{
    struct Case {
        QStringList before;
        QList<QPair<QString, QString>> marks; // mark, entry
        QStringList after;
    };
    const Case cases[] = {
        // a new record deleted again leaves only the deletion
        { {}, { { "+", "10005" }, { "--", "10005" } }, { "10005-" } },
        // creating a deleted record again removes the deletion
        { { "10005-" }, { { "+", "10005" } }, { "10005" } },
        // a changed record edited twice appears once
        { {}, { { "*", "10005" }, { "*", "10005" } }, { "10005" } },
        // "=" drops an existing entry and adds nothing
        { { "10005", "254" }, { { "=", "10005" } }, { "254" } },
        // an unmarked row changes nothing
        { { "254" }, { { "", "10005" } }, { "254" } },
        // "*" on a deleted record keeps the deletion entry beside the change
        { { "5012-" }, { { "*", "5012" } }, { "5012", "5012-" } },
    };
    // Each case starts from a fresh list so that marks cannot carry over between cases, and the
    // failure message names the starting entries.
    for (const Case& c : cases) {
        UpdateFile list;
        for (const QString& e : c.before)
            list.add(e);
        for (const auto& [mark, entry] : c.marks)
            list.applyMark(mark, entry);
        EXPECT_EQ(list.entries(), c.after) << c.before.join(' ').toStdString();
    }
}

TEST(UpdateFile, ParsesEntriesLikeTheSendingJob)
{
    using Kind = UpdateFile::Entry::Kind;
    struct Case {
        const char* text;
        Kind kind;
        int number;
        int record;
    };
    // A bare number parses as Number, and a number with a trailing '-' parses as Deletion. "n,r"
    // parses as Pair even when a '-' follows; in that case only the deleted flag records the
    // deletion, as checked after the loop. Non-numeric text, including the empty string, parses as
    // Invalid with number and record 0.
    const Case cases[] = {
        { "254", Kind::Number, 254, 0 },
        { "10005", Kind::Number, 10005, 0 },
        { "5012-", Kind::Deletion, 5012, 0 },
        { "1900,3", Kind::Pair, 1900, 3 },
        { "249,7-", Kind::Pair, 249, 7 },
        { "abc", Kind::Invalid, 0, 0 },
        { "12,x", Kind::Invalid, 0, 0 },
        { "", Kind::Invalid, 0, 0 },
    };
    for (const Case& c : cases) {
        const UpdateFile::Entry entry = UpdateFile::parse(QString::fromLatin1(c.text));
        EXPECT_EQ(entry.kind, c.kind) << c.text;
        EXPECT_EQ(entry.number, c.number) << c.text;
        EXPECT_EQ(entry.record, c.record) << c.text;
    }
    EXPECT_TRUE(UpdateFile::parse("249,7-").deleted);
}

TEST(UpdateFile, AddEntryWritesSortedCrLfLinesAndNeverAnEmptyFile)
{
    TestHome home;
    const QString app = home.file("SHOP.VAP");
    const QString vup = home.file("SHOP.VUP");
    // The update file path keeps the directory and base name of the application path and changes
    // the extension, so SHOP.VAP maps to SHOP.VUP.
    EXPECT_EQ(UpdateFile::pathFor(app), vup);

    // Saving a list with no entries succeeds but leaves no file on disk.
    UpdateFile empty(vup);
    EXPECT_TRUE(empty.save());
    EXPECT_FALSE(QFile::exists(vup));

    // Successive addEntry calls accumulate in the same file. The repeated 254 is written once, and
    // the lines follow the textual order of entries(), each ending in CRLF.
    ASSERT_TRUE(UpdateFile::addEntry(app, 254));
    ASSERT_TRUE(UpdateFile::addEntry(app, 1900, 3));
    ASSERT_TRUE(UpdateFile::addEntry(app, 10005));
    ASSERT_TRUE(UpdateFile::addEntry(app, 254));
    EXPECT_EQ(readAll(vup), QByteArray("10005\r\n1900,3\r\n254\r\n"));

    // Loading the written file gives back the same sorted entries, so the CRLF lines round-trip.
    UpdateFile reread(vup);
    ASSERT_TRUE(reread.load());
    EXPECT_EQ(reread.entries(), QStringList({ "10005", "1900,3", "254" }));
}

TEST(UpdateFile, QuestionsAndMessagesAroundSendingAndDelete)
{
    TestHome home;
    ScriptedPrompter prompter;
    const QString app = home.file("SHOP.VAP");
    const QString vup = home.file("SHOP.VUP");

    // With no update file, readyToSend returns false and shows nothing. The empty message comes
    // only from showEmpty, whose caption is the application file's name.
    EXPECT_FALSE(UpdateFile::readyToSend(app));
    EXPECT_TRUE(prompter.shown().isEmpty()); // the caller says so
    UpdateFile::showEmpty(prompter, app);
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Update File is Empty !"));
    EXPECT_EQ(prompter.lastCaption(), QStringLiteral("SHOP.VAP"));

    ASSERT_TRUE(UpdateFile::addEntry(app, 255));
    EXPECT_TRUE(UpdateFile::readyToSend(app));

    // The scripted answers reach offerDeleteAfterSend through testApp().prompter(). No keeps the
    // file and Yes removes it.
    prompter.script({ Prompter::Answer::No });
    UpdateFile::offerDeleteAfterSend(testApp().prompter(), app);
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Delete Update File ? "));
    EXPECT_TRUE(QFile::exists(vup));

    prompter.script({ Prompter::Answer::Yes });
    UpdateFile::offerDeleteAfterSend(testApp().prompter(), app);
    EXPECT_FALSE(QFile::exists(vup));

    // Once the file is gone, offerDeleteAfterSend asks nothing.
    prompter.clear();
    UpdateFile::offerDeleteAfterSend(testApp().prompter(), app);
    EXPECT_TRUE(prompter.shown().isEmpty());

    ASSERT_TRUE(UpdateFile::addEntry(app, 255));
    // deleteFromMenu returns true when it removed a file and false when there was none.
    EXPECT_TRUE(UpdateFile::deleteFromMenu(app));
    EXPECT_FALSE(QFile::exists(vup));
    EXPECT_FALSE(UpdateFile::deleteFromMenu(app));
}
