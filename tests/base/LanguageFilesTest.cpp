/*
 * Exercises LanguageFiles, which writes the shared UiTextTable as a scrambled language file and
 * loads it back. It also finds language files in the program and share folders and picks the
 * start-up language with fall-backs. The helpers build file images through LanguageFiles::encode
 * with the app's scramble key, so tests can write good, old-format and damaged files. Each test
 * runs in a fresh TestHome. load and save report failures as Status values and leave showing them
 * to the caller, which the ScriptedPrompter checks.
 */
#include "base/LanguageFiles.h"

#include "EndlessFiles.h"
#include "ScriptedPrompter.h"
#include "TestApp.h"
#include "TestFiles.h"
#include "TestHome.h"
#include "base/ProgramPaths.h"
#include "base/ProgramPreferences.h"
#include "base/UiTextTable.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace tillwise::base;

namespace {

UiTextTable& table()
{
    return UiTextTable::instance();
}

/// The English table with text 0 set to `title`, as a language file image.
QByteArray languageImage(const QByteArray& title)
{
    // Reset before and after, so the image differs from English only in text 0 and the shared
    // table is left as English for the caller.
    table().resetToEnglish();
    table().setText(0, title);
    const QByteArray image
        = LanguageFiles::encode(table().bytes(), testApp().languages().scrambleKey());
    table().resetToEnglish();
    return image;
}

/// An old "WVP 1.00" image whose 1000 texts all read `prefix` + id.
QByteArray oldImage(const QByteArray& prefix)
{
    // 1000 zero-filled entries of EntrySize bytes. Each text is the prefix plus a four-digit id,
    // e.g. "old " and 7 give "old 0007".
    QByteArray plain(1000 * UiTextTable::EntrySize, '\0');
    for (int id = 0; id < 1000; ++id)
        plain.replace(id * UiTextTable::EntrySize, prefix.size() + 4,
            prefix + QByteArray::number(id).rightJustified(4, '0'));
    QByteArray image = LanguageFiles::encode(plain, testApp().languages().scrambleKey());
    // Encode as a current image, then overwrite its first 9 bytes with the old header, so only the
    // header marks the old format.
    image.replace(0, 9, LanguageFiles::Header100);
    return image;
}

/// Fresh folder and (from the test's own context) English texts, default preferences and
/// the built-in scrambling key; no language list.
class LanguageFilesTest : public ::testing::Test {
protected:
    // Members are built before SetUp runs, so this search sees the fresh home folder and clears
    // any list an earlier test left in the shared app object.
    void SetUp() override { files().findLanguages(); }
    static LanguageFiles& files() { return testApp().languages(); }

    TestHome m_home;
    ScriptedPrompter m_prompter;
};

} // namespace

TEST_F(LanguageFilesTest, SaveThenLoadGivesTheSameTable)
{
    table().setText(0, "Programmier-Werkzeug");
    table().setText(46, "1");
    // Text 1999 is the last entry and gets 40 non-ASCII bytes, so both ends of the table and 8-bit
    // content are round-tripped. Text 46 set to "1" drives the language mode checked below.
    table().setText(1999, QByteArray(40, '\xe9'));
    const QByteArray saved = table().bytes();

    ASSERT_TRUE(files().save());
    EXPECT_EQ(table().bytes(), saved) << "the table in memory stays plain";
    const QByteArray image = readAll(LanguageFiles::ownLanguageFile());
    // 82013 is a 13-byte head (the 9-byte version text and a 4-byte check value) plus the
    // 82000-byte table.
    ASSERT_EQ(image.size(), 82013);
    EXPECT_EQ(image.left(9), QByteArray("WVP 2.00\0", 9));
    // The check value sits little-endian at bytes 9 to 12 and is computed from the plain table,
    // not from the scrambled bytes.
    EXPECT_EQ(qFromLittleEndian<quint32>(image.constData() + 9), LanguageFiles::checkValue(saved));
    // Compares the first stored entry with the plain first entry of the table.
    EXPECT_NE(image.mid(13, 41), saved.left(41)) << "the texts are scrambled on disk";

    table().resetToEnglish();
    ASSERT_TRUE(files().load().ok());
    EXPECT_EQ(table().bytes(), saved);
    // load sets the language mode from text 46, which holds "1" here.
    EXPECT_EQ(UiTextTable::instance().languageMode(), 1);
    EXPECT_TRUE(m_prompter.shown().isEmpty());
}

