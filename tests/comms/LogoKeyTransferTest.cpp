// Logos and touch keys on the wire: bit orders, the logo editor's file travelling both
// ways, the key modes with their pictures and end markers, and a logo the register
// refuses.
#include "TransferRig.h"

#include "ScriptedRegister.h"
#include "TestHome.h"

#include "base/Prompter.h"
#include "comms/ContentTransfer.h"
#include "comms/JobErrors.h"
#include "comms/LinkSettings.h"
#include "comms/LogoTransfer.h"
#include "options/LogoWork.h"
#include "options/PictureOperations.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>

#include <algorithm>

#include <gtest/gtest.h>

using namespace tillwise::store;
using namespace tillwise::options;
using namespace tillwise::comms;

using namespace TransferFixtures;

namespace {

// Reduces a picture file to two-colour black and white, so sent and received bitmaps are compared
// pixel by pixel in one format.
QImage monoBits(const QString& path)
{
    return QImage(path).convertToFormat(
        QImage::Format_Mono, { qRgb(0, 0, 0), qRgb(255, 255, 255) });
}

// The colour changes along both axes: red follows x, green follows y, and blue is (x + y) mod 256.
QImage gradient(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(
                x, y, qRgb((x * 255) / size.width(), (y * 255) / size.height(), (x + y) % 256));
    return picture;
}

} // namespace

