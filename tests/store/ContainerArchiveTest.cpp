/*
 * Checks ContainerArchive, which keeps an application set (NAME.VAP and its sibling files) in a
 * ZIP container. open() unpacks it into a hidden '.tmp<stamp>' working folder beside it and writes
 * a lock file holding that stamp. close() packs the folder back, removes both and stores the
 * settings as default.set. The tests inject clocks, prompters, lock and save-as choosers, lock
 * policies and unpack limits, then inspect the disk: entry names read with libzip, the lock file
 * and leftover working folders. Cases include loose-file conversion, live and crashed locks,
 * recovery of their work, settings versions, malformed or oversized archives and endless inputs.
 */
#include "store/ContainerArchive.h"

#include "EndlessFiles.h"
#include "ScriptedPrompter.h"
#include "TestFiles.h"
#include "TestHome.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <functional>
#include <zip.h>

using namespace tillwise;
using namespace tillwise::base;
using namespace tillwise::store;

namespace {

/// The text of a failed container operation.
std::string failureText(const Status& status)
{
    // Empty on success, so it can be streamed after ASSERT_TRUE without a check.
    return status.ok() ? std::string() : status.error().text.toStdString();
}

/// The error text of an operation that must fail.
QString errorText(const Status& status)
{
    return status.ok() ? QString() : status.error().text;
}
// Entry names read with libzip directly and sorted; an unreadable file gives an empty list, and
// zip_discard closes the read-only handle without writing.
QStringList entryNames(const QString& container)
{
    QStringList names;
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(container).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i)
        names << QString::fromUtf8(zip_get_name(archive, zip_uint64_t(i), 0));
    zip_discard(archive);
    names.sort();
    return names;
}