TEST_F(LanguageFilesTest, OldFileReplacesOnlyTheFirstThousandTexts)
{
    const QString path = m_home.file(QStringLiteral("old.WVP"));
    // An old image holds only 1000 entries, so texts from 1000 on must keep what the table held
    // before the load.
    writeAll(path, oldImage("old "));
    table().setText(1000, "kept 1000");
    table().setText(1999, "kept 1999");
    ASSERT_TRUE(files().load(path).ok());
    EXPECT_EQ(table().text(0), QByteArray("old 0000"));
    EXPECT_EQ(table().text(999), QByteArray("old 0999"));
    EXPECT_EQ(table().text(1000), QByteArray("kept 1000"));
    EXPECT_EQ(table().text(1999), QByteArray("kept 1999"));
}

TEST_F(LanguageFilesTest, DamagedFilesAreRejectedAndTheTableStays)
{
    // A good image plus single-byte damage to it: a flipped check-value bit, a flipped bit in text
    // data at offset 13 + 500, another version, and the header's NUL replaced.
    const QByteArray good = languageImage("Loaded");
    QByteArray wrongCheck = good;
    wrongCheck[9] = char(wrongCheck.at(9) ^ 0x01);
    QByteArray flippedText = good;
    flippedText[13 + 500] = char(flippedText.at(13 + 500) ^ 0x40);
    QByteArray wrongHeader = good;
    wrongHeader.replace(0, 9, QByteArray("WVP 3.00\0", 9));
    QByteArray noNul = good;
    noNul[8] = 'x';
    // An image scrambled with another key must also fail. The default key is restored at once, so
    // the loads below use it.
    testApp().languages().setScrambleKey(0x12345678);
    const QByteArray otherKey = languageImage("Other key");
    testApp().languages().resetScrambleKey();

    const struct {
        const char* name;
        std::optional<QByteArray> content;
    } cases[] = {
        { "check value", wrongCheck },
        { "a changed text", flippedText },
        { "header", wrongHeader },
        { "header without NUL", noNul },
        { "cut short", good.left(50000) },
        { "old header, cut short", QByteArray("WVP 1.00\0", 9) + QByteArray(100, 'x') },
        { "header only", good.left(9) },
        { "empty", QByteArray() },
        { "another key", otherKey },
        { "missing", std::nullopt },
    };
    table().setText(0, "Current title");
    const QByteArray before = table().bytes();
    for (const auto& c : cases) {
        const QString path = m_home.file(QStringLiteral("bad.WVP"));
        // All cases share one path, so remove it first; otherwise the "missing" case would find
        // the previous case's file.
        QFile::remove(path);
        if (c.content)
            writeAll(path, *c.content);
        const tillwise::Status loaded = files().load(path);
        ASSERT_FALSE(loaded.ok()) << c.name;
        // Each rejection leaves the table byte for byte as before and is reported as a FileRead
        // error carrying the path and the English caption.
        EXPECT_EQ(table().bytes(), before) << c.name;
        EXPECT_EQ(loaded.error().kind, tillwise::ErrorKind::FileRead) << c.name;
        EXPECT_EQ(loaded.error().path, path) << c.name;
        EXPECT_TRUE(loaded.error().text.startsWith(QStringLiteral("File Read Error"))) << c.name;
    }
    // The good file itself loads.
    const QString path = m_home.file(QStringLiteral("good.WVP"));
    writeAll(path, good);
    EXPECT_TRUE(files().load(path).ok());
    EXPECT_EQ(table().text(0), QByteArray("Loaded"));
}

TEST_F(LanguageFilesTest, EndlessOrHugeFilesAreRefusedUnread)
{
    table().setText(0, "Current title");
    const QByteArray before = table().bytes();
    const EndlessFiles endless(QStringLiteral(".WVP"));
    for (const EndlessFiles::Case& c : endless.cases()) {
        SCOPED_TRACE(c.name);
        // Unlike the damaged files above, these come back as Format errors whose text mentions a
        // language file. Each load runs inside runBounded.
        endless.runBounded([&] {
            const tillwise::Status loaded = files().load(c.path);
            ASSERT_FALSE(loaded.ok());
            EXPECT_EQ(loaded.error().kind, tillwise::ErrorKind::Format);
            EXPECT_TRUE(loaded.error().text.contains(QStringLiteral("a language file")))
                << qPrintable(loaded.error().text);
        });
        EXPECT_EQ(table().bytes(), before);
    }
}

