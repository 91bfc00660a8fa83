/*
 * Runs the new, rom and show commands in the same process through run<...>, which returns an exit
 * status with the captured output and error text. Each test then checks what the command left on
 * disk in a fresh TestHome. Containers are read back with ContainerArchive, and containerConfig
 * decodes their .VAP entry into an ApplicationConfig. The last test also loads a container into
 * the shared testStore() and builds ROM images there with RomImage directly. It discards that
 * container again before finishing.
 */
#include "CliRun.h"
#include "NewCommand.h"
#include "RomCommand.h"
#include "ShowCommand.h"
#include "TestContext.h"

#include "shell/CoreSetup.h"
#include "store/ApplicationConfig.h"
#include "store/ApplicationStore.h"
#include "store/ContainerArchive.h"
#include "store/HeaderFile.h"
#include "store/RomImage.h"

#include "TestFiles.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace tillwise;
using namespace tillwise::store;

namespace {
// Reads the .VAP entry straight from the archive, checks that it begins with the application
// magic, and decodes the bytes after the MagicSize-byte magic. If the read fails, it records the
// failure and returns a default config, so the caller's later expectations fail without
// dereferencing an empty Result.
ApplicationConfig containerConfig(const QString& path)
{
    const Result<QByteArray> vap
        = ContainerArchive::readApplicationEntry(path, QStringLiteral(".VAP"));
    EXPECT_TRUE(vap.ok());
    if (!vap.ok())
        return {};
    EXPECT_TRUE(vap->startsWith(HeaderFile::applicationMagic()));
    return *ApplicationConfig::fromBytes(vap->mid(HeaderFile::MagicSize));
}
} // namespace

TEST(StoreCli, NewCreatesAClosedContainerWithTheChosenSettings)
{
    TestHome home;
    const QString path = home.file("SHOP.vcc");
    // Each --records option sets one record type's count as type=count. Both values must reach the
    // config, so a second option does not replace the first.
    const CliRun created = run<NewCommand>(
        { path, "--model", "tarn40", "--country", "101", "--records", "3=5", "--records", "6=2" });
    ASSERT_EQ(created.status, 0) << created.err.toStdString();
    // On success the command prints the path of the new container.
    EXPECT_EQ(created.out.trimmed(), path);
    const ApplicationConfig config = containerConfig(path);
    EXPECT_EQ(config.modelFamily(), '2');
    EXPECT_EQ(config.countryId(), 101);
    EXPECT_EQ(config.records(3), 5);
    EXPECT_EQ(config.records(6), 2);
    // The container must be complete and closed: inspect succeeds, and the directory holds only
    // SHOP.vcc, with no hidden lock or working files beside it.
    EXPECT_TRUE(ContainerArchive::inspect(path).ok());
    EXPECT_EQ(QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList({ "SHOP.vcc" }));
    // new must not leave the shared in-process store open.
    EXPECT_FALSE(testStore().isOpen());

    // Creating over an existing file is refused with status 1 and the overwrite question on the
    // error stream.
    const CliRun again = run<NewCommand>({ path });
    EXPECT_EQ(again.status, 1);
    EXPECT_TRUE(again.err.startsWith(QStringLiteral("File Exists Overwrite?")))
        << again.err.toStdString();

    // Without options the settings come from ApplicationConfig::defaultRecord(). The model family
    // is the one field compared.
    const CliRun plain = run<NewCommand>({ home.file("PLAIN.vcc") });
    ASSERT_EQ(plain.status, 0) << plain.err.toStdString();
    EXPECT_EQ(containerConfig(home.file("PLAIN.vcc")).modelFamily(),
        ApplicationConfig::defaultRecord().modelFamily());
}

