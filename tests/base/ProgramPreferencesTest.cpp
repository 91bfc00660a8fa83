/*
 * Checks ProgramPreferences, which reads a line-based file in three forms and writes the newest.
 * The forms are a bare application path, a "Version 0.x" file, or a "Version 1.0" file of up to
 * fifteen lines. Each case starts from the defaults, lets its lambda set the fields that should
 * change, and compares the result with what read returns. The program version always comes from
 * read's argument, not from the file. No case shows a message, whether cut, garbled or empty.
 */
#include "base/ProgramPreferences.h"

#include "ScriptedPrompter.h"
#include "TestFiles.h"
#include "TestHome.h"
#include "base/ProgramPaths.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

using namespace tillwise::base;

TEST(ProgramPreferences, ReadsItsThreeForms)
{
    // %APP% stands for an application file that exists.
    struct Case {
        const char* name;
        QByteArray content;
        std::function<void(ProgramPreferences&, const QString& app)> expect;
    };
    // Fields a lambda does not set must keep their defaults. For example, the 0.5 case has "0" in
    // the information-before-transfers slot, yet its expected value stays the default true.
    const Case cases[] = {
        { "oldest: a bare path", "%APP%\n1\n",
            [](ProgramPreferences& s, const QString& app) {
                s.defaultApplication = app;
                s.defaultLoading = true;
            } },
        { "oldest with a missing application", "/nowhere/GONE.VAP\n1\n",
            [](ProgramPreferences& s, const QString&) {
                // The path is kept even though its application does not exist, but the "1" after
                // it is not taken.
                s.defaultApplication = QStringLiteral("/nowhere/GONE.VAP");
            } },
        { "0.3 reads three optional lines", "Version 0.3\n%APP%\n1\n1\n0\nCourier\n1\n0\n",
            [](ProgramPreferences& s, const QString& app) {
                // In the 0.3 form the lines after the path are loading, scan code option,
                // automatic scan and font; the last two lines of this file are not read.
                s.defaultApplication = app;
                s.defaultLoading = true;
                s.scanCodeOption = true;
                s.automaticScan = false;
                s.fontName = QStringLiteral("Courier");
            } },
        { "0.5 turns information-before-transfers back on", "Version 0.5\n\n0\n0\n1\nArial\n0\n0\n",
            [](ProgramPreferences& s, const QString&) { s.defaultApplication.clear(); } },
        { "1.0 full",
            "Version "
            "1.0\n%APP%\n0\n1\n0\nTahoma\n1\n0\n1\n/reports\n1\n4000\n2\ndeutsch\n2.6.15.516\n",
            [](ProgramPreferences& s, const QString& app) {
                // 1.0 line order: path, loading, scan code option, automatic scan, font,
                // what's-new suppressed, information before transfers, consolidate, report folder,
                // individual port, port, language index, language and program version.
                s.defaultApplication = app;
                s.scanCodeOption = true;
                s.automaticScan = false;
                s.fontName = QStringLiteral("Tahoma");
                s.whatsNewSuppressed = true;
                s.informationBeforeTransfers = false;
                s.consolidate = true;
                s.reportFolder = QStringLiteral("/reports");
                s.individualWanPort = true;
                s.wanPort = 4000;
                s.languageIndex = 2;
                s.language = QStringLiteral("deutsch");
            } },
        { "\"true\" is not \"1\"", "Version 1.0\n%APP%\ntrue\ntrue\ntrue\n",
            [](ProgramPreferences& s, const QString& app) {
                s.defaultApplication = app;
                // Only "1" counts as true, so "true" leaves the first two flags false and clears
                // automaticScan, which defaults to true.
                s.automaticScan = false;
            } },
        { "CR LF line ends", "Version 1.0\r\n%APP%\r\n1\r\n1\r\n",
            [](ProgramPreferences& s, const QString& app) {
                s.defaultApplication = app;
                s.defaultLoading = true;
                s.scanCodeOption = true;
            } },
        { "language index above 2",
            "Version 1.0\n\n0\n0\n1\nArial\n0\n1\n0\n\n0\n2030\n7\nenglish\n",
            [](ProgramPreferences& s, const QString&) {
                // An index of 7 is rejected and the default index kept, yet reading goes on to the
                // language line. The empty report-folder line empties the folder.
                s.defaultApplication.clear();
                s.reportFolder.clear();
                s.language = QStringLiteral("english");
            } },
        { "a bad port number stops the reading",
            "Version 1.0\n\n0\n0\n1\nArial\n0\n1\n0\n/r\n1\nport\n1\nenglish\n",
            [](ProgramPreferences& s, const QString&) {
                // The non-numeric port ends reading. Port, index and language keep their defaults,
                // while everything before them, individualWanPort included, is taken.
                s.defaultApplication.clear();
                s.reportFolder = QStringLiteral("/r");
                s.individualWanPort = true;
            } },
        { "cut after the font", "Version 1.0\n%APP%\n1\n1\n1\nCourier",
            [](ProgramPreferences& s, const QString& app) {
                // A file cut after an unended font line still takes the font and keeps the
                // defaults for everything after it.
                s.defaultApplication = app;
                s.defaultLoading = true;
                s.scanCodeOption = true;
                s.fontName = QStringLiteral("Courier");
            } },
        { "empty file", "", [](ProgramPreferences&, const QString&) {} },
        { "binary noise", QByteArray("\x00\xff\x01Version\xfe", 11),
            [](ProgramPreferences& s, const QString&) {
                // Noise that does not begin with the version text is read as the oldest form, so
                // the whole content, NUL included, becomes the application path.
                s.defaultApplication
                    = QString::fromLocal8Bit(QByteArray("\x00\xff\x01Version\xfe", 11));
            } },
    };
    for (const Case& c : cases) {
        TestHome home;
        ScriptedPrompter prompter;
        const QString app = home.file(QStringLiteral("SHOP.VAP"));
        writeAll(app, "VAPP1.00");
        QByteArray content = c.content;
        // Substitute the real application path, written just above so that it exists.
        content.replace("%APP%", app.toLocal8Bit());
        writeAll(ProgramPreferences::filePath(), content);

        ProgramPreferences expected = ProgramPreferences::defaults();
        c.expect(expected, app);
        expected.programVersion = QStringLiteral("9.8.7.6");
        EXPECT_EQ(
            ProgramPreferences::read(ProgramPreferences::filePath(), QStringLiteral("9.8.7.6")),
            expected)
            << c.name;
        EXPECT_TRUE(prompter.shown().isEmpty()) << c.name;
    }
}

