/*
 * Tests stock bookkeeping on PLU records. StoreReport parses a register's store report into sales
 * and a reload flag. StockFields reads and writes the BCD stock quantity, whose decimals and sign
 * sit in a status byte. StockUpdate subtracts sales from an array of fixed-size records and puts
 * stock fields back after a reload. plu and linked build records byte by byte, and stockOf reads
 * back the quantity at a record index. Sales are matched by record position in number mode or by
 * the code of an in-use record in article mode, and linked records reduce their target.
 */
#include "reports/StockUpdate.h"
#include "reports/StockFields.h"
#include "reports/StoreReport.h"

#include "TestFiles.h"
#include "TestHome.h"

#include <gtest/gtest.h>

using namespace tillwise::reports;
namespace SF = tillwise::reports::StockFields;

namespace {

// A PLU record in use with `code` (BCD, least significant byte first) and a stock.
QByteArray plu(quint64 code, long double stock, bool inUse = true)
{
    // The record starts zeroed; the status byte marks whether it is in use.
    QByteArray record(SF::RecordSize, '\0');
    record[SF::StatusOffset] = char(inUse ? SF::InUse : 0);
    // Each byte holds two decimal digits with the tens in the high nibble, so code 15 gives 0x15
    // in the first byte and zeros after it.
    for (int i = 0; i < 8; ++i, code /= 100)
        record[SF::CodeOffset + i] = char(((code / 10 % 10) << 4) | (code % 10));
    SF::write(record, SF::QuantityOffset, stock);
    return record;
}

// A record whose quantity links to `target`, with `unit` as its inventory amount.
QByteArray linked(quint64 code, quint64 target, long double unit)
{
    QByteArray record = plu(code, 0);
    // The target code times ten is written as the quantity, so target 15 is stored as 150.
    SF::write(record, SF::QuantityOffset, static_cast<long double>(target * 10));
    // OR-ing 0x0A into the byte after the status is what the tests below expect isLink to detect.
    record[SF::QuantityOffset + 1] = char(record.at(SF::QuantityOffset + 1) | 0x0A);
    SF::write(record, SF::AmountOffset, unit);
    return record;
}

long double stockOf(const QByteArray& records, int index)
{
    // Records lie RecordSize bytes apart, so index n starts at n * RecordSize.
    return SF::read(records.mid(index * SF::RecordSize, SF::RecordSize), SF::QuantityOffset);
}

QList<StoreReport::Sale> sales(const QByteArray& report, bool decimalPoint = false)
{
    return StoreReport::parse(report, decimalPoint).sales;
}

TEST(StoreReport, QuantitiesFollowTheDecimalPointOption)
{
    const struct {
        const char* text;
        bool decimalPoint;
        long double value;
    } cases[] = {
        { "1,5", false, 1.5L },
        { "1.500", false, 1500 },
        { "1.5", true, 1.5L },
        { "1,500", true, 1500 },
        { "-2", false, -2 },
        { "", false, 0 },
        { "3 pcs", true, 3 },
    };
    // Without decimalPoint "," is the decimal mark and "." a thousands separator, and with it the
    // reverse; empty text gives 0 and trailing text is ignored.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(double(StoreReport::quantity(c.text, c.decimalPoint)), double(c.value))
            << c.text << ' ' << c.decimalPoint;
}

TEST(StoreReport, SaleAndReloadLines)
{
    // Sales take the number from the fifth field and the quantity from the eighth; "1A" gives no
    // number, "Short" lacks a quantity and is skipped, and the last line sets reload.
    const StoreReport report = StoreReport::parse("0;0;0;0;0;\"STORE REPORT\";0\r\n"
                                                  "2;x;x;x;15;Cola;x;3\r\n"
                                                  "2;0;0;0;7;\"A;B\";0;4\r\n"
                                                  "2;x;x;x;1A;Tea;x;5\r\n"
                                                  "2;x;x;x;16;Short\r\n"
                                                  "0;0;0;0;10;x\r\n",
        false);
    EXPECT_TRUE(report.reload);
    ASSERT_EQ(report.sales.size(), 3);
    EXPECT_EQ(report.sales.at(0).number, 15);
    EXPECT_DOUBLE_EQ(double(report.sales.at(0).quantity), 3);
    // The quoted caption keeps its ";".
    EXPECT_EQ(report.sales.at(1).number, 7);
    EXPECT_DOUBLE_EQ(double(report.sales.at(1).quantity), 4);
    EXPECT_FALSE(report.sales.at(2).number.has_value());
    // Without a field after the 10, reload stays off.
    EXPECT_FALSE(StoreReport::parse("0;0;0;0;10\r\n", false).reload);

    TestHome home;
    const StoreReport missing = StoreReport::read(home.file(QStringLiteral("none.csv")), false);
    // A missing file reads as an empty report with reload set.
    EXPECT_TRUE(missing.reload);
    EXPECT_TRUE(missing.sales.isEmpty());
}

TEST(StockFields, DecimalsAndSignInTheStatusByte)
{
    const struct {
        long double value;
        QByteArray bytes; // status byte and the two lowest BCD bytes
    } cases[] = {
        { 7.5L, QByteArray::fromHex("017500") },
        { -2, QByteArray::fromHex("800200") },
        { 10, QByteArray::fromHex("001000") },
        { 0.125L, QByteArray::fromHex("032501") },
        { 1500, QByteArray::fromHex("000015") },
        { 0, QByteArray::fromHex("000000") },
    };
    for (const auto& c : cases) {
        // Filling with 0x55 shows that write clears the six bytes after the three compared.
        QByteArray record(SF::RecordSize, '\x55');
        SF::write(record, SF::QuantityOffset, c.value);
        EXPECT_EQ(record.mid(SF::QuantityOffset, 3).toHex(), c.bytes.toHex()) << double(c.value);
        EXPECT_EQ(record.mid(SF::QuantityOffset + 3, 6), QByteArray(6, '\0'));
        EXPECT_DOUBLE_EQ(double(SF::read(record, SF::QuantityOffset)), double(c.value));
    }
}

TEST(StockUpdate, NumberModeSubtractsFromTheRecordOfThePluNumber)
{
    QByteArray records;
    for (int n = 1; n <= 20; ++n)
        records += plu(quint64(n), 10);
    // Number mode: the PLU 15 sale hits index 14, and PLU 99, past the 20 records, changes
    // nothing.
    StockUpdate::apply(records, sales("2;x;x;x;15;Cola;x;3\r\n2;x;x;x;99;None;x;3\r\n"), {});
    EXPECT_DOUBLE_EQ(double(stockOf(records, 14)), 7);
    EXPECT_DOUBLE_EQ(double(stockOf(records, 13)), 10);

    StockUpdate::apply(records, sales("2;x;x;x;1;A;x;2,5\r\n2;x;x;x;2;B;x;12\r\n"), {});
    // 10 - 2.5 leaves 7.5 and 10 - 12 gives -2, stored in the same form as the StockFields cases.
    EXPECT_EQ(records.mid(SF::QuantityOffset, 2).toHex(), QByteArray("0175"));
    EXPECT_EQ(records.mid(SF::RecordSize + SF::QuantityOffset, 2).toHex(), QByteArray("8002"));
}

TEST(StockUpdate, ArticleModeMatchesCodesOfRecordsInUse)
{
    QByteArray records = plu(99, 10, false) + plu(15, 10) + plu(16, 10);
    // Article mode: code 99 matches only a record not in use, so it is skipped, and code 15 is
    // found at index 1.
    StockUpdate::apply(
        records, sales("2;x;x;x;15;Cola;x;3\r\n2;x;x;x;99;Old;x;3\r\n"), { true, false });
    EXPECT_DOUBLE_EQ(double(stockOf(records, 0)), 10);
    EXPECT_DOUBLE_EQ(double(stockOf(records, 1)), 7);
    EXPECT_DOUBLE_EQ(double(stockOf(records, 2)), 10);
}

TEST(StockUpdate, LinkedArticlesReduceTheirTargetByTheirUnitSize)
{
    for (const bool unitSizes : { true, false }) {
        // Article mode: code 20 is a six-pack of code 15.
        QByteArray articles = plu(15, 100) + linked(20, 15, 6);
        ASSERT_TRUE(SF::isLink(articles.mid(SF::RecordSize)));
        StockUpdate::apply(articles, sales("2;x;x;x;20;Six;x;2\r\n"), { true, unitSizes });
        // Two six-packs take 12 from the target's 100 when unit sizes are used, and 2 otherwise.
        EXPECT_DOUBLE_EQ(double(stockOf(articles, 0)), unitSizes ? 88 : 98);

        // Number mode: PLU 3 is a six-pack of PLU 5.
        QByteArray numbers;
        for (int n = 1; n <= 5; ++n)
            numbers += n == 3 ? linked(3, 5, 6) : plu(quint64(n), 100);
        StockUpdate::apply(numbers, sales("2;x;x;x;3;Six;x;2\r\n"), { false, unitSizes });
        EXPECT_DOUBLE_EQ(double(stockOf(numbers, 4)), unitSizes ? 88 : 98);
        // The linked record still carries its link after the update.
        EXPECT_TRUE(SF::isLink(numbers.mid(2 * SF::RecordSize)));
    }
}

TEST(StockUpdate, ReloadedFileGetsItsStockFieldsBackWhenTheCountIsUnchanged)
{
    TestHome home;
    const QString path = home.file(QStringLiteral("APP.V04"));
    const QString copy = home.file(QStringLiteral("APP.VSM"));
    QByteArray kept = plu(1, 12.5L) + plu(2, 3);
    // The cost bytes in the kept copy must come back too.
    kept.replace(SF::CostOffset, SF::CostSize, "\x01\x02\x03\x04");
    writeAll(copy, kept);
    QByteArray reloaded = plu(1, 0) + plu(2, 0);
    reloaded.replace(9, 4, "Cola"); // the register's own fields stay
    writeAll(path, reloaded);
    // With the same record count, stock and cost come back from the copy while the reloaded file's
    // own caption stays.
    ASSERT_TRUE(StockUpdate::restoreStockFields(path, copy));
    const QByteArray merged = readAll(path);
    EXPECT_EQ(merged.mid(9, 4), QByteArray("Cola"));
    EXPECT_EQ(merged.mid(SF::CostOffset, SF::CostSize), QByteArray("\x01\x02\x03\x04"));
    EXPECT_DOUBLE_EQ(double(stockOf(merged, 0)), 12.5);
    EXPECT_DOUBLE_EQ(double(stockOf(merged, 1)), 3);

    writeAll(path, plu(1, 0));
    // A one-record file against a two-record copy is not merged and keeps its zero stock.
    EXPECT_FALSE(StockUpdate::restoreStockFields(path, copy));
    EXPECT_DOUBLE_EQ(double(stockOf(readAll(path), 0)), 0);
}

} // namespace