TEST_F(LanguageFilesTest, SaveFailureReturnsTheCreateError)
{
    // The missing folders make the file impossible to create.
    const QString path = m_home.file(QStringLiteral("no/such/folder/x.WVP"));
    const tillwise::Status saved = files().save(path);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().kind, tillwise::ErrorKind::FileCreate);
    EXPECT_EQ(saved.error().path, path);
    EXPECT_TRUE(m_prompter.shown().isEmpty()); // the caller shows it
    // A failed save leaves no file behind.
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(LanguageFilesTest, LanguageModeIsThePlainNumberOfText46)
{
    const struct {
        QByteArray text;
        int mode;
    } cases[] = { { "1", 1 }, { "3", 3 }, { "046 Future Use", 0 }, { "mirte", 0 }, { " 1", 0 },
        { "-1", 0 }, { "", 0 } };
    for (const auto& c : cases) {
        table().setText(46, c.text);
        // save() updates the mode as well, not only load().
        ASSERT_TRUE(files().save());
        EXPECT_EQ(UiTextTable::instance().languageMode(), c.mode) << c.text.toStdString();
    }
}

TEST_F(LanguageFilesTest, LangFolderBeforeMtrans)
{
    const struct {
        const char* name;
        QStringList files; // relative to the program folder
        QStringList folders;
        QStringList names;
        bool translationMode;
        bool translateButton;
    } cases[] = {
        { "both folders", { "lang/english.WVP", "mtrans/deutsch.WVP" }, {}, { "english" }, false,
            false },
        { "only mtrans", { "mtrans/deutsch.WVP", "mtrans/english.wvp" }, {},
            { "deutsch", "english" }, true, true },
        { "empty mtrans", {}, { "mtrans" }, {}, true, false },
        { "empty lang wins over mtrans", { "mtrans/deutsch.WVP" }, { "lang" }, {}, false, false },
        { "neither", {}, {}, {}, false, false },
        { "other files ignored", { "lang/nl.WVP", "lang/readme.txt", "lang/x.WVP.bak" },
            { "lang/sub.WVP" }, { "nl" }, false, false },
    };
    for (const auto& c : cases) {
        TestHome home;
        files().findLanguages(); // forget the previous case
        for (const QString& folder : c.folders)
            QDir().mkpath(ProgramPaths::file(folder));
        for (const QString& file : c.files)
            writeAll(ProgramPaths::file(file), languageImage(file.toUtf8()));
        // The spy is created after the earlier search, so it counts exactly the one signal from
        // the next call.
        QSignalSpy found(&files(), &LanguageFiles::languagesFound);
        files().findLanguages();
        EXPECT_EQ(found.count(), 1) << c.name;
        EXPECT_EQ(files().names(), c.names) << c.name;
        EXPECT_EQ(files().translationMode(), c.translationMode) << c.name;
        EXPECT_EQ(files().translateButtonVisible(), c.translateButton) << c.name;
        if (!c.names.isEmpty()) {
            // A list entry is the name, "=", and the file's absolute path.
            EXPECT_EQ(files().languageList().first(),
                c.names.first() + QLatin1Char('=')
                    + QFileInfo(ProgramPaths::file(c.files.first())).absoluteFilePath())
                << c.name;
        }
    }
}

TEST_F(LanguageFilesTest, InstalledLanguagesComeAfterTheProgramFolders)
{
    TestHome home;
    QTemporaryDir share;
    const QByteArray previous = qgetenv("TILLWISE_SHARE_DIR");
    // Point the share-folder variable at a temporary folder; its previous value is put back at the
    // end.
    qputenv("TILLWISE_SHARE_DIR", share.path().toLocal8Bit());
    writeAll(share.filePath(QStringLiteral("lang/deutsch.wvp")), languageImage("deutsch"));

    files().findLanguages();
    EXPECT_EQ(files().names(), QStringList { QStringLiteral("deutsch") });
    EXPECT_FALSE(files().translationMode());
    // A translator's mtrans folder in the program folder comes first.
    writeAll(ProgramPaths::file(QStringLiteral("mtrans/english.wvp")), languageImage("english"));
    files().findLanguages();
    EXPECT_EQ(files().names(), QStringList { QStringLiteral("english") });
    EXPECT_TRUE(files().translationMode());
    qputenv("TILLWISE_SHARE_DIR", previous);
}

// The language files the build writes: English as built in, German with its own texts.
TEST_F(LanguageFilesTest, ShippedLanguageFilesLoad)
{
    // Needs TILLWISE_BIN_DIR. The shipped English file must equal the built-in table byte for
    // byte.
    const QString folder = QString::fromLocal8Bit(qgetenv("TILLWISE_BIN_DIR"))
        + QStringLiteral("/share/tillwise/lang/");
    const QByteArray builtIn = UiTextTable::instance().bytes();
    ASSERT_TRUE(files().load(folder + QStringLiteral("english.wvp")).ok());
    EXPECT_EQ(UiTextTable::instance().bytes(), builtIn);
    ASSERT_TRUE(files().load(folder + QStringLiteral("deutsch.wvp")).ok());
    EXPECT_EQ(UiTextTable::instance().text(53), "Abbrechen");
    EXPECT_EQ(UiTextTable::instance().text(1432), "Ger\xe4te-Manager");
    EXPECT_EQ(UiTextTable::instance().languageMode(), 0);
}