// Writes a ZIP with the given entries (name -> content) through libzip.
void writeZip(const QString& path, const QList<QPair<QByteArray, QByteArray>>& entries)
{
    // ZIP_TRUNCATE replaces any existing file. The buffer sources do not own their data (freep 0)
    // and libzip reads them at zip_close, while entries is still alive. A failed ASSERT here
    // returns from this helper only.
    int error = 0;
    zip_t* archive
        = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const auto& [name, data] : entries) {
        zip_source_t* source
            = zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
        ASSERT_GE(zip_file_add(archive, name.constData(), source, 0), 0);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

QStringList workingFolders(const QString& folder)
{
    // Hidden '.tmp*' folders in a directory: the working folders that open() and crashed sessions
    // leave.
    return QDir(folder).entryList(
        { QStringLiteral(".tmp*") }, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
}

// A loose application set SHOP.* in the test folder.
struct LooseSet {
    explicit LooseSet(const TestHome& home)
        : vap(home.file("SHOP.VAP"))
    {
        // SHOP.VAP is 9 + 5111 = 5120 bytes and SHOP.V00 is 9 + 10388 bytes; OTHER.V05 shares the
        // suffix but not the base name, so converting SHOP must leave it.
        writeAll(home.file("SHOP.VAP"), QByteArray("VAPP1.00\0", 9) + QByteArray(5111, 'c'));
        writeAll(home.file("SHOP.V00"), QByteArray("VTXT1.00\0", 9) + QByteArray(10388, 't'));
        writeAll(home.file("SHOP.V05"), QByteArray(300, '\x05'));
        writeAll(home.file("OTHER.V05"), "not mine");
    }
    QString vap;
};
} // namespace

TEST(ContainerArchive, ConvertOpenEditCloseRoundTrip)
{
    TestHome home;
    ScriptedPrompter prompter;
    const LooseSet set(home);
    const QString container = home.file("SHOP.vcc");

    ContainerArchive vcc;
    // convert() with true removes the loose files it packed and adds a createStamp entry;
    // OTHER.V05 stays.
    const Status converted = vcc.convert(container, set.vap, true);
    ASSERT_TRUE(converted) << failureText(converted);
    EXPECT_FALSE(QFile::exists(home.file("SHOP.VAP")));
    EXPECT_FALSE(QFile::exists(home.file("SHOP.V05")));
    EXPECT_TRUE(QFile::exists(home.file("OTHER.V05")));
    EXPECT_EQ(
        entryNames(container), QStringList({ "SHOP.V00", "SHOP.V05", "SHOP.VAP", "createStamp" }));

    // Any ZIP tool sees plain entry names.
    if (!QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty()) {
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), { QStringLiteral("-l"), container });
        ASSERT_TRUE(unzip.waitForFinished());
        const QString listing = QString::fromLocal8Bit(unzip.readAllStandardOutput());
        EXPECT_TRUE(listing.contains(QStringLiteral(" SHOP.VAP\n"))) << listing.toStdString();
        QStringList names;
        for (const QString& line : listing.split(QLatin1Char('\n'))) {
            const QStringList columns = line.simplified().split(QLatin1Char(' '));
            bool isNumber = false;
            columns.value(0).toLongLong(&isNumber);
            if (columns.size() == 4 && isNumber)
                names << columns[3];
        }
        names.sort();
        EXPECT_EQ(names, QStringList({ "SHOP.V00", "SHOP.V05", "SHOP.VAP", "createStamp" }))
            << listing.toStdString();
    }

    const Status opened = vcc.open(container);
    ASSERT_TRUE(opened) << failureText(opened);
    // workingFolder() ends in a separator, so its file name part is empty and paths are built by
    // appending.
    const QString folder = vcc.workingFolder();
    EXPECT_TRUE(QFileInfo(folder).fileName().isEmpty());
    EXPECT_TRUE(QDir(folder).dirName().startsWith(QStringLiteral(".tmp")));
    EXPECT_EQ(QDir(folder).dirName(), QStringLiteral(".tmp") + vcc.timeStamp());
    EXPECT_EQ(vcc.workingApplicationPath(), folder + QStringLiteral("SHOP.VAP"));
    // The lock file beside the container holds the session's stamp followed by CRLF.
    EXPECT_EQ(readAll(ContainerArchive::lockPath(container)).trimmed(), vcc.timeStamp().toLatin1());
    EXPECT_EQ(readAll(folder + "SHOP.V05"), QByteArray(300, '\x05'));

    writeAll(folder + "SHOP.V05", "changed");
    // A new file in the working folder is packed on close, and the settings become the default.set
    // entry.
    writeAll(folder + "SHOP.VUP", "10005\r\n");
    ContainerArchive::Settings settings = vcc.settings();
    settings.port = 4711;
    settings.storeManagement = true;
    vcc.setSettings(settings);
    // close() packs the working folder, then deletes it and the lock; with the lock intact no
    // prompt appears.
    const Status closed = vcc.close();
    ASSERT_TRUE(closed) << failureText(closed);
    EXPECT_TRUE(prompter.shown().isEmpty());
    EXPECT_FALSE(vcc.isOpen());
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_FALSE(QFile::exists(ContainerArchive::lockPath(container)));
    EXPECT_EQ(entryNames(container),
        QStringList(
            { "SHOP.V00", "SHOP.V05", "SHOP.VAP", "SHOP.VUP", "createStamp", "default.set" }));

    ContainerArchive again;
    ASSERT_TRUE(again.open(container));
    EXPECT_EQ(readAll(again.workingFolder() + "SHOP.V05"), QByteArray("changed"));
    EXPECT_EQ(again.settings().port, 4711);
    EXPECT_TRUE(again.settings().storeManagement);
    EXPECT_TRUE(again.close());
}

TEST(ContainerArchive, ContainerOpenInAnotherProgramIsRefusedWithoutTheDialog)
{
    TestHome home;
    ScriptedPrompter prompter;
    const LooseSet set(home);
    const QString container = home.file("SHOP.vcc");
    ContainerArchive first;
    ASSERT_TRUE(first.convert(container, set.vap, true));
    ASSERT_TRUE(first.open(container));
    const QByteArray lock = readAll(ContainerArchive::lockPath(container));

    // A live session holds the lock: the chooser must not be asked, and open() fails after the
    // policy's 200 ms wait.
    ContainerArchive second;
    bool asked = false;
    second.setLockedChooser([&](const QString&) {
        asked = true;
        return ContainerArchive::LockedChoice::Open;
    });
    second.setLockPolicy({ 200, true });
    QElapsedTimer waited;
    waited.start();
    const Status refused = second.open(container);
    ASSERT_FALSE(refused);
    EXPECT_GE(waited.elapsed(), 200);
    EXPECT_FALSE(asked);
    EXPECT_EQ(refused.error().kind, ErrorKind::Container);
    EXPECT_TRUE(second.lockedRefused());
    EXPECT_TRUE(refused.error().text.startsWith(
        QStringLiteral("Container is locked. It is open in another program")));
    EXPECT_EQ(readAll(ContainerArchive::lockPath(container)), lock);
    // The refused open claims no working folder; only the first session's remains.
    EXPECT_EQ(workingFolders(home.path()).size(), 1);
    EXPECT_TRUE(first.close());
    EXPECT_FALSE(QFileInfo::exists(ContainerArchive::lockPath(container)));
    EXPECT_TRUE(second.open(container));
    second.discard();
}

