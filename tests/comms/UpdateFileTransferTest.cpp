// The update-file jobs ("All Changes", "Only File Changes") against the simulated register:
// what goes, in which order, and which initialise follows.
#include "TransferRig.h"

#include "ScriptedPrompter.h"
#include "TestHome.h"

#include "comms/ContentTransfer.h"
#include "comms/UpdateFileTransfer.h"
#include "files/PluCodeIndex.h"

#include <gtest/gtest.h>

using namespace tillwise::comms;

using namespace TransferFixtures;

namespace {

/// verb, register file, record, block index, data bytes
using Expected = std::tuple<const char*, int, int, int, int>;

// One row of the parameterised test: the job kind, the update-file lines, and the block requests
// and optional initialise request the rig must record. name becomes the test's name through the
// lambda at the end of INSTANTIATE_TEST_SUITE_P.
struct UpdateCase {
    const char* name;
    JobKind kind;
    QStringList lines;
    std::vector<Expected> requests; ///< the block requests, in order
    QByteArray initialise; ///< the initialise request, empty for none
};

void writeUpdateFile(const QString& vap, const QStringList& lines)
{
    // Writes a .VUP file beside the .VAP in Latin-1, ending every line, the last included, with
    // CRLF. For example, {"257","10005"} becomes "257\r\n10005\r\n".
    writeFile(vap.left(vap.size() - 4) + ".VUP", (lines.join("\r\n") + "\r\n").toLatin1());
}

class UpdateFileOrder : public ::testing::TestWithParam<UpdateCase> { };

} // namespace

TEST_P(UpdateFileOrder, SendsTheListedRecordsInTextOrder)
{
    const UpdateCase& c = GetParam();
    TestHome home;
    TransferRig rig;
    ASSERT_TRUE(rig.ready());
    TestApplication app = fullApplication(home.file("A.VAP"), 'A');
    writeUpdateFile(app.vap, c.lines);
    // Recording restarts after fullApplication, so only the job's own requests are captured.
    rig.record();
    auto job = app.job(c.kind, rig);
    ContentTransfer(*job).sendUpdateFile();
    ASSERT_EQ(job->error(), 0);

    QList<QByteArray> requests = rig.requests();
    QByteArray initialise;
    // Only the last request is checked for the initialise. A trailing request starting with "C" is
    // split off, so block requests ("P…") and the initialise are compared separately.
    if (!requests.isEmpty() && requests.last().startsWith("C")) {
        initialise = requests.last();
        requests.removeLast();
    }
    // Counts must match exactly, so a missing or extra block fails here before any field is
    // compared.
    ASSERT_EQ(requests.size(), qsizetype(c.requests.size()));
    for (std::size_t i = 0; i < c.requests.size(); ++i) {
        // Each expected tuple holds verb, file, record, block and data bytes. The streamed index
        // tags each failure with its request's position.
        const auto& [verb, file, record, block, size] = c.requests[i];
        const Request r = parse(requests[qsizetype(i)]);
        EXPECT_EQ(r.verb, QByteArray(verb)) << i;
        EXPECT_EQ(r.file, file) << i;
        EXPECT_EQ(r.record, record) << i;
        EXPECT_EQ(r.block, block) << i;
        EXPECT_EQ(r.dataSize, size) << i;
    }
    EXPECT_EQ(initialise, c.initialise);
}

