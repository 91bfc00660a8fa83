/*
 * Exercises WindowPositions, which writes its list of window entries to a file when storing.
 * Storing an entry with a known id replaces that entry in place. Each line of the file holds eight
 * quoted values separated by semicolons. reset drops what is held in memory, so the next query
 * reads the file again, as after a restart. A missing file simply means no entries.
 */
#include "base/WindowPositions.h"

#include "TestFiles.h"
#include "TestHome.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace tillwise::base;

namespace {

// The defaults give a complete entry, with an extra of -1.
WindowPosition entry(int id, const QString& caption, int left = 10, int top = 20, int width = 650,
    int height = 460, int state = 0, int extra = -1)
{
    WindowPosition p;
    p.windowId = id;
    p.caption = caption;
    p.left = left;
    p.top = top;
    p.width = width;
    p.height = height;
    p.state = state;
    p.extra = extra;
    return p;
}

/// A fresh program folder and a handler that has not read anything yet.
class WindowPositionsTest : public ::testing::Test {
protected:
    WindowPositions& handler() { return m_positions; }

    TestHome m_home;
    WindowPositions m_positions;
};

} // namespace

TEST_F(WindowPositionsTest, StoredWindowsComeBackAfterARestart)
{
    handler().store(entry(0, QStringLiteral("Varenta Programming Utility"), 100, 50, 800, 600, 2));
    // A semicolon in the caption and a negative left both survive the round trip through the file.
    handler().store(entry(503, QStringLiteral("Keyboard; Extra"), -1200, 8, 700, 500, 0, 3));
    handler().store(entry(13, QStringLiteral("About Tillwise"), 0, 0, 315, 200));
    handler().store(entry(0, QStringLiteral("Main"), 1, 2, 651, 461, 0)); // replaces in place

    // A line holds id, caption, state, width, height, left, top and extra, in that order. The
    // replaced id 0 entry is still first because it kept its place.
    EXPECT_EQ(readAll(WindowPositions::defaultFilePath()).split('\n').first(),
        QByteArray("\"0\";\"Main\";\"0\";\"651\";\"461\";\"1\";\"2\";\"-1\""));

    const QList<WindowPosition> before = handler().positions();
    ASSERT_EQ(before.size(), 3);
    EXPECT_EQ(before.at(0).caption, QStringLiteral("Main"));

    handler().reset();
    EXPECT_EQ(handler().lookup(503), before.at(1));
    EXPECT_EQ(handler().positions(), before);
    // readExtra gives -1 both for an entry stored without an extra and for an unknown id.
    EXPECT_EQ(handler().readExtra(503), 3);
    EXPECT_EQ(handler().readExtra(13), -1);
    EXPECT_EQ(handler().readExtra(77), -1);
    EXPECT_FALSE(handler().lookup(77).has_value());
}

TEST_F(WindowPositionsTest, IncompleteEntriesAreNotStored)
{
    // A -1 in the id, left, top, width or height, or an empty caption, makes an entry incomplete.
    // Other negative values, like the -1200 left above, are stored.
    const WindowPosition rejected[] = {
        entry(-1, QStringLiteral("No id")),
        entry(3, QString()),
        entry(3, QStringLiteral("Config"), -1, 20),
        entry(3, QStringLiteral("Config"), 10, -1),
        entry(3, QStringLiteral("Config"), 10, 20, -1, 460),
        entry(3, QStringLiteral("Config"), 10, 20, 650, -1),
    };
    for (const WindowPosition& p : rejected)
        handler().store(p);
    EXPECT_TRUE(handler().positions().isEmpty());
    EXPECT_FALSE(QFile::exists(WindowPositions::defaultFilePath()))
        << "an empty list writes no file";
}

TEST_F(WindowPositionsTest, DamagedLinesAreSkipped)
{
    // A file mixing good lines with short, non-numeric, binary and empty ones, CRLF endings, a
    // repeated id and a last line with a ninth value and no newline.
    writeAll(WindowPositions::defaultFilePath(),
        QByteArray("\"1\";\"Translate\";\"0\";\"710\";\"450\";\"5\";\"6\";\"-1\"\n"
                   "\"2\";\"Short\";\"0\";\"10\"\n" // too few values
                   "\"x\";\"Bad id\";\"0\";\"10\";\"10\";\"0\";\"0\";\"-1\"\n" // not a number
                   "\"-1\";\"No id\";\"0\";\"10\";\"10\";\"0\";\"0\";\"-1\"\n"
                   "\"4\";\"No state\";\"-1\";\"10\";\"10\";\"0\";\"0\";\"-1\"\n")
            + QByteArray("\xff\xfe\x00garbage\r\n", 12)
            + "\n"
              "\"1\";\"Second copy\";\"0\";\"1\";\"1\";\"1\";\"1\";\"-1\"\r\n"
              "\"19\";\"IP\";\"0\";\"300\";\"200\";\"7\";\"8\";\"5\";\"more\"");

    // ensureLoaded reports that a file was read. Only three of these lines give entries, and the
    // line with state -1 (id 4) is not among them.
    ASSERT_TRUE(handler().ensureLoaded());
    ASSERT_EQ(handler().positions().size(), 3);
    EXPECT_EQ(handler().lookup(1)->caption, QStringLiteral("Translate"))
        << "the first entry of an id wins";
    EXPECT_EQ(handler().lookup(19)->extra, 5);
    EXPECT_FALSE(handler().lookup(4).has_value());
}

TEST_F(WindowPositionsTest, MissingFileMeansNoEntries)
{
    // Without a file ensureLoaded returns false, and the first store creates the file.
    EXPECT_FALSE(handler().ensureLoaded());
    EXPECT_FALSE(handler().lookup(0).has_value());
    handler().store(entry(16, QStringLiteral("Password")));
    EXPECT_TRUE(QFile::exists(WindowPositions::defaultFilePath()));
}
