// Writes seeds for the loader target from real conversations: each firmware updater action
// runs against a simulated loader in this process, and the action byte, the file and the
// loader's replies are packed as the target reads them. Usage: record_loader_replies OUT_DIR
#include "../FuzzTransport.h"

#include "FirmwareCrc32.h"
#include "FlashProgress.h"
#include "FwUpdater.h"
#include "ProgramImage.h"
#include "regsim/LoaderDevice.h"

#include "base/Prompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <utility>

using fwload::FlashProgress;
using fwload::FwUpdater;
using fwload::ProgramImage;

namespace {

// Answers each request with the simulated loader and keeps every reply it gave.
class RecordingTransport final : public tillwise::comms::Transport {
public:
    // Both references must outlive the transport. record() keeps the device and the reply buffer
    // on its own stack for the whole time the updater runs.
    RecordingTransport(LoaderDevice& device, QByteArray& replies)
        : m_device(device)
        , m_replies(replies)
    {
    }
    tillwise::Status open() override { return tillwise::Status::success(); }
    void close() override { }
    bool isOpen() const override { return true; }
    // Each receive returns exactly one reply from the device, as on a datagram line, so no reply
    // is split or joined.
    bool isDatagram() const override { return true; }
    bool send(const QByteArray& bytes) override
    {
        // The device answers as soon as the request is sent. Its reply waits in m_reply until the
        // updater asks for it.
        m_reply = m_device.handle(bytes);
        return true;
    }
    QByteArray receive(int) override
    {
        // Taking the reply clears it, so a second receive without a new send gives an empty reply.
        // That empty reply is packed too, so the recording holds one packed entry for each receive
        // call, in call order.
        const QByteArray reply = std::exchange(m_reply, {});
        m_replies += FuzzReplies::pack(reply);
        return reply;
    }
    // A purged reply was never received, so it is dropped without reaching the recorded replies.
    void purge() override { m_reply.clear(); }

private:
    LoaderDevice& m_device;
    QByteArray& m_replies;
    QByteArray m_reply;
};

// A sealed one-block program image for loader type 25.
QByteArray programImage()
{
    ProgramImage image;
    for (qsizetype i = 2048; i < 0x8000; ++i)
        image.setByte(i, static_cast<unsigned char>((i * 13 + i / 511) & 0xFF));
    image.setByte(0x10000 - 1, 0xFF);
    // Type byte 26, the loader code plus one, is the form FirmwareImageTest accepts for register
    // type 25.
    image.setByte(ProgramImage::TypeOffset, 26);
    image.sealBlocks(ProgramImage::Form::Crc16);
    image.sealHeader(ProgramImage::Form::Crc16);
    return image.range(0, image.fileSize());
}

// A 32 KB area with "VV" at 16 and a CRC-32 tail.
QByteArray configImage()
{
    QByteArray image(0x8000, '\0');
    image[16] = 'V';
    image[17] = 'V';
    // The CRC-32 covers everything but the last four bytes and is stored least significant byte
    // first in that tail.
    const quint32 crc = fwload::FirmwareCrc32::compute(image.constData(), image.size() - 4);
    for (int i = 0; i < 4; ++i)
        image[image.size() - 4 + i] = char((crc >> (8 * i)) & 0xFF);
    return image;
}

// Runs one updater action against a fresh simulated loader and writes its seed. It returns false
// only when a file cannot be written, so a failed action still gives a seed and is printed as
// "failed".
bool record(const QString& out, const QString& name, int action, int model, const QByteArray& file,
    const std::function<bool(FwUpdater&)>& run, LoaderDevice::Options options = {})
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("KV30PROG.BIN"));
    QFile written(path);
    if (!written.open(QIODevice::WriteOnly) || written.write(file) != file.size())
        return false;
    written.close();

    LoaderDevice device(options);
    QByteArray replies;
    tillwise::base::DefaultAnswerPrompter silent;
    FwUpdater updater(FlashProgress::none(), silent, nullptr);
    FwUpdater::Connection connection;
    // Only action 7 is recorded over a connection that is not the network.
    connection.network = action != 7;
    updater.setConnection(connection);
    updater.setModel(model);
    updater.setUnattendedFile(path);
    // Zero waits keep the recording from pausing between steps.
    updater.setLumoWaits(0, 0, 0);
    updater.setRebootWait(0);
    // The factory captures device and replies by reference, so every transport the updater creates
    // during this call adds to the same reply buffer.
    updater.setTransportFactory([&](const FwUpdater::Connection&) {
        return std::make_unique<RecordingTransport>(device, replies);
    });
    const bool done = run(updater);
    // The seed is laid out as action, model, the file size in three bytes with the least
    // significant first, the file, then the packed replies. For example, the 0x8000-byte config
    // file starts 03 00 00 80 00.
    QByteArray seed(1, char(action));
    seed += char(model);
    seed += char(file.size() & 0xFF);
    seed += char((file.size() >> 8) & 0xFF);
    seed += char(file.size() >> 16);
    seed += file + replies;
    QFile target(QDir(out).filePath(name));
    if (!target.open(QIODevice::WriteOnly) || target.write(seed) != seed.size())
        return false;
    std::printf("%s: %s, %lld bytes\n", qPrintable(name), done ? "done" : "failed",
        static_cast<long long>(seed.size()));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "Usage: record_loader_replies OUT_DIR\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    // The && chain stops at the first seed that cannot be written, and main then returns 1. A
    // wrong argument count returns 2.
    const bool ok = record(out, QStringLiteral("program"), 0, 0, programImage(),
                        [](FwUpdater& u) { return u.writeProgram(); })
        && record(out, QStringLiteral("config"), 3, 0, configImage(),
            [](FwUpdater& u) { return u.writeConfig(); })
        && record(
            out, QStringLiteral("ip-address"), 7, 2, {},
            [](FwUpdater& u) {
                return u.setIpAddress(
                    { { 192, 168, 0, 20 }, { 255, 255, 255, 0 }, { 192, 168, 0, 1 } });
            },
            LoaderDevice::Options { .typeCode = 38, .networkModule = true })
        && record(out, QStringLiteral("start-program"), 8, 0, {},
            [](FwUpdater& u) { return u.startProgram(); });
    return ok ? 0 : 1;
}
