/*
 * Drives store management end to end against an in-process simulated register reached over UDP.
 * Each test writes a PLU file of 20 records beside the application file, runs the job through the
 * fixture's runner, and then reads the stock fields back from disk. SetUp has to run first. It
 * fixes the application path and the record count, and it gives register 1 a record for code 4711
 * and a sale of 3 of PLU 15. pluPath, stock and writePluFile all derive from that path, so each
 * sees what the job last wrote.
 */
#include "JobFixture.h"
#include "TestContext.h"

#include "reports/ReportRetrieval.h"
#include "reports/StockFields.h"
#include "reports/StoreManagement.h"

#include "base/ApplicationPath.h"
#include "comms/JobRunner.h"
#include "comms/TransferJob.h"
#include "store/ApplicationConfig.h"
#include "store/RegisterFileId.h"
#include "store/SizingField.h"

#include "TestFiles.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <tuple>

using namespace tillwise;
using namespace tillwise::base;
using namespace tillwise::comms;
using namespace tillwise::reports;
using namespace tillwise::store;
namespace SF = tillwise::reports::StockFields;

namespace {

constexpr int kPlus = 20;

// Builds one in-use PLU record. The code is packed two decimal digits per byte, lowest pair first,
// with the tens digit in the high nibble: code 4711 gives 0x11, then 0x47, then six zero bytes.
// The stock goes into the quantity field through StockFields::write.
QByteArray plu(quint64 code, long double stock)
{
    QByteArray record(SF::RecordSize, '\0');
    record[SF::StatusOffset] = char(SF::InUse);
    for (int i = 0; i < 8; ++i, code /= 100)
        record[SF::CodeOffset + i] = char(((code / 10 % 10) << 4) | (code % 10));
    SF::write(record, SF::QuantityOffset, stock);
    return record;
}

// Store management of an application on disk against the in-process simulated register,
// which sold 3 of PLU 15 (code 4711).
class StoreManagementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application file lives in the fixture's home, and the store is pointed at it. The
        // PLU record count is set to kPlus, so it matches the 20 records that writePluFile writes.
        vap = fixture.home.file(QStringLiteral("SHOP.VAP"));
        testStore().setPath(vap);
        fixture.config().setRecords(RegisterFileId::Plu, kPlus);
        sim = &fixture.startUdp();
        // Register 1 holds record 15 of file 10000, with code 4711 packed the same way plu() packs
        // it and the caption Cola at byte 9. It has also sold 3 of PLU 15.
        sim->withRegister(1, [](SimRegister& reg) {
            QByteArray wire(SF::RecordSize, '\0');
            wire[1] = char(0x11);
            wire[2] = char(0x47); // code 4711
            wire.replace(9, 4, "Cola");
            reg.state().files[10000][15][0] = wire;
            reg.state().sales.insert(15, { 3, 450 });
            return 0;
        });
    }

    // In number mode, record n-1 holds PLU n. With articles, it holds code 4697 + (n-1), so record
    // 14 carries 4711. Every record starts with a stock of 10.
    void writePluFile(bool articles)
    {
        QByteArray records;
        for (int n = 1; n <= kPlus; ++n)
            records += plu(articles ? quint64(4700 + n - 4) : quint64(n), 10);
        writeAll(pluPath(), records);
    }
    // The last four characters are replaced, so SHOP.VAP becomes SHOP.V04.
    QString pluPath() const { return vap.chopped(4) + QStringLiteral(".V04"); }
    // Rereads the whole file on each call, so it sees the job's latest write. Records count from
    // 0.
    long double stock(int record) const
    {
        return SF::read(
            readAll(pluPath()).mid(record * SF::RecordSize, SF::RecordSize), SF::QuantityOffset);
    }

    // The outcome is captured inside the runner, and the runner's own return is dropped. The
    // lambda hands the runner either the job's status or the error turned into a Status.
    Result<StoreManagement::Outcome> runStoreManagement()
    {
        std::optional<Result<StoreManagement::Outcome>> outcome;
        // The outcome carries the job's status.
        std::ignore = fixture.runWith([&](JobRunner& runner) {
            outcome = StoreManagement::run(runner, vap, fixture.config(), false);
            return outcome->ok() ? (*outcome)->job : Status(outcome->error());
        });
        return *outcome;
    }

    JobFixture fixture;
    Simulator* sim = nullptr;
    QString vap;
};