TEST(LogoTransfer, LeftmostPixelIsBitZeroOnGraphicLogosAndBitSevenOnTheScreenLogo)
{
    QImage picture(16, 2, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // There are two black pixels: (0, 0) in the first byte of row 0, and (9, 1) in the second byte
    // of row 1, second pixel of that byte.
    picture.setPixel(0, 0, qRgb(0, 0, 0));
    picture.setPixel(9, 1, qRgb(0, 0, 0));
    struct Case {
        bool screen;
        QByteArray bytes;
    };
    // At 16 pixels a row is two bytes. Graphic logos put the leftmost pixel in bit 0, giving 0x01
    // and 0x02 in byte 3; the screen logo puts it in bit 7, giving 0x80 and 0x40. A black pixel is
    // a set bit.
    for (const Case& c : { Case { false, QByteArray("\x01\x00\x00\x02", 4) },
             Case { true, QByteArray("\x80\x00\x00\x40", 4) } }) {
        const QByteArray bytes = LogoTransfer::pack(picture, { 16, 2 }, c.screen);
        EXPECT_EQ(bytes, c.bytes) << c.screen;
        // Unpacking and packing again must give the same bytes, and pixels 0 and 1 must come back
        // black and white.
        const QImage back = LogoTransfer::unpack(bytes, { 16, 2 }, c.screen);
        EXPECT_EQ(LogoTransfer::pack(back, { 16, 2 }, c.screen), bytes);
        EXPECT_EQ(qGray(back.pixel(0, 0)), 0);
        EXPECT_EQ(qGray(back.pixel(1, 0)), 255);
    }
    // A picture smaller than the logo size leaves the rest light.
    EXPECT_EQ(LogoTransfer::pack(picture, { 24, 3 }, false),
        QByteArray("\x01\x00\x00\x00\x02\x00\x00\x00\x00", 9));
}

TEST(LogoTransfer, LogoEditorPictureTravelsToTheRegisterAndBack)
{
    struct Case {
        ContentTransfer::Logo logo;
        const char* extension;
        int file;
    };
    for (const Case& c : { Case { ContentTransfer::Logo::Graphic, ".V61", 248 },
             Case { ContentTransfer::Logo::Screen, ".V59", 246 } }) {
        TestHome home;
        TransferRig rig;
        ASSERT_TRUE(rig.ready());
        TestApplication app = emptyApplication(home.file("A.VAP"));
        app.config = ApplicationConfig::defaultRecord();
        app.config.setGraphicLogo(1); // 120 x 90
        app.config.setScreenLogo(1); // 128 x 64
        // File 248 carries the graphic logo at 120 x 90, and file 246 the screen logo at 128 x 64.
        const QSize size = c.file == 248 ? QSize(120, 90) : QSize(128, 64);
        LogoWork work(size);
        work.windowShown();
        work.loadPicture(gradient(size));
        work.chooseDithering();
        ASSERT_TRUE(PictureOperations::writeBitmap(
            work.shownMono(), home.file(QStringLiteral("A") + c.extension)));

        auto send = app.job(JobKind::CompleteProgram, rig);
        ContentTransfer(*send).transferLogo(c.logo);
        ASSERT_EQ(send->error(), 0);
        // The register's file must hold the logo's bytes in 512-byte blocks, rounded up. 120 / 8 *
        // 90 = 1350 bytes gives 3; 128 / 8 * 64 = 1024 gives 2.
        EXPECT_EQ(rig.withRegister([&](SimRegister& r) {
            return r.state().files.value(quint16(c.file)).size();
        }),
            (size.width() / 8 * size.height() + 511) / 512);

        TestApplication received = emptyApplication(home.file("B.VAP"));
        // The receiving application gets the same configuration, so it expects the same logo size;
        // it writes the B file compared below.
        received.config = app.config;
        auto receive = received.job(JobKind::Receive, rig);
        ContentTransfer(*receive).transferLogo(c.logo);
        ASSERT_EQ(receive->error(), 0);
        const QImage before = monoBits(home.file(QStringLiteral("A") + c.extension));
        const QImage after = monoBits(home.file(QStringLiteral("B") + c.extension));
        EXPECT_EQ(after.size(), size);
        EXPECT_EQ(after, before) << c.extension;
    }
}

TEST(LogoTransfer, LogoWithoutSizeOrFileIsSkipped)
{
    TestHome home;
    TransferRig rig;
    ASSERT_TRUE(rig.ready());
    TestApplication app = fullApplication(home.file("A.VAP"), 'A');
    // The graphic logo has size 0 and the .V60 file is removed. Neither call may send a request or
    // set an error.
    app.config.setGraphicLogo(0);
    QFile::remove(home.file("A.V60"));
    rig.record();
    auto send = app.job(JobKind::CompleteProgram, rig);
    ContentTransfer content(*send);
    content.transferLogo(ContentTransfer::Logo::Graphic);
    content.transferLogo(ContentTransfer::Logo::Graphic2);
    EXPECT_EQ(send->error(), 0);
    EXPECT_TRUE(rig.requests().isEmpty());
}

TEST(LogoTransfer, ScreenLogoRefusedByTheRegisterDoesNotFailTheJob)
{
    TestHome home;
    ScriptedRegister peer(ScriptedRegister::Kind::Udp, [](const QByteArray& request, int) {
        // Writes to file 0xF6, the screen logo's file 246, are refused with 0x15; every other
        // request gets 0x06.
        if (request.startsWith(QByteArray("PW\x00\xf6", 4)))
            return QList<ScriptedRegister::Answer> { ScriptedRegister::reply("\x15") };
        return QList<ScriptedRegister::Answer> { ScriptedRegister::reply("\x06") };
    });
    LinkConnection connection;
    LinkSettings settings;
    settings.linkFlags = LinkFlag::Lan;
    settings.baudIndex = 7;
    connection.setSettings(settings);
    ASSERT_TRUE(connection.openLink());
    // The target is set on the UDP socket directly instead of through setTarget, so LinkSettings
    // need no address.
    connection.udp()->setTarget(QHostAddress::LocalHost, peer.port());

    TestApplication app = fullApplication(home.file("A.VAP"), 'A');
    tillwise::base::DefaultAnswerPrompter prompter;
    JobContext job(JobKind::CompleteProgram, connection, app.config, app.text, app.vap, prompter);
    ContentTransfer(job).transferApplication();
    // A refused screen logo leaves the job error at 0, and the transfer still ends with "CI0".
    EXPECT_EQ(job.error(), 0);
    const QList<QByteArray> requests = peer.requests();
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_TRUE(requests.last().endsWith("CI0"));
    // The keys went after the refused logo.
    const auto screen = std::find_if(requests.begin(), requests.end(),
        [](const QByteArray& r) { return r.contains(QByteArray("PW\x00\xf6", 4)); });
    ASSERT_NE(screen, requests.end());
    EXPECT_TRUE(std::any_of(screen, requests.end(),
        [](const QByteArray& r) { return r.contains(QByteArray("PW\x00\x0c", 4)); }));
    connection.closeLink();
}

namespace {

// Holds one expected outcome per key mode: n is passed to transferKeys, and result is what
// transferKeys must return.
struct KeyCase {
    const char* name;
    ContentTransfer::KeyMode mode;
    int n;
    int keyWrites; ///< "PW" file 12 with data
    bool keyEndMarker;
    int pictureRecords; ///< distinct picture records sent
    bool pictureEndMarker;
    int result;
};

class KeyModes : public ::testing::TestWithParam<KeyCase> { };

} // namespace

TEST_P(KeyModes, SendKeysPicturesAndEndMarkersAsTheModeSays)
{
    const KeyCase& c = GetParam();
    TestHome home;
    TransferRig rig;
    ASSERT_TRUE(rig.ready());
    TestApplication app = fullApplication(home.file("A.VAP"), 'A');
    rig.record();
    auto send = app.job(JobKind::CompleteProgram, rig);
    EXPECT_EQ(ContentTransfer(*send).transferKeys(c.mode, c.n), c.result);
    ASSERT_EQ(send->error(), 0);
    int keyWrites = 0;
    bool keyEnd = false;
    bool pictureEnd = false;
    QSet<int> pictures;
    int pictureChunks = 0;
    for (const QByteArray& request : rig.requests()) {
        const Request r = parse(request);
        // Writes to file 12 with data are keys, and without data they are its end marker; file 13
        // is read the same way for pictures.
        if (r.file == 12 && r.dataSize)
            ++keyWrites;
        if (r.file == 12 && !r.dataSize)
            keyEnd = true;
        if (r.file == 13 && r.dataSize) {
            pictures.insert(r.record);
            ++pictureChunks;
            EXPECT_GE(r.block, 1);
            // Each picture record goes in 19 blocks numbered from 1: 18 blocks of 256 bytes, and a
            // 19th of 4823 - 18 * 256 = 215 bytes.
            EXPECT_EQ(r.dataSize, r.block == 19 ? 4823 - 18 * 256 : 256);
        }
        if (r.file == 13 && !r.dataSize)
            pictureEnd = true;
    }
    EXPECT_EQ(keyWrites, c.keyWrites);
    EXPECT_EQ(keyEnd, c.keyEndMarker);
    EXPECT_EQ(int(pictures.size()), c.pictureRecords);
    EXPECT_EQ(pictureChunks, c.pictureRecords * 19);
    EXPECT_EQ(pictureEnd, c.pictureEndMarker);
    // Outside All mode, any pictures sent must include record 60, the picture of the OneKey case's
    // key.
    if (c.mode != ContentTransfer::KeyMode::All) {
        EXPECT_TRUE(c.pictureRecords == 0 || pictures.contains(60));
    }
}

// In these cases transferKeys returns 3 when pictures were sent and 1 otherwise. All sends twice
// the key writes of one level, 112 against 56.
INSTANTIATE_TEST_SUITE_P(Modes, KeyModes,
    ::testing::Values(KeyCase { "All", ContentTransfer::KeyMode::All, 0, 112, true, 2, true, 3 },
        KeyCase { "SecondLevel", ContentTransfer::KeyMode::OneLevel, 2, 56, true, 1, true, 3 },
        KeyCase { "KeyWithPicture", ContentTransfer::KeyMode::OneKey, 60, 1, false, 1, false, 3 },
        KeyCase {
            "KeyWithoutPicture", ContentTransfer::KeyMode::OneKey, 61, 1, false, 0, false, 1 },
        KeyCase { "EndMarkersOnly", ContentTransfer::KeyMode::EndMarkers, 3, 0, true, 0, true, 1 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyTransfer, KeyboardWithoutTouchKeysSendsNothing)
{
    TestHome home;
    TransferRig rig;
    ASSERT_TRUE(rig.ready());
    TestApplication app = fullApplication(home.file("A.VAP"), 'A');
    // With keyboard type 1, transferKeys returns 0 and nothing goes out.
    app.config.setKeyboardType(1);
    rig.record();
    auto send = app.job(JobKind::CompleteProgram, rig);
    EXPECT_EQ(ContentTransfer(*send).transferKeys(ContentTransfer::KeyMode::All), 0);
    EXPECT_TRUE(rig.requests().isEmpty());
}

// The register's key file travels through a converted copy; a copy that cannot be made
// fails the send instead of leaving the keys behind unnoticed.
TEST(KeyTransfer, KeyDataThatCannotBeConvertedFailsTheSend)
{
    TestHome home;
    TransferRig rig;
    ASSERT_TRUE(rig.ready());
    TestApplication app = fullApplication(home.file("A.VAP"), 'A');
    // The converted copy is removed and a directory takes the .V57 name, so reading it fails. The
    // send returns 0, reports ReadFailed and sends no request.
    ASSERT_TRUE(QFile::remove(home.file("A.V57V2")));
    ASSERT_TRUE(QDir().mkdir(home.file("A.V57"))); // there, but not readable as a file
    rig.record();
    auto send = app.job(JobKind::CompleteProgram, rig);
    EXPECT_EQ(ContentTransfer(*send).transferKeys(ContentTransfer::KeyMode::All), 0);
    EXPECT_EQ(send->error(), JobErrors::ReadFailed);
    EXPECT_TRUE(rig.requests().isEmpty());
}