TEST_F(LanguageFilesTest, SelectingALanguage)
{
    writeAll(ProgramPaths::file(QStringLiteral("lang/Deutsch.WVP")), languageImage("Deutsch"));
    writeAll(ProgramPaths::file(QStringLiteral("lang/english.WVP")), languageImage("English"));
    files().findLanguages();
    QSignalSpy texts(&files(), &LanguageFiles::textsChanged);
    QSignalSpy selection(&files(), &LanguageFiles::selectionChanged);

    // An unknown name fails without loading texts or touching the stored preference.
    EXPECT_FALSE(files().selectLanguage(QStringLiteral("klingon")).ok());
    EXPECT_EQ(texts.count(), 0);
    EXPECT_EQ(testApp().preferences().language, QStringLiteral("No entry"));

    // Names match regardless of case. The preference then stores the name as it is on disk,
    // "Deutsch", and selectionChanged carries that entry's index, 0.
    ASSERT_TRUE(files().selectLanguage(QStringLiteral("deutsch")).ok());
    EXPECT_EQ(table().text(0), QByteArray("Deutsch"));
    EXPECT_EQ(texts.count(), 1);
    EXPECT_EQ(testApp().preferences().language, QStringLiteral("Deutsch"));
    ASSERT_EQ(selection.count(), 1);
    EXPECT_EQ(selection.last().first().toInt(), 0);
}

TEST_F(LanguageFilesTest, StartUpLanguageAndItsFallBacks)
{
    const struct {
        const char* name;
        QStringList goodFiles; // in lang/
        QStringList badFiles;
        QString stored;
        bool ownFile;
        bool result;
        QByteArray title; // text 0 afterwards
        QString storedAfter;
        int messages;
    } cases[] = {
        { "no entry picks english", { "deutsch", "english" }, {}, "No entry", false, true,
            "english", "english", 0 },
        { "empty picks english", { "deutsch", "english" }, {}, "", false, true, "english",
            "english", 0 },
        { "no english: the first found", { "nederlands", "deutsch" }, {}, "No entry", false, true,
            "deutsch", "deutsch", 0 },
        { "stored language", { "deutsch", "english" }, {}, "english", false, true, "english",
            "english", 0 },
        { "stored language in another case", { "deutsch", "english" }, {}, "ENGLISH", false, true,
            "english", "english", 0 },
        { "stored language damaged", { "aaa" }, { "deutsch" }, "deutsch", false, true, "aaa", "aaa",
            1 },
        { "all damaged, own file", {}, { "deutsch" }, "deutsch", true, true, "own", "deutsch", 2 },
        { "all damaged, no own file", {}, { "deutsch" }, "deutsch", false, false,
            "Varenta Programming Utility", "deutsch", 3 },
        { "no list: own file", {}, {}, "deutsch", true, true, "own", "deutsch", 0 },
        { "no list, no own file", {}, {}, "deutsch", false, false, "Varenta Programming Utility",
            "deutsch", 1 },
    };
    for (const auto& c : cases) {
        TestHome home;
        table().resetToEnglish();
        files().findLanguages();
        for (const QString& name : c.goodFiles)
            writeAll(ProgramPaths::file(QStringLiteral("lang/") + name + QStringLiteral(".WVP")),
                languageImage(name.toUtf8()));
        for (const QString& name : c.badFiles)
            writeAll(ProgramPaths::file(QStringLiteral("lang/") + name + QStringLiteral(".WVP")),
                "WVP 2.00");
        if (c.ownFile)
            writeAll(LanguageFiles::ownLanguageFile(), languageImage("own"));
        testApp().preferences().language = c.stored;
        files().findLanguages();
        QList<tillwise::Error> failures;
        // Each load that fails on the way is added to failures, which the messages column counts.
        EXPECT_EQ(files().loadStartupLanguage(&failures), c.result) << c.name;
        EXPECT_EQ(table().text(0), c.title) << c.name;
        EXPECT_EQ(testApp().preferences().language, c.storedAfter) << c.name;
        EXPECT_EQ(failures.size(), c.messages) << c.name;
        // After a success with files present, the selected index points at the name now stored.
        if (c.result && !c.goodFiles.isEmpty()) {
            EXPECT_EQ(files().names().value(files().selectedIndex()), c.storedAfter) << c.name;
        }
    }
}
