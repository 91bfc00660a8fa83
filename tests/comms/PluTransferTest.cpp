// The PLU file on the wire: by record number, by code index position, and the update
// file's PLU lines against a register whose PLU area fills up.
#include "TransferRig.h"

#include "ScriptedPrompter.h"
#include "TestHome.h"

#include "comms/ContentTransfer.h"
#include "comms/LinkSettings.h"
#include "comms/PluTransfer.h"
#include "files/PluCodeIndex.h"

#include <gtest/gtest.h>

using namespace tillwise::store;
using namespace tillwise::files;
using namespace tillwise::comms;

using namespace TransferFixtures;

namespace {

constexpr int PluSize = 194;

/// An application with `records` PLUs in index mode whose code index lists the records
/// named by `indexed` (0-based record numbers) in that order.
TestApplication indexedApplication(const QString& vap, int records, const std::vector<int>& indexed)
{
    TestApplication app;
    app.vap = vap;
    app.config = ApplicationConfig::defaultRecord();
    app.config.setRecords(4, records);
    app.config.setU8(2896, 7); // PLU code size: index mode
    writeFile(vap.left(vap.size() - 4) + ".V04", pattern(qsizetype(records) * PluSize, 4));
    std::vector<PluCodeIndex::Entry> entries;
    for (int record : indexed) {
        PluCodeIndex::Entry entry;
        entry.status = PluCodeIndex::InUse;
        entry.recordIndex = quint16(record);
        entries.push_back(entry);
    }
    EXPECT_TRUE(PluCodeIndex(entries, quint32(entries.size()))
                    .save(vap.left(vap.size() - 4) + ".V62")
                    .ok());
    return app;
}

} // namespace

TEST(PluTransfer, IndexModeSendsTheIndexedPositionsAndReadsThemBack)
{
    TestHome home;
    TransferRig rig;
    ASSERT_TRUE(rig.ready());
    std::vector<int> indexed;
    for (int i = 0; i < 120; ++i)
        indexed.push_back((i * 7) % 300);
    TestApplication app = indexedApplication(home.file("A.VAP"), 300, indexed);
    const QByteArray plus = readFile(home.file("A.V04"));

    rig.record();
    auto send = app.job(JobKind::CompleteProgram, rig);
    ContentTransfer(*send).transferPlu();
    ASSERT_EQ(send->error(), 0);
    const QList<QByteArray> requests = rig.requests();
    ASSERT_EQ(requests.size(), 122);
    EXPECT_EQ(requests.first(), QByteArray("CPC"));
    EXPECT_EQ(requests.last(), QByteArray("CPI"));
    for (int i = 1; i <= 120; ++i) {
        const QByteArray& request = requests[i];
        const Request r = parse(request);
        EXPECT_EQ(r.file, 244);
        EXPECT_EQ(r.record, i);
        const int plu = (quint8(request.at(7)) << 8) | quint8(request.at(8));
        EXPECT_EQ(plu, indexed[std::size_t(i - 1)] + 1);
        EXPECT_EQ(request.mid(9), plus.mid(qsizetype(plu - 1) * PluSize, PluSize));
    }

    // Read back into an application with the same configuration: the indexed records come
    // back at their places, the others are empty.
    TestApplication received = emptyApplication(home.file("B.VAP"));
    received.config = app.config;
    auto receive = received.job(JobKind::PluReceive, rig);
    ContentTransfer(*receive).transferPlu();
    ASSERT_EQ(receive->error(), 0);
    QByteArray expected(300 * PluSize, '\0');
    for (int record : indexed)
        expected.replace(
            qsizetype(record) * PluSize, PluSize, plus.mid(qsizetype(record) * PluSize, PluSize));
    EXPECT_TRUE(readFile(home.file("B.V04")) == expected);
}

TEST(PluTransfer, MissingCodeIndexSkipsThePluStep)
{
    TestHome home;
    TransferRig rig;
    ASSERT_TRUE(rig.ready());
    TestApplication app = indexedApplication(home.file("A.VAP"), 10, { 1, 2 });
    QFile::remove(home.file("A.V62"));
    rig.record();
    auto send = app.job(JobKind::CompleteProgram, rig);
    ContentTransfer(*send).transferPlu();
    EXPECT_EQ(send->error(), 0);
    EXPECT_TRUE(rig.requests().isEmpty());
}

