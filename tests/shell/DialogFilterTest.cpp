/*
 * Checks how DialogFilter reads filter strings made of "description|pattern" pairs. It picks the
 * extension of a 1-based entry, turns the string into Qt's ";;" form, and appends an extension to
 * a path when the path lacks it.
 */
#include "shell/DialogFilter.h"

#include <gtest/gtest.h>

using namespace tillwise::shell;

namespace {
TEST(DialogFilter, ExtensionOfTheChosenEntry)
{
    const QString filter = "Text Reports (*.csv)|*.csv|Binary Reports (*.vrb)|*.vrb|All|*.*";
    struct Case {
        QString filter;
        int index;
        QString extension;
    };
    // The index counts pairs from 1. Here 3 reads "*.*" as "*", while 0 and 4 fall outside the
    // three pairs and give "". "Dangling" has no pattern part at all, so it also gives "".
    const Case cases[] = {
        { filter, 1, "csv" },
        { filter, 2, "vrb" },
        { filter, 3, "*" },
        { filter, 4, "" },
        { filter, 0, "" },
        { "", 1, "" },
        { "Key Files|*.vkb2", 1, "vkb2" },
        { "Odd|vap", 1, "vap" }, // a pattern without "*." comes back as it is
        { "Dangling", 1, "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(DialogFilter::getExtention(c.filter, c.index), c.extension)
            << c.filter.toStdString() << " #" << c.index;
}

TEST(DialogFilter, QtFormAndAppendedExtension)
{
    // A description that already carries parentheses is kept as it is. "Configs" gets its patterns
    // added in parentheses, with ";" turned into spaces.
    EXPECT_EQ(DialogFilter::toQt("Text Reports (*.csv)|*.csv|Configs|*.vap;*.vcc"),
        "Text Reports (*.csv);;Configs (*.vap *.vcc)");
    EXPECT_EQ(DialogFilter::withExtension("/r/day", "csv"), "/r/day.csv");
    // The extension is matched without regard to case, so "day.CSV" is not extended again.
    EXPECT_EQ(DialogFilter::withExtension("/r/day.CSV", "csv"), "/r/day.CSV");
    // Neither a "*" extension nor an empty path gets a suffix.
    EXPECT_EQ(DialogFilter::withExtension("/r/day", "*"), "/r/day");
    EXPECT_EQ(DialogFilter::withExtension("", "csv"), "");
}
} // namespace
