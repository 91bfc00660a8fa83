/*
 * Checks RecentApplications, a most-recent-first list of paths. noteShown puts a path on top,
 * removes any duplicate and trims the list to four. load reads one path per line, skipping blank
 * lines and CR, and can yield five entries. save writes the list back, remove drops one entry by
 * index, and itemCaption builds the numbered menu caption.
 */
#include "shell/RecentApplications.h"

#include "TestHome.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace tillwise::shell;

namespace {
QStringList readLines(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    // SkipEmptyParts drops the empty piece after the final newline.
    return QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST(RecentApplications, KeepsFourMostRecentWithoutDuplicates)
{
    RecentApplications recent;
    // After five notes, the oldest entry "/a.VAP" has been pushed out.
    for (const char* name : { "/a.VAP", "/b.VAP", "/c.VAP", "/d.VAP", "/e.VAP" })
        recent.noteShown(QString::fromLatin1(name));
    EXPECT_EQ(recent.entries(), QStringList({ "/e.VAP", "/d.VAP", "/c.VAP", "/b.VAP" }));

    recent.noteShown("/c.VAP"); // an entry already present moves to the top
    EXPECT_EQ(recent.entries(), QStringList({ "/c.VAP", "/e.VAP", "/d.VAP", "/b.VAP" }));
    recent.noteShown("/c.VAP"); // shown again (every repaint) changes nothing
    EXPECT_EQ(recent.size(), 4);
    // An empty name is ignored, so the top entry stays.
    recent.noteShown(QString());
    EXPECT_EQ(recent.entry(0), "/c.VAP");
}

TEST(RecentApplications, FileRoundTripKeepsFiveUntilAnApplicationIsShown)
{
    TestHome home;
    const QString path = home.file("tillwise.HST");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The CRLF ending and the empty line are both tolerated by load.
    file.write("/one.VAP\r\n/two.VAP\n\n/three.vcc\n/four.VAP\n/five.VAP\n");
    file.close();

    RecentApplications recent;
    ASSERT_TRUE(recent.load(path));
    EXPECT_EQ(recent.size(), 5);
    EXPECT_EQ(recent.entry(0), "/one.VAP");
    EXPECT_EQ(recent.entry(4), "/five.VAP");

    // Moving "/five.VAP" to the top also trims the list to four, which drops "/four.VAP".
    recent.noteShown("/five.VAP");
    EXPECT_EQ(recent.entries(), QStringList({ "/five.VAP", "/one.VAP", "/two.VAP", "/three.vcc" }));
    ASSERT_TRUE(recent.save(path));
    EXPECT_EQ(readLines(path), recent.entries());

    recent.remove(1);
    // Index 7 is past the end and changes nothing.
    recent.remove(7);
    EXPECT_EQ(recent.entries(), QStringList({ "/five.VAP", "/two.VAP", "/three.vcc" }));
}

TEST(RecentApplications, MissingFileGivesEmptyListAndSaveReplacesOldFile)
{
    TestHome home;
    RecentApplications recent;
    // A missing file counts as a successful load of an empty list.
    EXPECT_TRUE(recent.load(home.file("none.HST")));
    EXPECT_TRUE(recent.isEmpty());

    const QString path = home.file("t.HST");
    recent.setEntries({ "/x y/z.VAP" });
    ASSERT_TRUE(recent.save(path));
    recent.setEntries({});
    // Saving an empty list truncates the earlier file to zero bytes.
    ASSERT_TRUE(recent.save(path));
    EXPECT_EQ(QFile(path).size(), 0);
    // The index is zero-based, so 2 becomes "&3".
    EXPECT_EQ(RecentApplications::itemCaption(2, "/x y/z.VAP"), "&3 /x y/z.VAP");
}
} // namespace
