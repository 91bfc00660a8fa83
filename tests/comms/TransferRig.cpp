/*
 * Runs a simulated register on a loopback UDP endpoint, opens a LAN link aimed at it, and builds
 * complete test applications on disk for transfer tests. The constructor starts the simulator,
 * configures and opens the connection, and then points its UDP side at the simulator's port.
 * m_ready is set only when every step succeeds, so tests assert ready() first. record() and
 * requests() reach the simulator's register through withRegister to restart and read the capture.
 * The fixtures write repeatable byte patterns as register files, key data, key pictures and logo
 * bitmaps beside a .VAP path, and parse() splits a captured request into its header fields.
 */
#include "TransferRig.h"

#include "comms/LinkSettings.h"
#include "comms/RegisterFileTransfer.h"
#include "files/FileCatalogue.h"
#include "files/RegisterFile.h"
#include "keyboard/KeyDataFile.h"
#include "keyboard/KeyboardTypes.h"
#include "options/PictureOperations.h"

#include <QFile>
#include <QImage>

using namespace tillwise::store;
using namespace tillwise::files;
using namespace tillwise::keyboard;
using namespace tillwise::options;
using namespace tillwise::comms;

TransferRig::TransferRig(const QString& address)
{
    SimOptions options;
    // The endpoint's real port is not fixed here; it is read back after start through udpPort(0).
    options.udp.append({ QHostAddress(address), 0, 1 });
    m_simulator = std::make_unique<Simulator>(options);
    // On a failed start the constructor returns early with m_ready still false, and the test's
    // ASSERT on ready() then stops the test.
    if (!m_simulator->start().ok())
        return;
    LinkSettings settings;
    settings.linkFlags = LinkFlag::Lan;
    settings.baudIndex = 7;
    m_connection.setSettings(settings);
    // The UDP channel is checked only after openLink, because udp() may be null; without it the
    // target cannot be set and the rig stays not ready.
    if (!m_connection.openLink() || !m_connection.udp())
        return;
    m_connection.udp()->setTarget(QHostAddress(address), m_simulator->udpPort(0));
    m_ready = true;
}

TransferRig::~TransferRig()
{
    // Teardown runs in the reverse order of setup: the link is closed first, then the simulator is
    // stopped.
    m_connection.closeLink();
    m_simulator->stop();
}

void TransferRig::record()
{
    // Turning recording off and then on restarts the capture, so requests() only returns what was
    // sent after this call. The store-management test relies on this when it expects an empty
    // list.
    withRegister([](SimRegister& r) {
        r.setRecording(false);
        r.setRecording(true);
    });
}

QList<QByteArray> TransferRig::requests()
{
    return withRegister([](SimRegister& r) { return r.requests(); });
}

namespace TransferFixtures {

// Produces size bytes from a linear congruential recurrence. The same size and seed always give
// the same bytes, so written files and received data can be compared byte for byte. A size of 0
// gives an empty array.
QByteArray pattern(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, '\0');
    // The seed is scrambled and offset by one, so seed 0 starts from state 1 rather than 0.
    quint32 x = seed * 2654435761u + 1;
    for (qsizetype i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        // Each byte keeps bits 16 to 23 of the current state.
        bytes[i] = char(x >> 16);
    }
    return bytes;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // An unreadable file yields an empty array, so callers cannot tell a missing file from an
    // empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Returns true only when the file opens and every byte is written; any earlier content is
    // truncated away.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size();
}

// The request layout is a 2-byte verb, a big-endian 16-bit file, a big-endian 16-bit record, a
// 1-byte block index, then the data. For example, "PW\x00\x0c\x00\x00\x00" gives PW, file 12,
// record 0, block 0 and 0 data bytes.
Request parse(const QByteArray& request)
{
    Request r;
    r.verb = request.left(2);
    // Anything shorter than 7 bytes, such as "CF0", sets only the verb; the other fields keep the
    // values Request starts with.
    if (request.size() >= 7) {
        r.file = (quint8(request.at(2)) << 8) | quint8(request.at(3));
        r.record = (quint8(request.at(4)) << 8) | quint8(request.at(5));
        r.block = quint8(request.at(6));
        r.dataSize = request.size() - 7;
    }
    return r;
}

} // namespace TransferFixtures