TEST(ContainerArchive, LeftLockCancelLeavesTheLockAlone)
{
    TestHome home;
    ScriptedPrompter prompter;
    const LooseSet set(home);
    const QString container = home.file("SHOP.vcc");
    {
        // Leaving this scope without close() is what a crashed program leaves behind.
        ContainerArchive crashed;
        ASSERT_TRUE(crashed.convert(container, set.vap, true));
        ASSERT_TRUE(crashed.open(container));
    }
    const QByteArray lock = readAll(ContainerArchive::lockPath(container));
    ContainerArchive second;
    QString shownText;
    // The chooser receives the long explanation; the returned error carries only its first
    // sentence.
    second.setLockedChooser([&](const QString& text) {
        shownText = text;
        return ContainerArchive::LockedChoice::Cancel;
    });
    const Status refused = second.open(container);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, ErrorKind::Aborted);
    EXPECT_TRUE(second.lockedRefused());
    EXPECT_EQ(refused.error().text, QStringLiteral("Container is locked."));
    EXPECT_TRUE(shownText.startsWith(QStringLiteral("Container is locked. Reason can be:")));
    EXPECT_EQ(readAll(ContainerArchive::lockPath(container)), lock);
    EXPECT_EQ(workingFolders(home.path()).size(), 1);
}

TEST(ContainerArchive, RestorePacksTheCrashedWorkingCopyBack)
{
    TestHome home;
    ScriptedPrompter prompter;
    const LooseSet set(home);
    const QString container = home.file("SHOP.vcc");
    {
        ContainerArchive crashed;
        ASSERT_TRUE(crashed.convert(container, set.vap, true));
        ASSERT_TRUE(crashed.open(container));
        writeAll(crashed.workingFolder() + "SHOP.V05", "edited before the crash");
        // the program ends without closing: lock file and working folder stay
    }
    ASSERT_EQ(workingFolders(home.path()).size(), 1);

    ContainerArchive next;
    // The injected clock fixes the new stamp, which names the working folder and fills the lock.
    next.setClock([] { return QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5)); });
    // Restore packs the crashed working copy into the container before opening, so the edit is
    // read back and the old folder is gone.
    next.setLockedChooser([](const QString&) { return ContainerArchive::LockedChoice::Restore; });
    const Status reopened = next.open(container);
    ASSERT_TRUE(reopened) << failureText(reopened);
    EXPECT_EQ(readAll(next.workingFolder() + "SHOP.V05"), QByteArray("edited before the crash"));
    EXPECT_EQ(workingFolders(home.path()), QStringList({ ".tmp20300102030405" }));
    EXPECT_EQ(readAll(ContainerArchive::lockPath(container)), QByteArray("20300102030405\r\n"));
    EXPECT_TRUE(next.close());

    // "Open" opens the container as it was saved; the crashed copy is kept aside.
    QString crashedStamp;
    {
        // A second crash, answered with Open: the saved content is unpacked and the crashed folder
        // moves to '<container>.recovered-<stamp>'.
        ContainerArchive crashed;
        ASSERT_TRUE(crashed.open(container));
        crashedStamp = crashed.timeStamp();
        writeAll(crashed.workingFolder() + "SHOP.V05", "set aside");
    }
    ContainerArchive discard;
    discard.setLockedChooser([](const QString&) { return ContainerArchive::LockedChoice::Open; });
    ASSERT_TRUE(discard.open(container));
    EXPECT_EQ(readAll(discard.workingFolder() + "SHOP.V05"), QByteArray("edited before the crash"));
    EXPECT_EQ(
        readAll(container + ".recovered-" + crashedStamp + "/SHOP.V05"), QByteArray("set aside"));
    EXPECT_EQ(workingFolders(home.path()).size(), 1);
    EXPECT_TRUE(discard.close());
}