TEST(PluTransfer, InventoryGoesAsZerosOnlyToRegistersAfterTheFirst)
{
    struct Case {
        int registerNumber;
        bool zeroed;
    };
    for (const Case c : { Case { 1, false }, Case { 2, true } }) {
        TestHome home;
        TransferRig rig;
        ASSERT_TRUE(rig.ready());
        TestApplication app = indexedApplication(home.file("A.VAP"), 3, { 0 });
        app.config.setU8(2896, 0); // by record number
        app.config.setU8(2902, 4); // inventory quantity size
        app.config.setParameter(55, 4);
        app.config.setParameter(53, std::uint8_t(c.registerNumber));
        LinkSettings settings = rig.connection().settings();
        settings.linkFlags |= LinkFlag::InventoryFirstOnly;
        rig.connection().setSettings(settings);
        auto send = app.job(JobKind::CompleteProgram, rig);
        ContentTransfer(*send).transferPlu();
        ASSERT_EQ(send->error(), 0);
        const QByteArray sent
            = rig.withRegister([](SimRegister& r) { return r.state().files[10000][1][0]; });
        QByteArray expected = readFile(home.file("A.V04")).left(PluSize);
        if (c.zeroed)
            expected.replace(167, 9, QByteArray(9, '\0'));
        EXPECT_EQ(sent, expected) << c.registerNumber;
    }
}

TEST(PluTransfer, FullPluAreaIsReorganisedOnceThenReportedFull)
{
    struct Case {
        const char* name;
        QStringList lines;
        QList<QByteArray> commands; ///< the "C" "P" requests in order
        bool full;
    };
    const Case cases[] = {
        // No delete before: "C" "P" "M" frees nothing, the second answer marks the area full;
        // the later write is skipped, the delete still goes.
        { "full", { "10003", "10004", "10005-" }, { "CPM", "CPB" }, true },
        // A delete frees a place: "C" "P" "B" reorganises and the write goes through.
        { "reorganised", { "10001-", "10003" }, { "CPB", "CPM" }, false },
    };
    for (const Case& c : cases) {
        TestHome home;
        ScriptedPrompter prompter;
        TransferRig rig;
        ASSERT_TRUE(rig.ready());
        TestApplication app = indexedApplication(home.file("A.VAP"), 10, { 0, 1 });
        auto install = app.job(JobKind::CompleteProgram, rig);
        rig.withRegister([](SimRegister& r) { r.state().pluCapacity = 2; });
        ContentTransfer(*install).transferPlu();
        ASSERT_EQ(install->error(), 0) << c.name;

        writeFile(home.file("A.VUP"), (c.lines.join("\r\n") + "\r\n").toLatin1());
        rig.record();
        auto job = app.job(JobKind::AllChanges, rig);
        ContentTransfer(*job).sendUpdateFile();
        EXPECT_EQ(job->error(), 0) << c.name;
        QList<QByteArray> commands;
        int pluWrites = 0;
        int pluDeletes = 0;
        for (const QByteArray& request : rig.requests()) {
            if (request.startsWith("CP"))
                commands.append(request);
            pluWrites += request.startsWith("PW") && parse(request).file == 244;
            pluDeletes += request.startsWith("PD") && parse(request).file == 244;
        }
        EXPECT_EQ(commands, c.commands) << c.name;
        EXPECT_EQ(pluDeletes, 1) << c.name;
        if (c.full) {
            EXPECT_EQ(pluWrites, 2) << c.name; // PLU 3 twice, PLU 4 skipped
            ASSERT_EQ(prompter.shown().size(), 1);
            EXPECT_EQ(prompter.lastText(), QStringLiteral("Article File is Full !!"));
            EXPECT_EQ(prompter.lastCaption(), QStringLiteral("Updates"));
        } else {
            EXPECT_EQ(pluWrites, 2) << c.name; // PLU 3 refused once, then taken
            EXPECT_TRUE(prompter.shown().isEmpty());
            const bool stored = rig.withRegister(
                [](SimRegister& r) { return r.state().files[10000].contains(3); });
            EXPECT_TRUE(stored);
        }
    }
}
