/*
 * Checks how ReportList::build turns an application file and its configuration into the numbered
 * entries offered for report selection. The fixture creates a User Reports register file holding
 * two names and zeroes the record count of every other file. Tests then raise counts or flags
 * before calling build. The helper texts flattens entries to "text=number" strings so whole lists
 * compare at once. Without an application path, or with one naming no file, a bare list of numbers
 * is expected.
 */
#include "reports/ReportList.h"

#include "files/RecordContext.h"
#include "files/RegisterFile.h"
#include "store/ApplicationConfig.h"
#include "store/RegisterFileId.h"
#include "store/SizingField.h"
#include "store/TextRecord.h"

#include "TestHome.h"

#include <gtest/gtest.h>

using namespace tillwise;
using namespace tillwise::files;
using namespace tillwise::reports;
using namespace tillwise::store;

namespace {

// Joins each entry's Latin-1 text and its number with "=", so an entry without a name shows as
// "101- =101".
QStringList texts(const QList<ReportList::Entry>& entries)
{
    QStringList out;
    for (const ReportList::Entry& entry : entries)
        out << QString::fromLatin1(entry.text) + QStringLiteral("=")
                + QString::number(entry.number);
    return out;
}

// An application whose User Reports file holds "DAILY" and "WEEKLY".
class ReportListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        config = ApplicationConfig::defaultRecord();
        // Zeroing every file first means only the files set below can contribute entries; the loop
        // runs from 1 through FileCount inclusive.
        for (int file = 1; file <= ApplicationConfig::FileCount; ++file)
            config.setRecords(file, 0);
        // Two records, one for each name written in the loop below.
        config.setRecords(RegisterFileId::UserReports, 2);
        vap = home.file(QStringLiteral("APP.VAP"));
        RegisterFile file;
        // The context is built from the config just set, so the file opens with the records
        // counted above and records 0 and 1 can be read back.
        ASSERT_TRUE(file.open(vap, RegisterFileId::UserReports, RegisterFile::Mode::Create,
                            RecordContext::fromConfig(config))
                        .ok());
        for (const auto& [index, name] : { std::pair { 0, "DAILY" }, { 1, "WEEKLY" } }) {
            QByteArray record = *file.read(index);
            // Replaces exactly strlen+1 bytes with the name and its NUL, so the record keeps its
            // length; "DAILY" replaces 6 bytes with 6.
            record.replace(0, qsizetype(qstrlen(name)) + 1, QByteArray(name) + '\0');
            ASSERT_TRUE(file.write(index, record).ok());
        }
    }

    TestHome home;
    ApplicationConfig config;
    TextRecord textRecord;
    QString vap;
};

TEST_F(ReportListTest, UserReportsNameTheFirstEntries)
{
    EXPECT_EQ(texts(ReportList::build(vap, config, textRecord)),
        (QStringList { QStringLiteral("1- DAILY=1"), QStringLiteral("2- WEEKLY=2") }));
}

TEST_F(ReportListTest, PeriodsAndSpecialFilesAddTheirReports)
{
    config.setGeneralFlag(ApplicationConfig::Period3And4ForBackup, true);
    config.setRecords(RegisterFileId::Journal, 100);
    config.setOption(8, true);
    config.setRecords(RegisterFileId::Coupons, 1);
    config.setRecords(RegisterFileId::ReportJournal, 1);
    const QStringList list = texts(ReportList::build(vap, config, textRecord));
    // The first eight entries are the two user-report names repeated for the periods (index 2 is
    // 21, index 7 is 62), then 101 and 104, then the two special files' reports.
    ASSERT_EQ(list.size(), 8 + 2 + 2);
    EXPECT_EQ(list.at(2), QStringLiteral("21- DAILY=21"));
    EXPECT_EQ(list.at(7), QStringLiteral("62- WEEKLY=62"));
    // Option 8 leaves 102 out; 103 needs the journal's binary data format.
    EXPECT_EQ(list.mid(8),
        (QStringList { QStringLiteral("101- =101"), QStringLiteral("104- =104"),
            QStringLiteral("111- Coupon Report=111"), QStringLiteral("199- Report Journal=199") }));
}

TEST_F(ReportListTest, WithoutApplicationOrFileTheListIsPlainNumbers)
{
    // An empty path and a path to a file never created must give the same fallback list.
    for (const QString& path : { QString(), home.file(QStringLiteral("NONE.VAP")) }) {
        const QList<ReportList::Entry> list = ReportList::build(path, config, textRecord);
        // The fallback has 111 entries whose text is only the number, "1" through "111".
        ASSERT_EQ(list.size(), 111);
        EXPECT_EQ(list.first(), (ReportList::Entry { "1", 1 }));
        EXPECT_EQ(list.last(), (ReportList::Entry { "111", 111 }));
    }
}

} // namespace