TEST_F(StoreManagementTest, NumberModeTakesTheSalesOffThePluNumbers)
{
    // Number mode, with code size 0, matches the sale against PLU numbers. PLU 15 is record 14, so
    // its stock drops from 10 to 7 while record 13 keeps 10. No report file is left behind and no
    // reload happens.
    fixture.config().setSizing(RegisterFileId::Plu, SizingField::CodeSize, 0);
    writePluFile(false);
    const Result<StoreManagement::Outcome> outcome = runStoreManagement();
    ASSERT_TRUE(outcome.ok());
    EXPECT_TRUE(outcome->job);
    EXPECT_FALSE(outcome->reloaded);
    EXPECT_EQ(outcome->sales, 1);
    EXPECT_DOUBLE_EQ(double(stock(14)), 7);
    EXPECT_DOUBLE_EQ(double(stock(13)), 10);
    EXPECT_FALSE(QFileInfo::exists(StoreManagement::reportPath(vap)));
    EXPECT_EQ(fixture.requestsTo(fixture.udpTarget(), 10).first(), QByteArray("RSZ0000104"));
    // The store report is a Z report: the register's sales are gone.
    EXPECT_TRUE(sim->withRegister(1, [](SimRegister& reg) { return reg.state().sales.isEmpty(); }));
}

TEST_F(StoreManagementTest, ArticleModeMatchesTheCodeTheRegisterReports)
{
    // A code size of 8 makes the sale match through the code 4711 that the register reports.
    // Record 14 (code 4711) drops to 7, while record 15 (code 4712) stays at 10.
    fixture.config().setSizing(RegisterFileId::Plu, SizingField::CodeSize, 8);
    // Gives the simulated register a pluIndex entry, keyed 1 with value 15, before the run.
    sim->withRegister(1, [](SimRegister& reg) {
        reg.state().pluIndex.insert(1, 15);
        return 0;
    });
    writePluFile(true); // record i holds code 4697 + i: code 4711 is record 14
    ASSERT_TRUE(runStoreManagement().ok());
    EXPECT_DOUBLE_EQ(double(stock(14)), 7);
    EXPECT_DOUBLE_EQ(double(stock(15)), 10);
}

TEST_F(StoreManagementTest, ReloadKeepsTheStockFieldsOfThePc)
{
    fixture.config().setSizing(RegisterFileId::Plu, SizingField::CodeSize, 0);
    writePluFile(false);
    QByteArray records = readAll(pluPath());
    // Overwrites bytes 9 to 12 of record 14, where the register's record carries Cola, so the
    // reloaded record can be told apart from the PC's.
    records.replace(14 * SF::RecordSize + 9, 4, "OLD!");
    writeAll(pluPath(), records);
    // With storeReload set, the run reports reloaded. Record 14 loses OLD! but keeps the PC's
    // stock, less the sale, giving 7, and the stock copy file is gone afterwards.
    sim->withRegister(1, [](SimRegister& reg) {
        reg.state().storeReload = true;
        return 0;
    });
    const Result<StoreManagement::Outcome> outcome = runStoreManagement();
    ASSERT_TRUE(outcome.ok());
    EXPECT_TRUE(outcome->reloaded);
    const QByteArray reloaded = readAll(pluPath()).mid(14 * SF::RecordSize, SF::RecordSize);
    EXPECT_NE(reloaded.mid(9, 4), QByteArray("OLD!"));
    EXPECT_DOUBLE_EQ(double(stock(14)), 7);
    EXPECT_DOUBLE_EQ(double(stock(3)), 10);
    EXPECT_FALSE(QFileInfo::exists(StoreManagement::stockCopyPath(vap)));
}

TEST_F(StoreManagementTest, WithoutPluFileNothingIsAsked)
{
    // Without a PLU file the run fails before any request reaches the register.
    const Result<StoreManagement::Outcome> outcome = runStoreManagement();
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error().text, QStringLiteral("No PLU-File found"));
    EXPECT_TRUE(fixture.sent().isEmpty());
}

// The register's sales are gone after the store report, so a PLU file that cannot take
// them fails the run and keeps the report instead of ending as updated.
TEST_F(StoreManagementTest, APluFileThatCannotBeUpdatedFailsTheRunAndKeepsTheReport)
{
    fixture.config().setSizing(RegisterFileId::Plu, SizingField::CodeSize, 0);
    // Making a directory under the PLU file's name leaves a path that cannot be written as a file.
    ASSERT_TRUE(QDir().mkpath(pluPath()));
    const Result<StoreManagement::Outcome> outcome = runStoreManagement();
    ASSERT_FALSE(outcome.ok());
    EXPECT_TRUE(QFileInfo::exists(StoreManagement::reportPath(vap)));
}

} // namespace