namespace TransferFixtures {

namespace {

QString sibling(const QString& vap, const QString& extension)
{
    // Drops the last four characters and appends the extension: "A.VAP" with ".V57V2" gives
    // "A.V57V2".
    return vap.left(vap.size() - 4) + extension;
}

QImage logoPicture(QSize size, int seed)
{
    // This is a 1-bit image in which index 0 is black and index 1 is white. It is filled white,
    // and then pixels where (x*7+y*3+seed)%5 is 0, plus the whole first column, are set black.
    // Each seed therefore gives a different picture, and the same seed always gives the same one.
    QImage picture(size, QImage::Format_Mono);
    picture.setColorTable({ qRgb(0, 0, 0), qRgb(255, 255, 255) });
    picture.fill(1);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            if ((x * 7 + y * 3 + seed) % 5 == 0 || x == 0)
                picture.setPixel(x, y, 0);
    return picture;
}

} // namespace

TestApplication fullApplication(const QString& vapPath, char family)
{
    TestApplication app;
    app.vap = vapPath;
    ApplicationConfig& c = app.config;
    c = ApplicationConfig::defaultRecord();
    c.setModelFamily(family);
    // Every type that has a register file gets 3 records, except type 4, which gets 12.
    for (int type = 1; type <= ApplicationConfig::FileCount; ++type) {
        if (FileCatalogue::registerFile(type) != 0)
            c.setRecords(type, type == 4 ? 12 : 3);
    }
    // These two counts are set after the loop so that 2 overrides the loop's 3.
    c.setRecords(23, 2);
    c.setRecords(35, 2);
    c.setU8(2896, 0); // no PLU codes: the PLU file goes by record number
    c.setU8(3528, 3); // endorsement lines
    c.setU8(3534, 1); // large keyboards: upper key codes per level
    for (int flagsOffset : { 3484, 3495, 3506 })
        c.setU16(flagsOffset, 0x01); // Table, Room and Account Totals carry data
    c.setKeyboardType(TouchType);
    c.setGraphicLogo(1);
    c.setGraphicLogo2(2);
    c.setScreenLogo(1);
    app.text = pattern(10388, 255);

    // The context is built only after every configuration change above, because wireRecordCount
    // and place depend on it.
    const RecordContext context = RecordContext::fromConfig(c);
    for (int type = 1; type <= 64; ++type) {
        const int count = RegisterFileTransfer::wireRecordCount(type, context);
        if (count == 0)
            continue;
        QByteArray bytes;
        for (int i = 1; i <= count; ++i) {
            const auto place = RegisterFileTransfer::place(type, i, context);
            // The seed type*1000+i gives each record its own bytes; for example, type 5 record 2
            // uses seed 5002.
            QByteArray record = pattern(place->wireSize, quint32(type * 1000 + i));
            // Each record is padded with zeros from its wire size up to its PC size.
            record.append(QByteArray(place->pcSize - record.size(), '\0'));
            bytes.append(record);
        }
        writeFile(RegisterFile::pathFor(vapPath, type), bytes);
    }

    // Keys: user texts on both levels, pictures on key index 3 of each level.
    QByteArray keys = KeyDataFile::header();
    // Both key levels are zero-filled after the header, so keys left unplaced stay zero. Each
    // placed key then overwrites exactly KeyRecord::Size bytes at its offset.
    keys.append(QByteArray(2 * KeyDataFile::LevelSize, '\0'));
    for (int level = 0; level < 2; ++level) {
        for (int index = 0; index < 56; ++index) {
            const auto position = KeyboardTypes::positionOfKey(TouchType, index);
            // Indexes that have no position on the touch keyboard are skipped.
            if (!position)
                continue;
            KeyRecord key = KeyRecord::cleared();
            // Index 3 is the only picture key, and it carries size flag 0x80. The update test
            // finds it as record 4.
            key.setDisplayKind(index == 3 ? KeyRecord::Picture : KeyRecord::UserText);
            key.setLine(0, "L" + QByteArray::number(level + 1));
            key.setLine(1, "K" + QByteArray::number(index + 1));
            key.setCharacterSet(1);
            key.setFontStyle(KeyRecord::Bold);
            key.setFontName("Courier New");
            key.setSizeFlags(index == 3 ? 0x80 : 0);
            keys.replace(KeyDataFile::offsetOf(level, position->rowFromBottom, position->column),
                KeyRecord::Size, key.bytes());
        }
    }
    writeFile(sibling(vapPath, QStringLiteral(".V57V2")), keys);
    // This writes a pattern of 2 × 56 × 4823 = 540176 bytes.
    writeFile(sibling(vapPath, QStringLiteral(".V65")), pattern(2 * 56 * 4823, 65));

    PictureOperations::writeBitmap(
        logoPicture({ 120, 90 }, 1), sibling(vapPath, QStringLiteral(".V61")));
    PictureOperations::writeBitmap(
        logoPicture({ 240, 90 }, 2), sibling(vapPath, QStringLiteral(".V60")));
    PictureOperations::writeBitmap(
        logoPicture({ 128, 64 }, 3), sibling(vapPath, QStringLiteral(".V59")));
    return app;
}

TestApplication emptyApplication(const QString& vapPath)
{
    TestApplication app;
    app.vap = vapPath;
    return app;
}

QMap<QString, QByteArray> registerFiles(const QString& vapPath)
{
    // Maps each register-file extension to its current bytes. It skips types without a register
    // file and files that do not exist.
    QMap<QString, QByteArray> files;
    for (int type = 1; type <= 64; ++type) {
        const QString path = RegisterFile::pathFor(vapPath, type);
        if (FileCatalogue::registerFile(type) != 0 && QFile::exists(path))
            files.insert(FileCatalogue::extension(type), readFile(path));
    }
    return files;
}

} // namespace TransferFixtures
