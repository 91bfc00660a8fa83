/*
 * Covers preparing a container file as the target of a load from a register. The tests check how
 * an existing target is kept, replaced or left alone, depending on its store-management setting
 * and on the answers given. They also cover new and locked targets, a one-time stock copy of the
 * PLU file, and a received container that is staged before it replaces the target. writeContainer
 * packs a small application into a closed .vcc with a chosen setting. Fixture bundles the folder,
 * scripted prompter and store, and discards the store's container when it is destroyed.
 */
#include "store/RegisterLoadTarget.h"

#include "store/ApplicationStore.h"
#include "store/ContainerArchive.h"
#include "store/HeaderFile.h"

#include "ScriptedPrompter.h"
#include "TestApp.h"
#include "TestContext.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace tillwise::base;
using namespace tillwise::store;

namespace {
using Choice = RegisterLoadTarget::OverwriteChoice;
using Outcome = RegisterLoadTarget::Outcome;

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // An unopenable file reads as empty bytes, so comparisons against missing files fail as
    // mismatches instead of aborting.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& data)
{
    QFile file(path);
    // Truncate makes a shorter rewrite replace the old bytes completely; the ASSERT here returns
    // from this helper only, not from the calling test.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

// A closed container base.vcc holding a small application; `storeManagement` is recorded
// in its settings.
void writeContainer(const QString& base, bool storeManagement)
{
    // The .VAP gets the application header and default configuration, and the .V00 gets the text
    // header and a full text record, so the set converts into a container.
    writeAll(base + ".VAP",
        HeaderFile::applicationMagic() + ApplicationConfig::defaultRecord().toBytes());
    writeAll(base + ".V00", HeaderFile::textMagic() + QByteArray(HeaderFile::TextSize, 't'));
    writeAll(base + ".V04", "plu records");
    ContainerArchive vcc;
    ASSERT_TRUE(vcc.convert(base + ".vcc", base + ".VAP", true));
    // The container is reopened after conversion so its settings can be changed; close writes them
    // back and releases it.
    ASSERT_TRUE(vcc.open(base + ".vcc"));
    ContainerArchive::Settings settings = vcc.settings();
    settings.storeManagement = storeManagement;
    vcc.setSettings(settings);
    ASSERT_TRUE(vcc.close());
}

QStringList workingFolders(const QString& folder)
{
    // Working folders are hidden directories named .tmp*, so an empty list means no preparation
    // left one behind.
    return QDir(folder).entryList(
        { QStringLiteral(".tmp*") }, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
}

struct Fixture {
    // Discarding here ends every case with the store's container released, even when an assertion
    // leaves the test early.
    ~Fixture() { store.discardContainer(); }
    TestHome home;
    ScriptedPrompter prompter;
    // Members are destroyed in reverse order, so the store goes before the prompter and the home
    // folder it works in.
    ApplicationStore store { testApp() };
};
} // namespace

TEST(RegisterLoadTarget, ExistingContainerIsKeptOrReplacedAsAnswered)
{
    struct Case {
        const char* what;
        bool storeManagement;
        Choice choice;
        Prompter::Answer overwrite;
        Outcome outcome;
    };
    // With store management the chooser alone decides: Update and Overwrite keep the container,
    // Cancel cancels, and the prompter's answer is ignored. Without it the chooser is never asked,
    // and the "File Exists Overwrite?" answer decides: No cancels, Yes gives a new container.
    const Case cases[] = {
        { "store management, update", true, Choice::Update, Prompter::Answer::No,
            Outcome::KeptContainer },
        { "store management, overwrite", true, Choice::Overwrite, Prompter::Answer::No,
            Outcome::KeptContainer },
        { "store management, cancel", true, Choice::Cancel, Prompter::Answer::Yes,
            Outcome::Cancelled },
        { "no store management, not overwritten", false, Choice::Update, Prompter::Answer::No,
            Outcome::Cancelled },
        { "no store management, overwritten", false, Choice::Cancel, Prompter::Answer::Yes,
            Outcome::NewContainer },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        // Another container is loaded first, so each case also shows that the open application is
        // closed before the target is handled.
        writeContainer(f.home.file("OPEN"), false);
        ASSERT_TRUE(f.store.load(f.home.file("OPEN.vcc")));
        writeContainer(f.home.file("SHOP"), c.storeManagement);
        const QString target = f.home.file("SHOP.vcc");
        const QByteArray before = readAll(target);
        int asked = 0;
        // One scripted answer is queued for the overwrite question, which is only asked when store
        // management is off.
        f.prompter.script({ c.overwrite });

        const Outcome outcome = *RegisterLoadTarget::prepare(f.store, target, [&] {
            ++asked;
            return c.choice;
        });
        EXPECT_EQ(outcome, c.outcome);
        // The application that was open is packed and closed in every case.
        EXPECT_FALSE(QFile::exists(f.home.file("OPEN.vcc.lock")));
        EXPECT_EQ(asked, c.storeManagement ? 1 : 0);
        if (c.storeManagement) {
            EXPECT_TRUE(f.prompter.shown().isEmpty());
        } else {
            ASSERT_EQ(f.prompter.shown().size(), 1);
            EXPECT_EQ(f.prompter.lastCaption(), QStringLiteral("File Error"));
            EXPECT_EQ(f.prompter.lastText(), QStringLiteral("File Exists Overwrite?"));
        }
        switch (c.outcome) {
        case Outcome::KeptContainer:
            // A kept container is open at the target itself with its working application unpacked,
            // and no backup copy is made.
            EXPECT_TRUE(f.store.containerOpen());
            EXPECT_EQ(f.store.containers().containerPath(), target);
            EXPECT_TRUE(QFile::exists(f.store.containers().workingApplicationPath()));
            EXPECT_FALSE(QFile::exists(target + ".backup"));
            break;
        case Outcome::Cancelled:
            EXPECT_FALSE(f.store.containerOpen());
            EXPECT_EQ(readAll(target), before);
            EXPECT_FALSE(QFile::exists(target + ".lock"));
            // A cancelled case leaves the target's bytes, lock state and folder exactly as they
            // were.
            EXPECT_TRUE(workingFolders(f.home.path()).isEmpty());
            break;
        default:
            // The old container stays until a received one replaces it.
            EXPECT_FALSE(f.store.containerOpen());
            EXPECT_EQ(readAll(target), before);
            EXPECT_FALSE(QFile::exists(target + ".lock"));
            // The backup is named from the base name ("SHOP.backup", not "SHOP.vcc.backup") and
            // holds the old container's bytes.
            EXPECT_EQ(readAll(f.home.file("SHOP.backup")), before);
            EXPECT_TRUE(workingFolders(f.home.path()).isEmpty());
            break;
        }
    }
}

TEST(RegisterLoadTarget, NewTargetsAndLockedOnes)
{
    Fixture f;
    EXPECT_EQ(
        *RegisterLoadTarget::prepare(f.store, f.home.file("NEW.vcc"), {}), Outcome::NewContainer);
    EXPECT_TRUE(f.prompter.shown().isEmpty());

    // A container another session holds: leaving it alone at the locked question ends it.
    writeContainer(f.home.file("SHOP"), true);
    // A lock file beside the container marks it as held, and the locked chooser is set to Cancel
    // for this container.
    writeAll(f.home.file("SHOP.vcc.lock"), "20260101120000\r\n");
    const QByteArray before = readAll(f.home.file("SHOP.vcc"));
    f.store.containers().setLockedChooser(
        [](const QString&) { return ContainerArchive::LockedChoice::Cancel; });
    EXPECT_EQ(*RegisterLoadTarget::prepare(
                  f.store, f.home.file("SHOP.vcc"), [] { return Choice::Overwrite; }),
        Outcome::Cancelled);
    // Cancelling at the locked question leaves both the foreign lock and the container byte for
    // byte.
    EXPECT_EQ(readAll(f.home.file("SHOP.vcc.lock")), QByteArray("20260101120000\r\n"));
    EXPECT_EQ(readAll(f.home.file("SHOP.vcc")), before);
    EXPECT_TRUE(f.prompter.shown().isEmpty());
}

TEST(RegisterLoadTarget, StockCopyIsMadeOnce)
{
    TestHome home;
    const QString vap = home.file("SHOP.VAP");
    // Without a .V04 there is nothing to copy: the call still succeeds and no .VSM appears.
    EXPECT_TRUE(RegisterLoadTarget::keepStockCopy(vap));
    EXPECT_FALSE(QFile::exists(home.file("SHOP.VSM")));

    writeAll(home.file("SHOP.V04"), "plu from the register");
    EXPECT_TRUE(RegisterLoadTarget::keepStockCopy(vap));
    EXPECT_EQ(readAll(home.file("SHOP.VSM")), QByteArray("plu from the register"));

    writeAll(home.file("SHOP.V04"), "newer plu");
    // An existing .VSM is never replaced, so later PLU changes do not reach the stock copy.
    EXPECT_TRUE(RegisterLoadTarget::keepStockCopy(vap));
    EXPECT_EQ(readAll(home.file("SHOP.VSM")), QByteArray("plu from the register"));
}

TEST(RegisterLoadTarget, ReceivedContainerReplacesTheTargetOnlyWhenComplete)
{
    Fixture f;
    writeContainer(f.home.file("SHOP"), false);
    const QString target = f.home.file("SHOP.vcc");
    const QByteArray before = readAll(target);
    ContainerArchive& containers = f.store.containers();
    const QString staged = RegisterLoadTarget::stagingPath(target);
    // The staged container lives in a folder of its own, which is the one that must vanish after
    // dropStaging or commitStaging.
    const QString stagingFolder = QFileInfo(staged).path();

    // A receive that fails leaves the old container as it was, and no staging folder.
    ASSERT_TRUE(RegisterLoadTarget::createStaging(containers, target));
    EXPECT_EQ(containers.containerPath(), staged);
    containers.discard();
    RegisterLoadTarget::dropStaging(target);
    EXPECT_EQ(readAll(target), before);
    EXPECT_FALSE(QFileInfo::exists(stagingFolder));

    // A receive still running elsewhere holds its staging container: a second one is refused.
    ContainerArchive running;
    // A separate archive creates the staged container and holds a live lock on it, so lockIsStale
    // reports false and staging must be refused.
    ASSERT_TRUE(QDir().mkpath(stagingFolder));
    ASSERT_TRUE(running.create(staged));
    EXPECT_FALSE(ContainerArchive::lockIsStale(staged));
    const tillwise::Status refused = RegisterLoadTarget::createStaging(containers, target);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind, tillwise::ErrorKind::Container);
    running.discard();

    // A receive killed midway leaves a lock nobody holds: the next receive clears it.
    ASSERT_TRUE(QDir().mkpath(stagingFolder + "/.tmp20260101120000"));
    writeAll(staged + ".lock", "20260101120000\r\n");
    EXPECT_TRUE(ContainerArchive::lockIsStale(staged));
    ASSERT_TRUE(RegisterLoadTarget::createStaging(containers, target));
    EXPECT_FALSE(QFileInfo::exists(stagingFolder + "/.tmp20260101120000"));

    // A complete one replaces the target in one step.
    writeAll(containers.workingApplicationPath(), "received");
    // Closing packs the working application into the staged container so commitStaging has a
    // complete file to move.
    ASSERT_TRUE(containers.close());
    writeAll(target + ".lock", "20260101120000\r\n");
    // The target also carries a lock, which commit removes together with the staging folder.
    ASSERT_TRUE(RegisterLoadTarget::commitStaging(target));
    EXPECT_NE(readAll(target), before);
    EXPECT_FALSE(QFile::exists(target + ".lock"));
    EXPECT_FALSE(QFileInfo::exists(stagingFolder));
    ContainerArchive check;
    // Opening the target again shows its working application is the received one.
    ASSERT_TRUE(check.open(target));
    EXPECT_EQ(readAll(check.workingApplicationPath()), QByteArray("received"));
    check.discard();
}