TEST(StoreCli, NewRefusesBadArguments)
{
    TestHome home;
    struct Case {
        QStringList arguments;
        int status;
        const char* message;
    };
    // Status 2 marks an unknown or malformed argument. Status 1 marks the one value that parses
    // but lies outside its range. A bare .VAP path and an empty list both get the usage text.
    const Case cases[] = {
        { { home.file("A.vcc"), "--model", "abacus" }, 2, "Unknown model: abacus" },
        { { home.file("A.vcc"), "--country", "7" }, 2, "Unknown country: 7" },
        { { home.file("A.vcc"), "--keyboard", "23" }, 2, "Unknown keyboard type: 23" },
        { { home.file("A.vcc"), "--lan", "127.0.0" }, 2, "--lan 127.0.0" },
        { { home.file("A.vcc"), "--records", "3" }, 2, "Bad --records value: 3" },
        { { home.file("A.vcc"), "--records", "99=1" }, 2, "Bad --records value: 99=1" },
        { { home.file("A.vcc"), "--records", "3=0" }, 1, "Value must be in Range: 1 - " },
        { { home.file("A.VAP") }, 2, "Usage: tillwise-cli new" },
        { {}, 2, "Usage: tillwise-cli new" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const CliRun result = run<NewCommand>(c.arguments);
        EXPECT_EQ(result.status, c.status);
        EXPECT_TRUE(result.err.contains(QString::fromLatin1(c.message)))
            << result.err.toStdString();
        // Every refusal, whatever its status, must leave no A.vcc behind.
        EXPECT_FALSE(QFile::exists(home.file("A.vcc")));
    }
}

TEST(StoreCli, RomAndShowReadContainersAndLooseSets)
{
    TestHome home;
    const QString path = home.file("SHOP.vcc");
    ASSERT_EQ(run<NewCommand>({ path, "--model", "tarn900" }).status, 0);
    const CliRun rom = run<RomCommand>({ path, home.file("SHOP.vrc") });
    ASSERT_EQ(rom.status, 0) << rom.err.toStdString();
    QFile image(home.file("SHOP.vrc"));
    ASSERT_TRUE(image.open(QIODevice::ReadOnly));
    const QByteArray bytes = image.readAll();
    // The ROM image has a fixed size of 32768 bytes. Its first five bytes are the container's base
    // name SHOP followed by a zero byte.
    ASSERT_EQ(bytes.size(), 32768);
    EXPECT_EQ(bytes.left(5), QByteArray("SHOP\0", 5));
    // rom opens the container, and it must release the lock file when it is done.
    EXPECT_FALSE(QFile::exists(ContainerArchive::lockPath(path)));

    const CliRun shown = run<ShowCommand>({ path });
    EXPECT_EQ(shown.status, 0) << shown.err.toStdString();
    EXPECT_TRUE(shown.out.contains(QStringLiteral("Memory Required"))) << shown.out.toStdString();

    // A file that is not a zip archive: rom refuses it with status 1 and the container-open
    // message, and it writes no image.
    QFile bad(home.file("BAD.vcc"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a zip");
    bad.close();
    const CliRun refused = run<RomCommand>({ home.file("BAD.vcc"), home.file("BAD.vrc") });
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(
        refused.err.contains(QStringLiteral("Something went wrong by opening the container file")));
    EXPECT_FALSE(QFile::exists(home.file("BAD.vrc")));
    EXPECT_NE(run<ShowCommand>({ home.file("BAD.vcc") }).status, 0);
}

// A family-1 register keeps its records in its own byte order: the command line's ROM image
// is the desktop program's, converted record by record.
TEST(StoreCli, RomOfAFamilyOneApplicationHasTheRegistersByteOrder)
{
    TestHome home;
    // Installed on the shared store before anything is loaded into it; store.hooks() is read from
    // that store further down.
    shell::CoreSetup::install(testStore());
    const QString path = home.file("SHOP.vcc");
    ASSERT_EQ(run<NewCommand>({ path, "--model", "tarn900", "--records", "3=4" }).status, 0);
    {
        // Departments with numbers in them, where the byte orders differ.
        ContainerArchive vcc;
        const Status opened = vcc.open(path);
        ASSERT_TRUE(opened.ok()) << opened.error().text.toStdString();
        // The departments file is the working .VAP path with its four-character extension ".VAP"
        // replaced by ".V03".
        const QString departments = vcc.workingApplicationPath().chopped(4) + ".V03";
        QByteArray bytes = readAll(departments);
        ASSERT_FALSE(bytes.isEmpty());
        // Fills each byte with i*7+1 truncated to a char (1, 8, 15, ...). Neighbouring bytes then
        // differ, so reordering them within a record changes the image.
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 7 + 1);
        writeAll(departments, bytes);
        // Closing puts the changed working file back into the container that rom reads next.
        const Status closed = vcc.close();
        ASSERT_TRUE(closed.ok()) << closed.error().text.toStdString();
    }
    const CliRun rom = run<RomCommand>({ path, home.file("CLI.vrc") });
    ASSERT_EQ(rom.status, 0) << rom.err.toStdString();

    ApplicationStore& store = testStore();
    ASSERT_TRUE(store.load(path).ok());
    ASSERT_EQ(store.config().modelFamily(), '1');
    // Builds a ROM image from the loaded store into home/name with the given converter and returns
    // its bytes. An empty converter ({}) leaves records in PC order.
    const auto image = [&](const QString& name, const RomImage::RecordConverter& converter) {
        EXPECT_TRUE(RomImage::create(
            home.file(name), store.path(), store.config(), store.textRecord(), 0, converter)
                        .ok());
        return readAll(home.file(name));
    };
    const QByteArray converted = image("DESKTOP.vrc", store.hooks().toRegisterOrder);
    const QByteArray pcOrder = image("PC.vrc", {});
    // Closes the shared store again before the comparisons.
    store.discardContainer();
    // The converted image must differ from the unconverted one, which shows the department bytes
    // were reordered. The command line's image must then equal the converted one byte for byte.
    EXPECT_NE(converted, pcOrder);
    EXPECT_TRUE(readAll(home.file("CLI.vrc")) == converted);
}