TEST(ContainerArchive, CloseChecksTheLockAndOffersAnotherName)
{
    TestHome home;
    ScriptedPrompter prompter;
    const LooseSet set(home);
    const QString container = home.file("SHOP.vcc");
    ContainerArchive vcc;
    vcc.setPrompter(prompter);
    ASSERT_TRUE(vcc.convert(container, set.vap, true));
    // The packed bytes, to prove that the refused closes below leave the container untouched.
    const QByteArray packed = readAll(container);

    // Lock removed by another run; No and No again: container unchanged and still open.
    ASSERT_TRUE(vcc.open(container));
    QFile::remove(ContainerArchive::lockPath(container));
    writeAll(vcc.workingFolder() + "SHOP.V05", "mine");
    // Answers are consumed in order: No to overwriting, then No to saving under another name.
    prompter.script({ Prompter::Answer::No, Prompter::Answer::No });
    const Status notSynchronised = vcc.close();
    EXPECT_FALSE(notSynchronised);
    ASSERT_EQ(prompter.shown().size(), 2);
    EXPECT_EQ(prompter.shown()[0].text,
        QStringLiteral(
            "The Archiv is not locked! Maybe it was modified.\nDo you want overwrite it?"));
    EXPECT_EQ(prompter.shown()[0].caption, QStringLiteral("VCC Locked Error"));
    EXPECT_EQ(prompter.shown()[1].text, QStringLiteral("Do you want save with a other name?"));
    EXPECT_EQ(errorText(notSynchronised),
        QString::fromUtf8("Archiv is modified by another session and can\u00b4t synchronise."));
    EXPECT_TRUE(vcc.isOpen());
    EXPECT_EQ(readAll(container), packed);

    // Another run's stamp; No, then Yes with another name: packed there, still open.
    writeAll(ContainerArchive::lockPath(container), "19990101000000\r\n");
    prompter.clear();
    prompter.script({ Prompter::Answer::No, Prompter::Answer::Yes });
    // The chosen name has no suffix; the archive writes COPY.vcc and stays open, now on that name,
    // as the next step shows.
    vcc.setSaveAsChooser([&] { return home.file("COPY"); });
    EXPECT_TRUE(vcc.close());
    EXPECT_TRUE(prompter.shown()[0].text.startsWith(
        QStringLiteral("Container is locked. Do you want overwrite it?")));
    EXPECT_TRUE(vcc.isOpen());
    EXPECT_EQ(readAll(container), packed);
    EXPECT_TRUE(entryNames(home.file("COPY.vcc")).contains(QStringLiteral("SHOP.V05")));

    // Yes to overwrite: packed into the container and closed.
    writeAll(ContainerArchive::lockPath(home.file("COPY.vcc")), "19990101000000\r\n");
    // A foreign stamp in COPY.vcc's lock answered with Yes: the archive packs into COPY.vcc,
    // closes and removes that lock.
    prompter.clear();
    prompter.script({ Prompter::Answer::Yes });
    EXPECT_TRUE(vcc.close());
    EXPECT_FALSE(vcc.isOpen());
    EXPECT_FALSE(QFile::exists(ContainerArchive::lockPath(home.file("COPY.vcc"))));
    // Closing again with nothing open is an error.
    EXPECT_EQ(errorText(vcc.close()), QStringLiteral("No Archiv open for closing!"));
}

TEST(ContainerArchive, DefaultSetFollowsItsVersion)
{
    TestHome home;
    const QString folder = home.path();
    // Lines in order: version, report folder, individual-port flag, port, store management,
    // keyboard option, custom colours, colour value and keyboard flag.
    const QByteArray full = "Version 1.4\r\n" + folder.toUtf8()
        + "\r\n1\r\n4711\r\n1\r\n1\r\nred,blue\r\n0x00FF00AA\r\n1\r\n";
    struct Case {
        QByteArray version;
        bool port;
        bool store;
        bool keyboard;
        bool colours;
    };
    // Each version reads fields up to its own: 1.1 adds the port, 1.2 store management, 1.3 the
    // keyboard option, and 1.4 colours and the keyboard flag. An unknown version reads none, not
    // even the folder, and the defaults apply (port 2030).
    const Case cases[] = {
        { "Version 1.0", false, false, false, false },
        { "Version 1.1", true, false, false, false },
        { "Version 1.2", true, true, false, false },
        { "Version 1.3", true, true, true, false },
        { "Version 1.4", true, true, true, true },
        { "Version 0.9", false, false, false, false },
    };
    for (const Case& c : cases) {
        QByteArray data = full;
        data.replace("Version 1.4", c.version);
        const ContainerArchive::Settings s
            = ContainerArchive::parseSettings(data, QStringLiteral("/elsewhere"));
        SCOPED_TRACE(c.version.toStdString());
        EXPECT_EQ(
            s.reportFolder, c.version == "Version 0.9" ? QStringLiteral("/elsewhere") : folder);
        EXPECT_EQ(s.port, c.port ? 4711 : 2030);
        EXPECT_EQ(s.individualPort, c.port);
        EXPECT_EQ(s.storeManagement, c.store);
        EXPECT_EQ(s.keyboardOption, c.keyboard);
        EXPECT_EQ(s.customColours, c.colours ? QStringLiteral("red,blue") : QString());
        EXPECT_EQ(s.colourValue, c.colours ? 0x00FF00AAu : 0u);
        EXPECT_EQ(s.keyboardFlag, c.colours);
    }
    // A missing report folder falls back to the container's folder; "1" only is true.
    const ContainerArchive::Settings s = ContainerArchive::parseSettings(
        "Version 1.2\r\n/no/such/folder\r\nyes\r\n12\r\n1\r\n", QStringLiteral("/c"));
    EXPECT_EQ(s.reportFolder, QStringLiteral("/c"));
    EXPECT_FALSE(s.individualPort);
    EXPECT_TRUE(s.storeManagement);

    ContainerArchive::Settings written;
    written.port = 4711;
    written.individualPort = true;
    written.colourValue = 0xAB;
    // settingsText always writes version 1.4, booleans as 1 or 0, and the colour value as 0x with
    // eight hex digits.
    const QByteArray text = ContainerArchive::settingsText(written, folder);
    EXPECT_EQ(text,
        "Version 1.4\r\n" + folder.toUtf8() + "\r\n1\r\n4711\r\n0\r\n0\r\n\r\n0x000000AB\r\n0\r\n");
    const ContainerArchive::Settings back
        = ContainerArchive::parseSettings(text, QStringLiteral("/c"));
    EXPECT_EQ(back.port, 4711);
    EXPECT_EQ(back.colourValue, 0xABu);
}

