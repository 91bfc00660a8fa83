/*
 * Checks ReportRequest, which encodes a report choice as a 12-byte command, together with its
 * helpers personNumber and progressName. In the expected bytes the second letter is "U" unless
 * consolidating, when it is "u". The third letter is Z or X, upper case when the open transaction
 * is closed and lower case otherwise. Three zero-padded three-digit fields follow: number, clerk,
 * salesperson. Any field outside 0..999 is expected to be refused rather than cut.
 */
#include "reports/ReportRequest.h"

#include <gtest/gtest.h>

using namespace tillwise;
using namespace tillwise::reports;

namespace {

struct RequestCase {
    const char* name;
    ReportRequest request;
    QByteArray bytes;
};

TEST(ReportRequest, BytesFollowTheChoices)
{
    auto make = [](int number, bool z, int clerk, int salesperson, bool close, bool consolidate) {
        ReportRequest r;
        r.number = number;
        r.zReport = z;
        r.clerk = clerk;
        r.salesperson = salesperson;
        r.closeOpenTransaction = close;
        r.consolidate = consolidate;
        return r;
    };
    // Report 42 with clerk 7 and salesperson 123 gives "042", "007" and "123" after the three
    // letters.
    const RequestCase cases[] = {
        { "Z closed", make(1, true, 0, 0, true, false), "RUZ001000000" },
        { "Z left open, consolidated", make(1, true, 0, 0, false, true), "Ruz001000000" },
        { "X with clerk and salesperson", make(42, false, 7, 123, true, false), "RUX042007123" },
        { "X left open", make(199, false, 999, 0, false, false), "RUx199999000" },
        { "clerk 100 fits three digits", make(5, false, 100, 0, true, true), "RuX005100000" },
    };
    for (const RequestCase& c : cases) {
        const Result<QByteArray> bytes = c.request.bytes();
        ASSERT_TRUE(bytes.ok()) << c.name;
        EXPECT_EQ(*bytes, c.bytes) << c.name;
        // Every request is three letters plus three three-digit fields, 12 bytes.
        EXPECT_EQ(bytes->size(), 12) << c.name;
    }
}

TEST(ReportRequest, NumbersBeyondThreeDigitsAreRefused)
{
    // Each tuple puts exactly one field out of range, 1000 above or -1 below; all must fail with
    // Refused.
    for (const auto& [clerk, salesperson, number] :
        { std::tuple { 1000, 0, 1 }, { 0, 1000, 1 }, { -1, 0, 1 }, { 0, 0, 1000 } }) {
        ReportRequest r;
        r.clerk = clerk;
        r.salesperson = salesperson;
        r.number = number;
        const Result<QByteArray> bytes = r.bytes();
        ASSERT_FALSE(bytes.ok()) << clerk << ' ' << salesperson << ' ' << number;
        EXPECT_EQ(bytes.error().kind, ErrorKind::Refused);
    }
}

TEST(ReportRequest, EmptyOrNonNumericPersonCountsAsZero)
{
    // Surrounding spaces are tolerated, but empty or unparsable text gives 0 instead of an error.
    EXPECT_EQ(ReportRequest::personNumber(QString()), 0);
    EXPECT_EQ(ReportRequest::personNumber(QStringLiteral("abc")), 0);
    EXPECT_EQ(ReportRequest::personNumber(QStringLiteral(" 12 ")), 12);
}

TEST(ReportRequest, ProgressNameShowsTheKindAndNumber)
{
    EXPECT_EQ(ReportRequest::progressName("RUZ001000000"), QStringLiteral("UZ001"));
    EXPECT_EQ(ReportRequest::progressName("Ruz001000000"), QStringLiteral("uz0010"));
}

} // namespace
