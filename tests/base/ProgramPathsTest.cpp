/*
 * Checks that ProgramPaths takes its folder from TestHome and forms a program file as that folder,
 * "/tillwise" and the extension.
 */
#include "base/ProgramPaths.h"
#include "TestHome.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace tillwise::base;

TEST(ProgramPaths, FollowsTheOverrideVariable)
{
    TestHome home;
    EXPECT_EQ(ProgramPaths::folder(), QDir(home.path()).absolutePath());
    EXPECT_EQ(ProgramPaths::withExtension(QStringLiteral(".SET")),
        QDir(home.path()).absolutePath() + QStringLiteral("/tillwise.SET"));
}