// The first case shows the repeated "10005" yielding a single request. The 254 case expects
// records 0 to 9 of 512 bytes, except 503 for the last, followed by "CF0". The logo cases expect 3
// blocks then "CL0" for 248, 6 blocks then "CL1" for 247, and two blocks with no initialise for
// 246. FileChanges drops 254 and 255 but still sends 257.
INSTANTIATE_TEST_SUITE_P(Lines, UpdateFileOrder,
    ::testing::Values(
        UpdateCase { "DuplicatesDroppedTextOrder", JobKind::AllChanges,
            { "257", "10005", "10005", "5001,3" },
            { { "PW", 10000, 5, 0, 194 }, { "PW", 256, 1, 0, 28 }, { "PW", 5000, 3, 0, 43 } }, {} },
        UpdateCase { "FileChangesSkipConfigurationAndText", JobKind::FileChanges,
            { "254", "257", "255" }, { { "PW", 256, 1, 0, 28 } }, {} },
        UpdateCase { "ExtraKeyboardHeadIsRecordOne", JobKind::AllChanges, { "14,0", "14,2" },
            { { "PW", 14, 1, 0, 256 }, { "PW", 14, 3, 0, 512 }, { "PW", 14, 3, 1, 26 } }, {} },
        UpdateCase { "DeletedRecordGoesAsDelete", JobKind::AllChanges, { "10003-" },
            { { "PD", 10000, 3, 0, 194 } }, {} },
        UpdateCase { "EndorsementSendsItsLines", JobKind::AllChanges, { "253,2" },
            { { "PW", 253, 2, 0, 125 } }, {} },
        UpdateCase { "ConfigurationAloneInitialisesTheConfiguration", JobKind::AllChanges,
            { "254" },
            { { "PW", 254, 0, 0, 512 }, { "PW", 254, 1, 0, 512 }, { "PW", 254, 2, 0, 512 },
                { "PW", 254, 3, 0, 512 }, { "PW", 254, 4, 0, 512 }, { "PW", 254, 5, 0, 512 },
                { "PW", 254, 6, 0, 512 }, { "PW", 254, 7, 0, 512 }, { "PW", 254, 8, 0, 512 },
                { "PW", 254, 9, 0, 503 } },
            "CF0" },
        UpdateCase { "GraphicLogoAloneInitialisesTheLogo", JobKind::AllChanges, { "248" },
            { { "PW", 248, 1, 0, 512 }, { "PW", 248, 2, 0, 512 }, { "PW", 248, 3, 0, 326 } },
            "CL0" },
        UpdateCase { "GraphicLogo2AloneInitialisesLogo2", JobKind::FileChanges, { "247" },
            { { "PW", 247, 1, 0, 512 }, { "PW", 247, 2, 0, 512 }, { "PW", 247, 3, 0, 512 },
                { "PW", 247, 4, 0, 512 }, { "PW", 247, 5, 0, 512 }, { "PW", 247, 6, 0, 140 } },
            "CL1" },
        UpdateCase { "ScreenLogoNeedsNoInitialise", JobKind::AllChanges, { "246" },
            { { "PW", 246, 1, 0, 512 }, { "PW", 246, 2, 0, 512 } }, {} },
        UpdateCase { "UnknownAndMalformedLinesAreSkipped", JobKind::AllChanges,
            { "99999x", "241", "257" }, { { "PW", 256, 1, 0, 28 } }, {} }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UpdateFileTransfer, ConfigurationAndLogoTogetherInitialiseEverything)
{
    // Each call shown that sets two of the three flags gives Other, and all three false gives
    // None.
    EXPECT_EQ(UpdateFileTransfer::initialiseFor(true, true, false),
        UpdateFileTransfer::Initialise::Other);
    EXPECT_EQ(UpdateFileTransfer::initialiseFor(false, true, true),
        UpdateFileTransfer::Initialise::Other);
    EXPECT_EQ(UpdateFileTransfer::initialiseFor(false, false, false),
        UpdateFileTransfer::Initialise::None);
}

TEST(UpdateFileTransfer, ChangedStoreManagementStopsBeforeAnythingIsSent)
{
    TestHome home;
    TransferRig rig;
    ASSERT_TRUE(rig.ready());
    TestApplication app = fullApplication(home.file("A.VAP"), 'A');
    writeUpdateFile(app.vap, { "257" });
    rig.record();
    auto job = app.job(JobKind::AllChanges, rig);
    // With this flag set the job must fail with error 11 and send nothing. The empty request list
    // depends on record() having cleared the capture first.
    job->storeManagementChanged = true;
    ContentTransfer(*job).sendUpdateFile();
    EXPECT_EQ(job->error(), 11);
    EXPECT_TRUE(rig.requests().isEmpty());
}

TEST(UpdateFileTransfer, KeyLinesEndWithTheirEndMarkers)
{
    TestHome home;
    TransferRig rig;
    ASSERT_TRUE(rig.ready());
    TestApplication app = fullApplication(home.file("A.VAP"), 'A');
    // A single key line "13,60" must produce a key block, the picture record and then two end
    // markers.
    writeUpdateFile(app.vap, { "13,60" });
    rig.record();
    auto job = app.job(JobKind::AllChanges, rig);
    ContentTransfer(*job).sendUpdateFile();
    ASSERT_EQ(job->error(), 0);
    const QList<QByteArray> requests = rig.requests();
    ASSERT_GE(requests.size(), 3);
    // Key 4 of level 2, its picture (slot 60) and then both end markers.
    EXPECT_EQ(parse(requests.first()).file, 12);
    EXPECT_EQ(parse(requests.first()).record, 4);
    EXPECT_EQ(parse(requests.first()).block, 2);
    EXPECT_EQ(parse(requests[1]).file, 13);
    EXPECT_EQ(parse(requests[1]).record, 60);
    // The end markers are a bare 7-byte header: PW, file 0x000c (12) or 0x000d (13), record 0,
    // block 0 and no data.
    EXPECT_EQ(requests[requests.size() - 2], QByteArray("PW\x00\x0c\x00\x00\x00", 7));
    EXPECT_EQ(requests.last(), QByteArray("PW\x00\x0d\x00\x00\x00", 7));
}

TEST(UpdateFileTransfer, EveryKeyEndMarkerGoesOncePerLineThatOwesIt)
{
    // A level line ends with its own end markers; a key line leaves them to the end of the
    // list. Level 2 holds the key with a picture (slot 60).
    struct Case {
        QStringList lines;
        int keyMarkers;
        int pictureMarkers;
    };
    // "12,2" is a level line that sends its own markers. "13,60" is a key line whose markers come
    // at the end of the list. Listing both lines owes two of each marker.
    const Case cases[] = {
        { { "12,2" }, 1, 1 },
        { { "13,60" }, 1, 1 },
        { { "12,2", "13,60" }, 2, 2 },
    };
    const QByteArray keyMarker("PW\x00\x0c\x00\x00\x00", 7);
    const QByteArray pictureMarker("PW\x00\x0d\x00\x00\x00", 7);
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.lines.join(' ')));
        // Each case builds a fresh home, rig and application, so markers from one case cannot be
        // counted in the next.
        TestHome home;
        TransferRig rig;
        ASSERT_TRUE(rig.ready());
        TestApplication app = fullApplication(home.file("A.VAP"), 'A');
        writeUpdateFile(app.vap, c.lines);
        rig.record();
        auto job = app.job(JobKind::AllChanges, rig);
        ContentTransfer(*job).sendUpdateFile();
        ASSERT_EQ(job->error(), 0);
        const QList<QByteArray> requests = rig.requests();
        // QList::count counts exact byte-for-byte matches of the 7-byte marker.
        EXPECT_EQ(requests.count(keyMarker), c.keyMarkers);
        EXPECT_EQ(requests.count(pictureMarker), c.pictureMarkers);
    }
}
