/*
 * Tests the static CurrentApplication helpers. replaceExtension swaps whatever follows the last
 * dot of the file name, or appends the extension when the name has no dot, ignoring dots in folder
 * names. The stored path counts as open unless it is empty or the literal "locked".
 */
#include "base/CurrentApplication.h"

#include <gtest/gtest.h>

using namespace tillwise::base;

TEST(CurrentApplication, OtherFilesOfTheApplication)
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
    // The empty case shows that an empty path maps to an empty result rather than to a bare
    // extension.
    for (const auto& c : cases)
        EXPECT_EQ(CurrentApplication::replaceExtension(c.path, QStringLiteral(".VST")), c.expected)
            << c.path.toStdString();
}

TEST(CurrentApplication, LockedOrEmptyMeansNoneOpen)
{
    CurrentApplication::setPath(QStringLiteral("/data/shop/SHOP.VAP"));
    EXPECT_TRUE(CurrentApplication::isOpen());
    EXPECT_EQ(CurrentApplication::withExtension(QStringLiteral(".V01")),
        QStringLiteral("/data/shop/SHOP.V01"));
    // The free function currentApplicationPath returns the same stored path.
    EXPECT_EQ(currentApplicationPath(), QStringLiteral("/data/shop/SHOP.VAP"));

    // With "locked" stored, isOpen is false and withExtension gives an empty string instead of
    // "locked.V01".
    CurrentApplication::setPath(QStringLiteral("locked"));
    EXPECT_FALSE(CurrentApplication::isOpen());
    EXPECT_EQ(CurrentApplication::withExtension(QStringLiteral(".V01")), QString());

    // Re-open first, so clear() is seen to empty a non-empty path.
    CurrentApplication::setPath(QStringLiteral("/data/shop/SHOP.VAP"));
    CurrentApplication::clear();
    EXPECT_EQ(currentApplicationPath(), QString());
}
