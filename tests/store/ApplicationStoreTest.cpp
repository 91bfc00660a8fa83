/*
 * Tests ApplicationStore on files in a TestHome folder. Loading a loose .VAP set turns it into a
 * .vcc container with a lock file and a working folder, and closing writes changes back and
 * releases the lock. Failed loads must leave the open application, its container and its lock as
 * they were. Further cases cover a locked container, copying with and without clearing PLU,
 * creating and deleting, the default template, and backups. The fixture's checkFile hook writes a
 * recognisable PLU file, so tests can tell a default PLU from a copied one.
 */
#include "store/ApplicationStore.h"
#include "base/Errors.h"

#include "store/ContainerArchive.h"
#include "store/HeaderFile.h"

#include "ScriptedPrompter.h"
#include "TestContext.h"
#include "TestFiles.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>

#include <gtest/gtest.h>
#include <zip.h>

using namespace tillwise::base;
using namespace tillwise::store;

namespace {
// A loose application set with good header files; the dealer id marks which one it is.
void writeLooseSet(const QString& base, quint32 dealerId)
{
    // The .VAP file holds the application magic and the default record with the given dealer id.
    // The .V00 file holds the text magic and TextSize bytes. The .V04 file names the dealer id, so
    // a copy's PLU data shows which set it came from. The .VUP file is a change list.
    ApplicationConfig config = ApplicationConfig::defaultRecord();
    config.setDealerId(dealerId);
    writeAll(base + ".VAP", HeaderFile::applicationMagic() + config.toBytes());
    writeAll(base + ".V00", HeaderFile::textMagic() + QByteArray(HeaderFile::TextSize, 't'));
    writeAll(base + ".V04", "plu records of " + QByteArray::number(dealerId));
    writeAll(base + ".V05", "tax records");
    writeAll(base + ".VST", "settings");
    writeAll(base + ".VUP", "10005\r\n");
}

// The names are sorted and only files are listed, so they can be compared with a fixed list.
QStringList looseFiles(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// A store of the test's program context, nothing open, whose file checker writes a PLU file.
struct StoreFixture {
    StoreFixture()
    {
        ApplicationStore::Hooks hooks;
        hooks.checkFile = [](const QString& vap, const ApplicationConfig&, int file,
                              ApplicationStore::CheckMode mode) {
            // The last four characters (".VAP") are replaced by ".V" and the file number as two
            // digits; for example, SHOP.VAP and file 4 give SHOP.V04.
            const QString path = vap.left(vap.size() - 4)
                + QStringLiteral(".V%1").arg(file, 2, 10, QLatin1Char('0'));
            // Only file 4 is written, with the default PLU text, when creating or when the file is
            // missing. Every file check returns success.
            if (file == 4 && (mode == ApplicationStore::CheckMode::Create || !QFile::exists(path)))
                writeAll(path, "default plu records");
            return tillwise::Status::success();
        };
        store.setHooks(hooks);
    }
    // The member is built before the constructor body runs, so setHooks acts on a live store.
    ApplicationStore store { testApp() };
};
} // namespace

TEST(ApplicationStore, OpeningALooseSetLeavesOnlyItsContainer)
{
    TestHome home;
    ScriptedPrompter prompter;
    StoreFixture f;
    writeLooseSet(home.file("SHOP"), 11);
    writeAll(home.file("OTHER.VAP"), "another application");

    ASSERT_TRUE(f.store.load(home.file("SHOP.VAP")));
    EXPECT_TRUE(prompter.shown().isEmpty());
    // Loading removes the loose SHOP files from the home folder and leaves the container and its
    // lock. The store path points into the working folder, not the home folder.
    EXPECT_EQ(looseFiles(home.path()), QStringList({ "OTHER.VAP", "SHOP.vcc", "SHOP.vcc.lock" }));
    EXPECT_EQ(f.store.config().dealerId(), 11u);
    EXPECT_EQ(f.store.path(), f.store.containers().workingFolder() + "SHOP.VAP");

    // The changed dealer id must reach the container on close. Closing also removes the lock file.
    f.store.config().setDealerId(12);
    ASSERT_TRUE(f.store.closeApplication());
    EXPECT_FALSE(f.store.isOpen());
    EXPECT_EQ(looseFiles(home.path()), QStringList({ "OTHER.VAP", "SHOP.vcc" }));

    ASSERT_TRUE(f.store.load(home.file("SHOP.vcc")));
    EXPECT_EQ(f.store.config().dealerId(), 12u);
    // The change list travels through the container and is unpacked again into the working folder.
    EXPECT_EQ(readAll(f.store.containers().workingFolder() + "SHOP.VUP"), QByteArray("10005\r\n"));
}

TEST(ApplicationStore, BadInputLeavesTheOpenApplicationIntact)
{
    TestHome home;
    ScriptedPrompter prompter;
    StoreFixture f;
    writeLooseSet(home.file("SHOP"), 11);
    ASSERT_TRUE(f.store.load(home.file("SHOP.VAP")));
    const QString openPath = f.store.path();
    const QString working = f.store.containers().workingFolder();
    // The lock bytes and the container are read now, so each failed case can show it left them
    // untouched.
    const QByteArray lock = readAll(home.file("SHOP.vcc.lock"));

    QDir().mkpath(home.file("in"));
    const QByteArray valid = readAll(home.file("SHOP.vcc"));
    // The archive is built with libzip from name and data pairs. The buffer sources do not take
    // ownership, so the data must live until zip_close, which it does within this call.
    const auto zipWith
        = [](const QString& path, const QList<QPair<QByteArray, QByteArray>>& entries) {
              int error = 0;
              zip_t* archive = zip_open(
                  QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
              for (const auto& [name, data] : entries)
                  zip_file_add(archive, name.constData(),
                      zip_source_buffer(archive, data.constData(), data.size(), 0), 0);
              zip_close(archive);
          };
    const QByteArray vap
        = HeaderFile::applicationMagic() + ApplicationConfig::defaultRecord().toBytes();
    struct Case {
        const char* name;
        QString path;
        std::function<void()> make;
        QString caption;
        QString text;
    };
    const QString bad = home.file("in/BAD.vcc");
    const Case cases[] = {
        { "path traversal", bad,
            [&] {
                zipWith(bad, { { "BAD.VAP", vap }, { "../../evil.VAP", vap } });
            },
            "VCC Error", "Container item has no plain file name and is refused: ../../evil.VAP" },
        { "truncated zip", bad, [&] { writeAll(bad, valid.left(valid.size() - 30)); }, "VCC Error",
            "Something went wrong by opening the container file. Errorcode: 19" },
        { "not a zip", bad, [&] { writeAll(bad, "just text, no archive"); }, "VCC Error",
            "Something went wrong by opening the container file. Errorcode: 19" },
        { "container without text file", bad,
            [&] {
                zipWith(bad, { { "BAD.VAP", vap } });
            },
            "VCC Error", "Missing File: BAD.V00" },
        { "missing .V00 beside .VAP", home.file("in/LOOSE.VAP"),
            [&] { writeAll(home.file("in/LOOSE.VAP"), vap); }, "File Read Error",
            home.file("in/LOOSE.V00") },
        { "missing file", home.file("in/NONE.vcc"), [] {}, "File Read Error",
            "Missing File: " + home.file("in/NONE.vcc") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.clear();
        c.make();
        // The same store is reused across cases, so a leftover from one failed load would show up
        // in the later checks.
        const tillwise::Status loaded = f.store.load(c.path);
        ASSERT_FALSE(loaded.ok());
        // load only returns the error. showError is called here the way a caller would, so its
        // caption and text can be checked.
        EXPECT_TRUE(prompter.shown().isEmpty()); // the caller shows it, as here
        showError(prompter, loaded.error());
        EXPECT_EQ(prompter.lastCaption(), c.caption);
        EXPECT_EQ(prompter.lastText(), c.text);
        EXPECT_EQ(f.store.path(), openPath);
        EXPECT_EQ(f.store.config().dealerId(), 11u);
        EXPECT_TRUE(f.store.containerOpen());
        EXPECT_EQ(f.store.containers().workingFolder(), working);
        EXPECT_EQ(readAll(home.file("SHOP.vcc.lock")), lock);
        EXPECT_EQ(readAll(home.file("SHOP.vcc")), valid);
        // Neither the container entry named ../../evil.VAP nor any other case may write outside
        // its folder, and no hidden .tmp folder may be left in "in".
        EXPECT_FALSE(QFile::exists(home.file("evil.VAP")));
        EXPECT_FALSE(QFile::exists(home.path() + "/../evil.VAP"));
        EXPECT_TRUE(
            QDir(home.file("in")).entryList({ ".tmp*" }, QDir::Dirs | QDir::Hidden).isEmpty());
    }
    // A .VAP without its .V00 is refused before conversion, so no container is created beside it.
    EXPECT_TRUE(QFile::exists(home.file("in/LOOSE.VAP")));
    EXPECT_FALSE(QFile::exists(home.file("in/LOOSE.vcc")));
}

TEST(ApplicationStore, LockedContainerCancelKeepsEverything)
{
    TestHome home;
    ScriptedPrompter prompter;
    StoreFixture f;
    writeLooseSet(home.file("SHOP"), 11);
    {
        // This second archive opens SHOP.vcc, and its lock file is still there after the block
        // ends. That lock makes the store's load see the container as locked.
        ContainerArchive other;
        ASSERT_TRUE(other.convert(home.file("SHOP.vcc"), home.file("SHOP.VAP"), true));
        ASSERT_TRUE(other.open(home.file("SHOP.vcc")));
    }
    const QByteArray lock = readAll(home.file("SHOP.vcc.lock"));
    int asked = 0;
    // The chooser is asked exactly once. Cancel makes load fail without a message box, leaving
    // nothing open and the lock as it was.
    f.store.containers().setLockedChooser([&](const QString&) {
        ++asked;
        return ContainerArchive::LockedChoice::Cancel;
    });
    EXPECT_FALSE(f.store.load(home.file("SHOP.vcc")));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(prompter.shown().isEmpty());
    EXPECT_FALSE(f.store.isOpen());
    EXPECT_EQ(readAll(home.file("SHOP.vcc.lock")), lock);
}

TEST(ApplicationStore, CopyWithClearPluGivesDefaultPluAndNoChangeList)
{
    TestHome home;
    ScriptedPrompter prompter;
    StoreFixture f;
    writeLooseSet(home.file("SHOP"), 11);
    ASSERT_TRUE(f.store.load(home.file("SHOP.VAP")));
    const QString sourceFolder = f.store.containers().workingFolder();
    QMap<QString, QByteArray> source;
    for (const QString& name : looseFiles(sourceFolder))
        source[name] = readAll(sourceFolder + name);

    // With PLU clearing, the copy is opened as COPY.vcc. Its .V04 is the hook's default, it has no
    // change list, and its other files match the source byte for byte. The source's lock is
    // released and no loose files are left in the home folder.
    ASSERT_TRUE(f.store.copyApplication(home.file("SHOP.vcc"), home.file("COPY.vcc"), true));
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.lastText().toStdString();
    ASSERT_TRUE(f.store.isOpen());
    EXPECT_EQ(
        QFileInfo(f.store.containers().containerPath()).fileName(), QStringLiteral("COPY.vcc"));
    const QString copyFolder = f.store.containers().workingFolder();
    EXPECT_EQ(readAll(copyFolder + "COPY.V04"), QByteArray("default plu records"));
    EXPECT_FALSE(QFile::exists(copyFolder + "COPY.VUP"));
    for (const char* ext : { ".VAP", ".V00", ".V05", ".VST" })
        EXPECT_EQ(readAll(copyFolder + "COPY" + ext), source[QStringLiteral("SHOP") + ext]) << ext;
    EXPECT_FALSE(QFile::exists(home.file("SHOP.vcc.lock")));
    EXPECT_EQ(looseFiles(home.path()).filter(".V"), QStringList());

    // Without clearing, the PLU file is the source's.
    ASSERT_TRUE(f.store.copyApplication(home.file("SHOP.vcc"), home.file("COPY2.vcc"), false));
    EXPECT_EQ(readAll(f.store.containers().workingFolder() + "COPY2.V04"),
        QByteArray("plu records of 11"));
}

TEST(ApplicationStore, NewBuildsTheSetInItsContainerAndDeleteClosesIt)
{
    TestHome home;
    ScriptedPrompter prompter;
    StoreFixture f;
    // A stale change list beside the new name must neither end up in the container nor stay in the
    // home folder.
    writeAll(home.file("NEW.VUP"), "stale");
    f.store.loadTemplate();
    f.store.config().setDealerId(77);
    f.store.config().setGraphicLogo(1);
    ASSERT_TRUE(f.store.createApplication(home.file("NEW.VAP")));
    EXPECT_EQ(looseFiles(home.path()), QStringList({ "NEW.vcc", "NEW.vcc.lock" }));
    const QString working = f.store.containers().workingFolder();
    EXPECT_EQ(readAll(working + "NEW.V04"), QByteArray("default plu records"));
    EXPECT_FALSE(QFile::exists(working + "NEW.VUP"));
    // With graphic logo 1, creating the set also writes a 120 by 90 image as NEW.V61.
    EXPECT_EQ(QImage(working + "NEW.V61").size(), QSize(120, 90));
    EXPECT_EQ(f.store.config().dealerId(), 77u);

    // Deleting the open container closes it and removes the container, its lock and its working
    // folder, without asking anything.
    f.store.deleteApplication(home.file("NEW.vcc"));
    EXPECT_FALSE(f.store.isOpen());
    EXPECT_FALSE(f.store.containerOpen());
    EXPECT_TRUE(looseFiles(home.path()).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(working));
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST(ApplicationStore, SaveAsDefaultBecomesTheTemplateOfNew)
{
    TestHome home;
    StoreFixture f;
    f.store.config().setDealerId(4242);
    ASSERT_TRUE(f.store.saveAsDefault());
    f.store.config().setDealerId(1);
    f.store.loadTemplate();
    EXPECT_EQ(f.store.config().dealerId(), 4242u);
    // Without tillwise.V00 the saved template is not used, and loadTemplate falls back to the
    // built-in default record.
    QFile::remove(home.file("tillwise.V00"));
    f.store.loadTemplate();
    EXPECT_EQ(f.store.config(), ApplicationConfig::defaultRecord());
}

TEST(ApplicationStore, RestoreBackupPutsTheOlderContainerBack)
{
    TestHome home;
    ScriptedPrompter prompter;
    StoreFixture f;
    writeLooseSet(home.file("SHOP"), 11);
    ASSERT_TRUE(f.store.load(home.file("SHOP.VAP")));
    ASSERT_TRUE(f.store.closeApplication());
    // The backup is written as SHOP.backup next to the container. "no timestamp" is what
    // readTimeStamp returns when it finds no stamp.
    ASSERT_TRUE(ApplicationStore::backupBeforeOverwrite(home.file("SHOP.vcc")));
    const QString stamp = f.store.containers().readTimeStamp(home.file("SHOP.backup"));
    ASSERT_NE(stamp, QStringLiteral("no timestamp"));

    ASSERT_TRUE(f.store.load(home.file("SHOP.vcc")));
    f.store.config().setDealerId(99);
    ASSERT_TRUE(f.store.save(false));

    // Building the question only reads the backup's stamp; the open configuration keeps the dealer
    // id 99 saved just before.
    EXPECT_EQ(f.store.containerBackupQuestion(home.file("SHOP.vcc")),
        QStringLiteral("Restore the configuration?\nTimeID: ") + stamp);
    EXPECT_EQ(f.store.config().dealerId(), 99u);

    // Restoring puts the backed-up container in place and reopens it, so the dealer id from before
    // the backup returns and the container stays open.
    ASSERT_TRUE(f.store.restoreContainerBackup(home.file("SHOP.vcc")));
    EXPECT_EQ(f.store.config().dealerId(), 11u);
    EXPECT_TRUE(f.store.containerOpen());
}

TEST(ApplicationStore, RestoreOfALooseSetCopiesTheSavedFilesBack)
{
    TestHome home;
    ScriptedPrompter prompter;
    writeLooseSet(home.file("SHOP"), 11);
    // The backup copies the loose files aside, so overwriting .V05 afterwards and restoring brings
    // back its saved contents.
    ASSERT_TRUE(ApplicationStore::backupBeforeOverwrite(home.file("SHOP.VAP")));
    writeAll(home.file("SHOP.V05"), "overwritten");
    ApplicationStore store(testApp());
    ASSERT_TRUE(store.restoreLooseBackup(home.file("SHOP.VAP")));
    EXPECT_EQ(readAll(home.file("SHOP.V05")), QByteArray("tax records"));
}