TEST(ContainerArchive, WorkingFoldersOfOneSecondGetDifferentNames)
{
    TestHome home;
    const QDateTime moment(QDate(2026, 5, 6), QTime(7, 8, 9));
    QString stamp1;
    // claimWorkingFolder creates the folder at once; a second claim in the same second finds the
    // name taken and moves the stamp on by one second.
    const QString first = ContainerArchive::claimWorkingFolder(home.file("A.vcc"), moment, &stamp1);
    EXPECT_EQ(stamp1, QStringLiteral("20260506070809"));
    EXPECT_TRUE(QFileInfo(first).isDir());
    QString stamp2;
    const QString second
        = ContainerArchive::claimWorkingFolder(home.file("A.vcc"), moment, &stamp2);
    EXPECT_NE(first, second);
    EXPECT_EQ(stamp2, QStringLiteral("20260506070810"));
}

TEST(ContainerArchive, CreateStampAndTimeStampReading)
{
    TestHome home;
    const LooseSet set(home);
    ContainerArchive vcc;
    vcc.setClock([] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)); });
    ASSERT_TRUE(vcc.convert(home.file("SHOP.vcc"), set.vap, true));
    // readTimeStamp formats the createStamp entry that convert() wrote from the clock; a file that
    // isn't a ZIP gives 'no timestamp'.
    EXPECT_EQ(vcc.readTimeStamp(home.file("SHOP.vcc")),
        QStringLiteral("2026-03-04 05:06 | yyyy-mm-dd hh:mm"));
    writeAll(home.file("plain.vcc"), "not a zip");
    EXPECT_EQ(vcc.readTimeStamp(home.file("plain.vcc")), QStringLiteral("no timestamp"));

    // create() opens a new container at once: a working folder, a NEW.VAP path and a lock holding
    // the clock's stamp.
    ASSERT_TRUE(vcc.create(home.file("NEW.vcc")));
    EXPECT_EQ(vcc.workingApplicationPath(), vcc.workingFolder() + QStringLiteral("NEW.VAP"));
    EXPECT_EQ(readAll(ContainerArchive::lockPath(home.file("NEW.vcc"))),
        QByteArray("20260304050607\r\n"));
}

