// Writing and verifying a 2 MB program image with fwload32's updater over UDP loopback
// into the simulated loader: seconds per write and bytes per second.
#include "FlashProgress.h"
#include "FwUpdater.h"
#include "ProgramImage.h"
#include "regsim/LoaderDevice.h"

#include "base/Prompter.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <atomic>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace tillwise::base;

using fwload::FlashProgress;
using fwload::FwUpdater;
using fwload::ProgramImage;

namespace {
constexpr int LoaderType = 44; // a loader with a 2 MB program area
constexpr qsizetype ImageSize = 0x200000;

QByteArray programImage()
{
    ProgramImage image;
    // Bytes below 2048 are left to ProgramImage. The i*7 term alone repeats every 256 bytes, and
    // adding i/4093 shifts it by one every 4093 bytes. For example, byte 4093 gets (28651 + 1) &
    // 0xFF = 236.
    for (qsizetype i = 2048; i < ImageSize; ++i)
        image.setByte(i, static_cast<unsigned char>((i * 7 + i / 4093) & 0xFF));
    image.setByte(ProgramImage::TypeOffset, LoaderType + 1);
    image.sealBlocks(ProgramImage::Form::Crc16);
    image.sealHeader(ProgramImage::Form::Crc16);
    // The image is returned as bytes 0 to fileSize(), after sealing, so it carries the checksums
    // written by the two seal calls.
    return image.range(0, image.fileSize());
}

// The loader answering datagrams on 127.0.0.1 (a free port) on a thread of its own.
class UdpLoader {
public:
    // Binding with port 0 lets the kernel pick a free loopback port, and getsockname reads that
    // port back. The serving thread starts last, once m_fd and m_port are set.
    UdpLoader()
        : m_device(options())
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    // serve checks m_stop after every poll, which waits at most 50 ms, so join returns soon after.
    // The socket is closed only after join, so the thread never uses a closed descriptor.
    ~UdpLoader()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }
    quint16 port() const { return m_port; }

private:
    static LoaderDevice::Options options()
    {
        LoaderDevice::Options o;
        o.typeCode = LoaderType;
        return o;
    }
    void serve()
    {
        char buffer[4096];
        while (!m_stop) {
            pollfd fd { m_fd, POLLIN, 0 };
            // Timeouts and poll errors both loop back to the m_stop check rather than ending the
            // thread.
            if (::poll(&fd, 1, 50) <= 0)
                continue;
            sockaddr_in from {};
            socklen_t length = sizeof from;
            const ssize_t n = ::recvfrom(
                m_fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
            if (n <= 0)
                continue;
            // Each datagram is handed to the device as one request. Datagrams longer than 4096
            // bytes arrive truncated. An empty reply means nothing is sent back.
            const QByteArray reply = m_device.handle(QByteArray(buffer, n));
            if (!reply.isEmpty())
                ::sendto(m_fd, reply.constData(), size_t(reply.size()), 0,
                    reinterpret_cast<sockaddr*>(&from), length);
        }
    }

    LoaderDevice m_device;
    int m_fd = -1;
    quint16 m_port = 0;
    // It is atomic because the destructor writes it on one thread while serve reads it on another.
    std::atomic<bool> m_stop = false;
    std::thread m_thread;
};

void WriteAndVerify2MBOverUdp(benchmark::State& state)
{
    // The image file is written once, outside the timed loop, so the iterations time only
    // writeProgram.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("PROGRAM.BIN"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(programImage());
    file.close();

    UdpLoader loader;
    DefaultAnswerPrompter quiet(true);
    FwUpdater updater(FlashProgress::none(), quiet, nullptr);
    FwUpdater::Connection connection;
    connection.network = true;
    connection.ip = { 127, 0, 0, 1 };
    connection.udpPort = loader.port();
    updater.setConnection(connection);
    updater.setModel(3);
    updater.setUnattendedFile(path);

    for (auto _ : state) {
        // If a write fails, the run is marked skipped and the loop stops.
        if (!updater.writeProgram()) {
            state.SkipWithError("the write failed");
            break;
        }
    }
    // For example, 3 iterations × 0x200000 gives 6291456 bytes.
    state.SetBytesProcessed(int64_t(state.iterations()) * ImageSize);
}
} // namespace

// UseRealTime measures wall-clock time, which also covers time spent waiting on the loader thread.
BENCHMARK(WriteAndVerify2MBOverUdp)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
