// tillwise-cli support-pack against a regsim process: the register's configuration and a
// memory backup read into one ZIP, named by the register's serial number; a container the
// user gives goes in instead of the register's configuration and stays where it is.
#include "CliProcess.h"
#include "E2eHelpers.h"

#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <zip.h>

namespace {

QStringList zipEntries(const QString& path)
{
    QStringList names;
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return names;
    for (zip_int64_t k = 0; k < zip_get_num_entries(archive, 0); ++k)
        names << QString::fromUtf8(zip_get_name(archive, zip_uint64_t(k), 0));
    zip_close(archive);
    return names;
}

} // namespace

TEST(SupportPack, ReadsConfigurationAndMemoryFromTheRegisterIntoOneZip)
{
    TestHome home;
    auto cli
        = [&home](const QStringList& arguments) { return CliProcess::run(arguments, home.path()); };
    const QString shop = home.file(QStringLiteral("SHOP.vcc"));
    ASSERT_EQ(cli({ "new", shop, "--model", "korva", "--keyboard", "3" }).status, 0);
    Sim sim = startSim({ QStringLiteral("--udp"), QStringLiteral("127.0.0.1:0") });
    ASSERT_FALSE(sim.endpoint.isEmpty());
    ASSERT_EQ(cli({ "install", shop, "--lan", sim.endpoint }).status, 0);

    const QString package = home.file(QStringLiteral("support.zip"));
    const auto run = cli({ "support-pack", package, "--lan", sim.endpoint });
    ASSERT_EQ(run.status, 0) << qPrintable(run.err) << qPrintable(run.out);
    EXPECT_TRUE(run.out.contains(QStringLiteral("Cash Register Memory Backup: O.K.")))
        << qPrintable(run.out);
    EXPECT_TRUE(run.out.contains(QStringLiteral("Serial number: SIM0000001")));
    EXPECT_EQ(zipEntries(package),
        QStringList(
            { "SNSIM0000001_configBackup.vcc", "SNSIM0000001_memBackup.vbu", "createStamp" }));
    // Nothing else of the read is left beside the package.
    EXPECT_EQ(QDir(home.path())
                  .entryList({ QStringLiteral(".support-*") }, QDir::AllEntries | QDir::Hidden),
        QStringList());

    // With --app the user's container goes in and stays.
    const QString withApp = home.file(QStringLiteral("with-app.zip"));
    const auto chosen = cli({ "support-pack", "--app", shop, withApp, "--lan", sim.endpoint });
    ASSERT_EQ(chosen.status, 0) << qPrintable(chosen.err);
    EXPECT_EQ(zipEntries(withApp),
        QStringList({ "SHOP.vcc", "SNSIM0000001_memBackup.vbu", "createStamp" }));
    EXPECT_TRUE(QFileInfo::exists(shop));
}