TEST(ContainerArchive, BadContainersAreRefusedWithoutWritingOutside)
{
    TestHome home;
    ScriptedPrompter prompter;
    const QString inner = home.file("inner");
    ASSERT_TRUE(QDir().mkpath(inner));
    const QByteArray vap = QByteArray("VAPP1.00\0", 9) + QByteArray(5111, 'c');

    ContainerArchive good;
    const LooseSet set(home);
    ASSERT_TRUE(good.convert(home.file("SHOP.vcc"), set.vap, true));
    const QByteArray valid = readAll(home.file("SHOP.vcc"));

    struct Case {
        const char* name;
        std::function<void(const QString&)> make;
        const char* status;
    };
    // Entry names with '..', a folder part, an absolute path or a backslash are refused wherever
    // they sit in the archive. Damaged or non-ZIP files fail at opening, and a ZIP without a .VAP
    // entry is refused.
    const Case cases[] = {
        { "traversal",
            [&](const QString& p) {
                writeZip(p, { { "X.VAP", vap }, { "../evil.txt", "boom" } });
            },
            "Container item has no plain file name and is refused: ../evil.txt" },
        { "folder part",
            [&](const QString& p) {
                writeZip(p, { { "X.VAP", vap }, { "sub/evil.txt", "boom" } });
            },
            "Container item has no plain file name and is refused: sub/evil.txt" },
        { "absolute",
            [&](const QString& p) {
                writeZip(p, { { "X.VAP", vap }, { "/tmp/evil.txt", "boom" } });
            },
            "Container item has no plain file name and is refused: /tmp/evil.txt" },
        { "backslash",
            [&](const QString& p) {
                writeZip(p, { { "..\\evil.txt", "boom" }, { "X.VAP", vap } });
            },
            "Container item has no plain file name and is refused: ..\\evil.txt" },
        { "truncated", [&](const QString& p) { writeAll(p, valid.left(valid.size() / 2)); },
            "Something went wrong by opening the container file. Errorcode: 19" },
        { "not a zip", [&](const QString& p) { writeAll(p, QByteArray(5000, 'x')); },
            "Something went wrong by opening the container file. Errorcode: 19" },
        { "empty file", [&](const QString& p) { writeAll(p, QByteArray()); },
            "Something went wrong by opening the container file. Errorcode: 19" },
        { "no application",
            [&](const QString& p) {
                writeZip(p, { { "readme.txt", "x" } });
            },
            "No application file found." },
    };
    // Every case reuses one path inside 'inner' and must leave no evil.txt, no working folder and
    // no lock.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = inner + QStringLiteral("/BAD.vcc");
        c.make(path);
        ContainerArchive vcc;
        EXPECT_EQ(errorText(vcc.open(path)), QString::fromLatin1(c.status));
        EXPECT_FALSE(vcc.isOpen());
        EXPECT_FALSE(QFile::exists(home.file("evil.txt")));
        EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/evil.txt")));
        EXPECT_TRUE(workingFolders(inner).isEmpty());
        EXPECT_FALSE(QFile::exists(ContainerArchive::lockPath(path)));
        QFile::remove(path);
    }
    ContainerArchive vcc;
    EXPECT_EQ(errorText(vcc.open(home.file("missing.vcc"))),
        QString::fromUtf8("The container file don\u00b4t exist."));
}

TEST(ContainerArchive, ReadsAnEntryWithoutUnpackingOrLocking)
{
    TestHome home;
    const LooseSet set(home);
    ContainerArchive vcc;
    ASSERT_TRUE(vcc.convert(home.file("SHOP.vcc"), set.vap, true));
    // readApplicationEntry picks the entry by suffix without unpacking or locking; a missing
    // suffix names the file it looked for.
    const Result<QByteArray> vap
        = ContainerArchive::readApplicationEntry(home.file("SHOP.vcc"), QStringLiteral(".VAP"));
    ASSERT_TRUE(vap.ok());
    EXPECT_EQ(vap->size(), 5120);
    EXPECT_TRUE(vap->startsWith("VAPP1.00"));
    EXPECT_EQ(ContainerArchive::readApplicationEntry(home.file("SHOP.vcc"), QStringLiteral(".V99"))
                  .error()
                  .text,
        QStringLiteral("Missing File: SHOP.V99"));
    EXPECT_FALSE(QFile::exists(ContainerArchive::lockPath(home.file("SHOP.vcc"))));
    EXPECT_TRUE(workingFolders(home.path()).isEmpty());
}

TEST(ContainerArchive, ConvertPacksTheSetsOwnFilesAndLeavesTheRest)
{
    TestHome home;
    ScriptedPrompter prompter;
    const LooseSet set(home);
    const QStringList own = { "SHOP.V57V2", "SHOP.V00_2", "SHOP.V65", "SHOP.VUP", "SHOP.VSM" };
    const QStringList others = { "SHOP.backup", "SHOP.vcc.lock", "SHOP.notes.txt", "SHOP.vbu" };
    for (const QString& name : own + others)
        writeAll(home.file(name), name.toLatin1());
    const QString container = home.file("SHOP.vcc");

    ContainerArchive vcc;
    const Status converted = vcc.convert(container, set.vap, true);
    ASSERT_TRUE(converted) << failureText(converted);
    const QStringList entries = entryNames(container);
    for (const QString& name : own) {
        EXPECT_TRUE(entries.contains(name)) << qPrintable(name);
        EXPECT_FALSE(QFile::exists(home.file(name))) << qPrintable(name);
    }
    for (const QString& name : others) {
        EXPECT_FALSE(entries.contains(name)) << qPrintable(name);
        EXPECT_EQ(readAll(home.file(name)), name.toLatin1()) << qPrintable(name);
    }
}

