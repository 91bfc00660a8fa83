/*
 * Tests two path helpers: swapping a file's extension for another one, and cleaning up a stored
 * path.
 */
#include "base/ApplicationPath.h"

#include <gtest/gtest.h>

using namespace tillwise::base;

// Only a suffix of the file name itself is replaced: dots in folder names are ignored, a missing
// extension is appended, and only the last of two dots is replaced. A lower-case ".vap" is
// replaced too, and an empty path stays empty.
TEST(ApplicationPath, OtherFilesOfTheApplication)
{
    const struct {
        QString path;
        QString expected;
    } cases[] = {
        { "/data/shop/SHOP.VAP", "/data/shop/SHOP.VST" },
        { "/data/my.shop/SHOP.vap", "/data/my.shop/SHOP.VST" },
        { "/data/shop.v2/SHOP", "/data/shop.v2/SHOP.VST" },
        { "/data/shop/SHOP.backup.VAP", "/data/shop/SHOP.backup.VST" },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ApplicationPath::replaceExtension(c.path, QStringLiteral(".VST")), c.expected)
            << c.path.toStdString();
}

// Surrounding spaces are trimmed, while "locked" and a blank text both mean no path.
TEST(ApplicationPath, LockedOrBlankMeansNone)
{
    EXPECT_EQ(ApplicationPath::normalised(QStringLiteral(" /data/shop/SHOP.VAP ")),
        QStringLiteral("/data/shop/SHOP.VAP"));
    EXPECT_EQ(ApplicationPath::normalised(QStringLiteral("locked")), QString());
    EXPECT_EQ(ApplicationPath::normalised(QStringLiteral("   ")), QString());
}