TEST(ProgramPreferences, MissingFileGivesTheDefaults)
{
    TestHome home;
    const ProgramPreferences s = ProgramPreferences::read();
    EXPECT_EQ(s.defaultApplication, QStringLiteral("No entry"));
    EXPECT_FALSE(s.defaultLoading);
    EXPECT_TRUE(s.automaticScan);
    EXPECT_TRUE(s.informationBeforeTransfers);
    EXPECT_EQ(s.fontName, QStringLiteral("Arial"));
    // Without a file, the report folder defaults to the program folder and the version to the
    // build's own.
    EXPECT_EQ(s.reportFolder, ProgramPaths::folder());
    EXPECT_EQ(s.wanPort, 2030);
    EXPECT_EQ(s.language, QStringLiteral("No entry"));
    EXPECT_EQ(s.programVersion, QStringLiteral(TILLWISE_VERSION));
}

TEST(ProgramPreferences, WriteThenReadGivesTheSameValues)
{
    TestHome home;
    ProgramPreferences s = ProgramPreferences::defaults();
    // A blank and a non-ASCII letter in the path check that the text survives the write-and-read
    // encoding.
    s.defaultApplication = home.file(QStringLiteral("with blanks/Ä.VAP"));
    s.scanCodeOption = true;
    s.fontName.clear();
    s.whatsNewSuppressed = true;
    s.informationBeforeTransfers = false;
    s.consolidate = true;
    s.reportFolder = QStringLiteral("/tmp/reports");
    s.individualWanPort = true;
    s.wanPort = 65000;
    s.languageIndex = 1;
    s.language = QStringLiteral("deutsch");
    s.programVersion = QStringLiteral("1.2.3.4");
    ASSERT_TRUE(s.write());

    const QList<QByteArray> lines = readAll(ProgramPreferences::filePath()).split('\n');
    ASSERT_EQ(lines.size(), 16); // 15 lines, each ended by a line feed
    EXPECT_EQ(lines.at(0), QByteArray("Version 1.0"));
    EXPECT_EQ(lines.at(3), QByteArray("1"));
    EXPECT_EQ(lines.at(5), QByteArray()) << "an empty text is an empty line";
    EXPECT_EQ(lines.at(11), QByteArray("65000"));
    EXPECT_EQ(lines.at(14), QByteArray("1.2.3.4"));

    EXPECT_EQ(
        ProgramPreferences::read(ProgramPreferences::filePath(), QStringLiteral("1.2.3.4")), s);
}

TEST(WorkingWanPort, FollowsThePreferencesBothWays)
{
    ProgramPreferences s = ProgramPreferences::defaults();
    s.individualWanPort = true;
    s.wanPort = 4001;
    WorkingWanPort working;
    working.takeFrom(s);
    // effectivePort gives the stored port only while individual is set, else 2030. giveBackTo
    // copies the flag back but leaves the port as it was.
    EXPECT_EQ(working.effectivePort(), 4001);
    working.individual = false; // as a container may set it
    EXPECT_EQ(working.effectivePort(), 2030);
    working.giveBackTo(s);
    EXPECT_FALSE(s.individualWanPort);
    EXPECT_EQ(s.wanPort, 4001);
}