TEST(ContainerArchive, AContainerThatUnpacksTooLargeIsRefusedAndCleanedUp)
{
    TestHome home;
    ScriptedPrompter prompter;
    // The default limit is 256 MiB; a 1 MiB limit has the 3 MiB zero entry refused with no working
    // folder or lock left behind.
    EXPECT_EQ(ContainerArchive::defaultUnpackLimit(), 256LL * 1024 * 1024);
    const qint64 small = 1024 * 1024;
    const QString container = home.file("BOMB.vcc");
    // Three megabytes of zeros inflate from a few kilobytes.
    writeZip(container,
        { { "BOMB.VAP", QByteArray("VAPP1.00\0", 9) + QByteArray(5111, 'c') },
            { "BOMB.V00", QByteArray("VTXT1.00\0", 9) + QByteArray(10388, 't') },
            { "BOMB.V04", QByteArray(3 * 1024 * 1024, '\0') } });
    ASSERT_LT(QFileInfo(container).size(), 100 * 1024);
    ContainerArchive vcc;
    EXPECT_EQ(vcc.unpackLimit(), ContainerArchive::defaultUnpackLimit());
    vcc.setUnpackLimit(small);
    EXPECT_EQ(errorText(vcc.open(container)),
        QStringLiteral("The container unpacks to more than 1 MB and is refused."));
    EXPECT_TRUE(workingFolders(home.path()).isEmpty());
    EXPECT_FALSE(QFile::exists(container + ".lock"));
    // readApplicationEntry takes the same limit as an argument and refuses too.
    EXPECT_FALSE(ContainerArchive::readApplicationEntry(container, ".V04", small).ok());

    vcc.setUnpackLimit(ContainerArchive::defaultUnpackLimit());
    const Status opened = vcc.open(container);
    ASSERT_TRUE(opened) << failureText(opened);
    vcc.discard();
}

namespace {
/// What a program killed while it had SHOP.vcc open did to its working folder.
struct KilledSession {
    const char* name;
    std::function<void(const QString& folder)> before;
    bool savedChange; ///< the container holds the change afterwards
    bool setAside; ///< the change is kept in a recovered folder
    const char* note; ///< the start of the one message shown, or nullptr for none
};
} // namespace

