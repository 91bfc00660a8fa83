// The firmware updater's actions against a loader whose UDP replies are the input: the
// first byte picks the action, the second the register model, then comes the file the
// action writes (a three-byte little-endian length and the file); the rest are the replies
// (see FuzzTransport), shared by every link the action opens. Identification, the machine
// number, the memory map, the flash replies and the touch terminal's polling are all read
// from them. An action may fail; nothing may crash or hang.
#include "FuzzContext.h"
#include "FuzzFiles.h"
#include "FuzzTransport.h"

#include "base/AppContext.h"

#include "FlashProgress.h"
#include "FwUpdater.h"

#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

using fwload::FwUpdater;

namespace {

bool act(FwUpdater& updater, int action)
{
    switch (action) {
    case 0:
        return updater.writeProgram();
    case 1:
        return updater.writeFont();
    case 2:
        return updater.writeLogo();
    case 3:
        return updater.writeConfig();
    case 4:
        return updater.writeIfModule();
    case 5:
        return updater.writePrinterModule();
    case 6:
        return updater.updateLumo();
    case 7:
        return updater.setIpAddress(
            { { 192, 168, 0, 20 }, { 255, 255, 255, 0 }, { 192, 168, 0, 1 } });
    default:
        return updater.startProgram();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir folder;
    if (size < 5)
        return 0;
    const int action = data[0] % 9;
    const int fileLength = data[2] | data[3] << 8 | data[4] << 16;
    const QByteArray rest(reinterpret_cast<const char*>(data) + 5, qsizetype(size - 5));
    const QString path
        = writeFuzzFile(folder.filePath(QStringLiteral("KV30PROG.BIN")), rest.left(fileLength));

    auto replies = std::make_shared<FuzzReplies>(rest.mid(fileLength));
    FwUpdater updater(fwload::FlashProgress::none(), fuzzContext().prompter(), nullptr);
    FwUpdater::Connection connection;
    // The address is given over the serial line only.
    connection.network = action != 7;
    connection.ip = { 192, 168, 0, 10 };
    updater.setConnection(connection);
    updater.setModel(data[1] % 16);
    updater.setLumoWaits(0, 0, 0);
    updater.setRebootWait(0);
    updater.setUnattendedFile(path);
    updater.setTransportFactory([replies](const FwUpdater::Connection&) {
        return std::make_unique<FuzzTransport>(replies);
    });
    act(updater, action);
    return 0;
}
