/*
 * Checks that RegisterFileChecker::checkFile builds on disk only the register files the PC keeps,
 * each sized as its head plus the configured records. It also checks that an existing file is
 * extended when the configured count grows, with no prompt shown, and that ReportFileList maps
 * list indexes to report names.
 */
#include "files/RegisterFileChecker.h"
#include "files/FileCatalogue.h"
#include "reports/ReportFileList.h"
#include "store/TextRecord.h"

#include "SampleContext.h"
#include "ScriptedPrompter.h"
#include "TestHome.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace tillwise::store;
using namespace tillwise::files;
using namespace tillwise::reports;

TEST(RegisterFileChecker, BuildsTheFilesThePcKeepsAndSkipsTheOthers)
{
    TestHome home;
    ScriptedPrompter prompter;
    const QString app = home.file("BAR.VAP");
    RecordContext ctx = sampleContext();
    ctx.balance[2] = {}; // Account Totals carry nothing
    // Files the PC does not keep, such as 18, 19, 21, 32 and 40, still return success but leave no
    // file behind.
    for (int n = 1; n <= 41; ++n)
        ASSERT_TRUE(RegisterFileChecker::checkFile(app, n, true, ctx)) << n;
    ASSERT_TRUE(RegisterFileChecker::checkFile(app, 58, true, ctx));
    for (int n : { 1, 4, 16, 17, 22, 23, 35, 41, 58 })
        EXPECT_EQ(QFileInfo(RegisterFile::pathFor(app, n)).size(),
            RegisterFile::headSize(n) + ctx.pcRecords(n) * FileCatalogue::pcRecordSize(n))
            << n;
    for (int n : { 18, 19, 21, 32, 40 })
        EXPECT_FALSE(QFileInfo::exists(RegisterFile::pathFor(app, n))) << n;

    ctx.records[2] = 9; // the configuration grew: check extends
    ASSERT_TRUE(RegisterFileChecker::checkFile(app, 2, false, ctx));
    // File 2 has 28-byte records, so growing to nine records gives exactly 9 × 28 bytes.
    EXPECT_EQ(QFileInfo(RegisterFile::pathFor(app, 2)).size(), 9 * 28);
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST(ReportFileList, NamesComeFromTheTextRecord)
{
    TextRecord texts;
    texts.setEntry(TextRecord::Block::GeneralMessages, 95, "Clerk Hours");
    // Index 0 names the end of the list, and indexes past the 25 known reports give "unknown
    // Report". A report whose entry is set in the text record takes that text instead of its
    // default.
    EXPECT_EQ(ReportFileList::name(0, texts), "End of List");
    EXPECT_EQ(ReportFileList::name(1, texts), "Total Sales"); // report 6, default text
    EXPECT_EQ(ReportFileList::name(25, texts), "Clerk Hours"); // report 95
    EXPECT_EQ(ReportFileList::name(21, texts), "Room Totals"); // report 42
    EXPECT_EQ(ReportFileList::name(26, texts), "unknown Report");
    EXPECT_EQ(ReportFileList::reportNumbers().size(), 25u);
}