TEST(ContainerArchive, LockOfAKilledProgramIsClearedWithoutLosingItsWork)
{
    // Four ways a session can end: nothing changed, a half-unpacked entry (.part), a finished
    // change, and a change with the '.saving' marker of an interrupted save.
    const KilledSession sessions[] = {
        { "killed before any change", [](const QString&) {}, false, false, nullptr },
        { "killed while unpacking",
            [](const QString& folder) {
                QFile::remove(folder + "SHOP.V05");
                writeAll(folder + "SHOP.V05.part", "half");
            },
            false, false, nullptr },
        { "killed after a change",
            [](const QString& folder) { writeAll(folder + "SHOP.V05", "changed"); }, false, true,
            "Changes of a session that ended without saving are kept in" },
        { "killed while saving",
            [](const QString& folder) {
                writeAll(folder + "SHOP.V05", "changed");
                writeAll(folder + ".saving", "");
            },
            true, false, "A save that was interrupted is completed" },
    };
    for (const KilledSession& session : sessions) {
        SCOPED_TRACE(session.name);
        TestHome home;
        const LooseSet set(home);
        const QString container = home.file("SHOP.vcc");
        QString stamp;
        {
            ContainerArchive killed;
            ASSERT_TRUE(killed.convert(container, set.vap, true));
            ASSERT_TRUE(killed.open(container));
            stamp = killed.timeStamp();
            session.before(killed.workingFolder());
        }
        // Stray siblings: the next open removes the one that starts with a ZIP header, while the
        // other and the .backup copy are kept.
        writeAll(container + ".Xy12Zq", QByteArray("PK\x03\x04 a partial archive", 22));
        writeAll(container + ".Ab12Cd", "not an archive");
        QFile::copy(container, container + ".backup");

        ScriptedPrompter prompter;
        ContainerArchive next;
        next.setPrompter(prompter);
        // A zero wait, so the dead session's lock is dealt with at once.
        next.setLockPolicy({ 0, true });
        const Status opened = next.open(container);
        ASSERT_TRUE(opened) << failureText(opened);
        const QByteArray inContainer = readAll(next.workingFolder() + "SHOP.V05");
        EXPECT_EQ(inContainer == "changed", session.savedChange);
        const QString aside = container + ".recovered-" + stamp;
        EXPECT_EQ(QFileInfo(aside).isDir(), session.setAside);
        if (session.setAside) {
            EXPECT_EQ(readAll(aside + "/SHOP.V05"), QByteArray("changed"));
        }
        // At most one note is shown, and the second open below must add none.
        ASSERT_EQ(prompter.shown().size(), session.note ? 1 : 0);
        if (session.note) {
            EXPECT_TRUE(prompter.lastText().startsWith(QString::fromLatin1(session.note)));
        }
        EXPECT_EQ(workingFolders(home.path()).size(), 1);
        EXPECT_FALSE(QFileInfo::exists(container + ".Xy12Zq"));
        EXPECT_TRUE(QFileInfo::exists(container + ".backup"));
        EXPECT_TRUE(QFileInfo::exists(container + ".Ab12Cd"));
        EXPECT_TRUE(next.close());

        // The next program finds the container as this one left it, and says nothing.
        ContainerArchive after;
        after.setPrompter(prompter);
        after.setLockPolicy({ 0, true });
        ASSERT_TRUE(after.open(container));
        EXPECT_EQ(prompter.shown().size(), session.note ? 1 : 0);
        after.discard();
        EXPECT_FALSE(QFileInfo::exists(ContainerArchive::lockPath(container)));
        EXPECT_TRUE(workingFolders(home.path()).isEmpty());
    }
}

TEST(ContainerArchive, UnlockKeepsTheWorkOfTheLockAside)
{
    TestHome home;
    const LooseSet set(home);
    const QString container = home.file("SHOP.vcc");
    ContainerArchive holder;
    ASSERT_TRUE(holder.convert(container, set.vap, true));
    ASSERT_TRUE(holder.open(container));
    writeAll(holder.workingFolder() + "SHOP.V05", "changed");
    const QString stamp = holder.timeStamp();
    // The lock belongs to a session of this process that is still open, so it is not stale.
    EXPECT_FALSE(ContainerArchive::lockIsStale(container));

    // unlock moves the holder's working folder aside as '<container>.recovered-<stamp>' and
    // removes the lock; with no lock left it returns an empty path.
    const Result<QString> unlocked = ContainerArchive::unlock(container);
    ASSERT_TRUE(unlocked.ok());
    EXPECT_EQ(*unlocked, container + ".recovered-" + stamp);
    EXPECT_EQ(readAll(*unlocked + "/SHOP.V05"), QByteArray("changed"));
    EXPECT_FALSE(QFileInfo::exists(ContainerArchive::lockPath(container)));
    ContainerArchive next;
    EXPECT_TRUE(next.open(container));
    next.discard();
    const Result<QString> again = ContainerArchive::unlock(container);
    ASSERT_TRUE(again.ok());
    EXPECT_TRUE(again->isEmpty());
}

TEST(ContainerArchive, EndlessOrHugeFilesAreRefusedUnread)
{
    const EndlessFiles endless(QStringLiteral(".vcc"));
    // Each EndlessFiles case runs inside runBounded. inspect, open, readApplicationEntry and
    // readTimeStamp must all refuse it, open must report the same text as inspect, and no lock may
    // appear.
    for (const EndlessFiles::Case& c : endless.cases()) {
        SCOPED_TRACE(c.name);
        endless.runBounded([&] {
            const Status inspected = ContainerArchive::inspect(c.path);
            ASSERT_FALSE(inspected.ok());
            EXPECT_TRUE(inspected.error().text.contains(QStringLiteral("an application container")))
                << qPrintable(inspected.error().text);
            ContainerArchive vcc;
            const Status opened = vcc.open(c.path);
            ASSERT_FALSE(opened.ok());
            EXPECT_EQ(opened.error().text, inspected.error().text);
            EXPECT_FALSE(QFileInfo::exists(ContainerArchive::lockPath(c.path)));
            EXPECT_FALSE(ContainerArchive::readApplicationEntry(c.path, ".VAP").ok());
            EXPECT_EQ(vcc.readTimeStamp(c.path), QStringLiteral("no timestamp"));
        });
    }
}
