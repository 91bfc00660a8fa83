/*
 * Checks that Result<int> holds either a value, read back through *, or an Error whose text and
 * code come back unchanged.
 */
#include "common/Result.h"

#include <gtest/gtest.h>

using namespace tillwise;

TEST(Result, CarriesValueOrError)
{
    const Result<int> good(7);
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(*good, 7);

    const Result<int> bad(Error { QStringLiteral("File Read Error"), 3 });
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().text, QStringLiteral("File Read Error"));
    EXPECT_EQ(bad.error().code, 3);
}
