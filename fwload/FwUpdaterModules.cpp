// The module and touch-terminal actions of FwUpdater: interface and printer modules
// reached through the register, touch-terminal update packages, the network address and
// the program start.
#include "FwUpdater.h"

#include "FlashProgress.h"
#include "ModelList.h"
#include "ProgramImage.h"

#include "base/BoundedFile.h"
#include "base/Errors.h"
#include "base/Prompter.h"
#include "base/ReadLimits.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

using namespace tillwise;
using namespace tillwise::base;

namespace fwload {

namespace {
// Status value that FlashMemory::call must return for a reply to count; any other value is treated
// as no answer.
constexpr int Ack = FlashLink::StatusAck;
constexpr int MainArea = 17;
constexpr int InterfaceDevice = 40;
constexpr int PrinterDevice = 2;
constexpr int IdentitySize = 32;
constexpr char PrinterLoaderType = 'D';
constexpr int LumoTimeoutMs = 20000;
constexpr int LumoDone = 655;
constexpr int LumoMain = 261;
constexpr int NetworkModuleByte = 21;
const QString StatusMessage = QStringLiteral("Status Message");
const QString FileError = QStringLiteral("File Error");
const QString DownloadFolder = QStringLiteral("/home/root/download/");

// Packs a key code into two bytes, low byte first, as ZK sends it; TouchKeyMenu 496 (0x01F0)
// becomes 0xF0 then 0x01.
QByteArray key(int code)
{
    return QByteArray(1, char(code & 0xFF)) + char((code >> 8) & 0xFF);
}
} // namespace

bool FwUpdater::writeIfModule()
{
    m_progress.setCommand(QStringLiteral("Write IF-Modul Area"));
    if (!identify(true))
        return finish(false);
    FlashMemory memory(m_link, m_progress);
    // On the interface series the module type comes from the memory map and the plain chunk size
    // is kept; models 2 and 3 replace both with values from the module's own reply.
    int moduleType = m_map ? m_map->typeCode : 0;
    int chunk = FlashMemory::ChunkSize;
    if (m_model == 2 || m_model == 3) {
        memory.setRoute({ FlashMemory::Route::Kind::ViaXD, InterfaceDevice });
        QByteArray reply;
        // The module is asked through the register with XD to device 40. "No IF-Modul found" is
        // skipped when the link itself failed, so only a short or non-Ack reply on a working link
        // shows it.
        if (memory.call('X', 'I', {}, reply) != Ack || reply.size() < 2) {
            if (!m_link.failed())
                error(StatusMessage, QStringLiteral("No IF-Modul found"));
            return finish(false);
        }
        moduleType = static_cast<unsigned char>(reply[1]);
        // The flash type is byte 14 of the reply, or 0 when the reply has 14 bytes or fewer.
        memory.setFlashType(reply.size() > 14 ? static_cast<unsigned char>(reply[14]) : 0);
        chunk = FlashMemory::ForwardedChunkSize;
    } else if (m_model != ModelList::InterfaceSeries) {
        error(StatusMessage,
            QStringLiteral("Not supported in ") + modelName() + QStringLiteral(" !"));
        return finish(false);
    }
    // A missing map, or a map without an interface area, gives size 0, which is refused like an
    // unsupported model.
    const int64_t areaSize
        = m_map && m_map->interfaceSize != FlashMemoryMap::NoArea ? m_map->interfaceSize : 0;
    if (areaSize == 0) {
        error(StatusMessage,
            QStringLiteral("Not supported in ") + modelName() + QStringLiteral(" !"));
        return finish(false);
    }
    const QString path = chooseFile(FileChooser::Kind::Binary);
    if (path.isEmpty())
        return finish(false);
    QByteArray content;
    if (!loadFile(path, content))
        return finish(false);
    // The raw file size is checked before parsing, so an oversized file never reaches
    // ProgramImage.
    if (content.size() > areaSize) {
        error(FileError, QStringLiteral("File to BIG !"));
        return finish(false);
    }
    Result<ProgramImage> image = ProgramImage::fromFile(content);
    if (!image || !image->isValidFor(moduleType, ProgramImage::Form::Crc32)) {
        error(FileError, QStringLiteral("This file is not a correct program !"));
        return finish(false);
    }
    // Before sending, the file name without its last suffix ("if.v2.bin" gives "if.v2") and the
    // machine number are written into the image in its CRC32 form.
    image->patch(
        QFileInfo(path).completeBaseName().toLatin1(), m_machineNumber, ProgramImage::Form::Crc32);
    m_progress.setStart(QStringLiteral("00000"));
    // The end is the file size as five upper-case hex digits; 6699 bytes gives "01A2B".
    m_progress.setEnd(
        QStringLiteral("%1").arg(image->fileSize(), 5, 16, QLatin1Char('0')).toUpper());
    return finish(memory.writeRange(MainArea, 0, image->range(0, image->fileSize()), chunk));
}

bool FwUpdater::identifyPrinterModule(FlashMemory& memory, int& type)
{
    QByteArray reply;
    // SI with the bytes 2 and 6 must be acknowledged before XI is sent through the route the
    // caller set; both calls share reply.
    if (!m_link.transactAck('S', 'I', QByteArray("\x02\x06", 2), reply))
        return false;
    if (memory.call('X', 'I', {}, reply) != Ack || reply.size() < 2)
        return false;
    // The type is byte 1 of the reply, which the size check above guarantees exists.
    type = static_cast<unsigned char>(reply.left(IdentitySize)[1]);
    return true;
}

bool FwUpdater::writePrinterModule()
{
    m_progress.setCommand(QStringLiteral("Write PRN-Modul Area"));
    if (!identify(true))
        return finish(false);
    if (m_model != 2 || !m_map || m_map->printerSize == FlashMemoryMap::NoArea) {
        error(StatusMessage,
            QStringLiteral("Not supported in ") + modelName() + QStringLiteral(" !"));
        return finish(false);
    }
    FlashMemory memory(m_link, m_progress);
    memory.setRoute({ FlashMemory::Route::Kind::ViaXC, PrinterDevice });
    int type = 0;
    if (!identifyPrinterModule(memory, type)) {
        if (!m_link.failed())
            error(StatusMessage, QStringLiteral("No PRN-Modul found"));
        return finish(false);
    }
    // A type other than 'D' gets RB 1 through XC and m_rebootWaitMs of waiting, then a second
    // identification. That second type is not compared with 'D'; it is what the image is checked
    // against.
    if (type != PrinterLoaderType) {
        // The XC payload starts with the device number in its low four bits, here 2.
        m_link.sendOnly('X', 'C', QByteArray(1, char(PrinterDevice & 15)) + "RB" + char(1));
        m_progress.setStatus(QStringLiteral("Wait for Reboot"));
        wait(m_rebootWaitMs);
        if (!identifyPrinterModule(memory, type)) {
            if (!m_link.failed())
                error(StatusMessage, QStringLiteral("No PRN-Modul found"));
            return finish(false);
        }
    }
    const QString path = chooseFile(FileChooser::Kind::Binary);
    if (path.isEmpty())
        return finish(false);
    QByteArray content;
    if (!loadFile(path, content))
        return finish(false);
    if (content.size() > m_map->printerSize) {
        error(FileError, QStringLiteral("File to BIG !"));
        return finish(false);
    }
    Result<ProgramImage> image = ProgramImage::fromFile(content);
    // The image must match the type the module reported, not the map's type code.
    if (!image || !image->isValidFor(type, ProgramImage::Form::Crc32)) {
        error(FileError, QStringLiteral("This file is not a correct program !"));
        return finish(false);
    }
    image->patch(
        QFileInfo(path).completeBaseName().toLatin1(), m_machineNumber, ProgramImage::Form::Crc32);
    if (!memory.writeRange(
            MainArea, 0, image->range(0, image->fileSize()), FlashMemory::PrinterChunkSize))
        return finish(false);
    // After a good write, RB 2 goes to the module through XC; its send result is ignored.
    m_link.sendOnly('X', 'C', QByteArray(1, char(PrinterDevice & 15)) + "RB" + char(2));
    return finish(true);
}

bool FwUpdater::updateLumo()
{
    m_progress.setCommand(QStringLiteral("Update Lumo"));
    if (!identify(false))
        return finish(false);
    if (!ModelList::isTouch(m_model)) {
        error(StatusMessage,
            QStringLiteral("Not supported in ") + modelName() + QStringLiteral(" !"));
        return finish(false);
    }
    const QString path = chooseFile(FileChooser::Kind::Package);
    if (path.isEmpty())
        return finish(false);
    // The package is read whole, capped by ReadLimits::FirmwareImage; a read error shows "File
    // Open Error" with the path, and other errors such as the cap go through showError.
    const Result<QByteArray> read = BoundedFile::readAll(path, ReadLimits::FirmwareImage);
    if (!read) {
        if (read.error().kind == ErrorKind::FileRead)
            m_link.prompter().fileError(QStringLiteral("File Open Error"), path);
        else
            showError(m_link.prompter(), read.error());
        return finish(false);
    }
    const QByteArray& content = *read;
    FlashMemory memory(m_link, m_progress);
    QByteArray reply;
    // Reads the screen code with ZM as a little-endian 16-bit value (bytes 0x00 0x01 give 256,
    // TouchScreenMain), or -1 without an acknowledged two-byte reply.
    const auto screen = [&]() -> int {
        if (!m_link.transactAck('Z', 'M', {}, reply) || reply.size() < 2)
            return -1;
        return static_cast<unsigned char>(reply[0]) | (static_cast<unsigned char>(reply[1]) << 8);
    };
    const auto press = [&](int code) { return m_link.transactAck('Z', 'K', key(code), reply); };

    // Up to three menu-key presses bring the terminal back to its main screen, stopping once the
    // screen reads 256 or the link fails.
    for (int i = 0; i < 3 && screen() != TouchScreenMain && !m_link.failed(); ++i)
        press(TouchKeyMenu);
    // Each press's result is ignored; the single failed() check after the sequence catches a link
    // failure in any of them.
    for (int code : { 261, 643, 527 })
        press(code);
    if (m_link.failed())
        return finish(false);
    // The upload runs with a 20-second timeout; the default is restored once uploadFile returns
    // true.
    m_link.setTimeout(LumoTimeoutMs);
    if (!memory.uploadFile(
            DownloadFolder + QFileInfo(path).fileName(), content, QDateTime::currentDateTime()))
        return finish(false);
    m_link.setTimeout(FlashLink::DefaultTimeoutMs);
    press(517);
    m_progress.setStatus(QStringLiteral("Wait for end of update"));
    // Waits m_lumoSettleModel6Ms on model 6 and m_lumoSettleMs otherwise (3300 and 10000 unless
    // set).
    wait(m_model == 6 ? m_lumoSettleModel6Ms : m_lumoSettleMs);
    QElapsedTimer timer;
    timer.start();
    bool done = false;
    // Polls once a second until the screen shows 655 or 261, the link fails, or m_lumoPollMs pass;
    // a failed read gives -1 and polling goes on.
    while (!done && !m_link.failed() && timer.elapsed() < m_lumoPollMs) {
        const int state = screen();
        done = state == LumoDone || state == LumoMain;
        if (!done)
            wait(1000);
    }
    if (!done) {
        if (!m_link.failed())
            m_progress.setStatus(QStringLiteral("Time Out"));
        return finish(false);
    }
    // The action's result is that of identifying again after the menu key.
    press(TouchKeyMenu);
    return finish(identify(false));
}

bool FwUpdater::setIpAddress(const NetworkAddress& address)
{
    m_progress.setCommand(QStringLiteral("Set IP-Addr. in Korva"));
    // On a network connection the action ends at once with no message.
    if (m_connection.network || !identify(false))
        return finish(false);
    if (m_model == 2 || m_model == 3) {
        // Models 2 and 3 need a nonzero identity byte 21; models 4 to 9 pass without it.
        if (m_identity.size() <= NetworkModuleByte || m_identity[NetworkModuleByte] == '\0') {
            error(StatusMessage, QStringLiteral("No LAN-modul found !"));
            return finish(false);
        }
    } else if (m_model < 4 || m_model > 9) {
        error(StatusMessage, QStringLiteral("Not supported !"));
        return finish(false);
    }
    QByteArray data;
    // Builds 12 bytes, four each for IP, subnet and gateway, each int cut to its low byte.
    for (const auto* part : { &address.ip, &address.subnet, &address.gateway }) {
        for (int b : *part)
            data += char(b);
    }
    QByteArray reply;
    if (!m_link.transactAck('Y', 'N', data, reply))
        return finish(false);
    // Success does not go through finish. Only the IP is copied into the connection; the UDP port
    // keeps its value.
    closeLink();
    m_link.prompter().message(QStringLiteral("Bootblock"),
        QStringLiteral("IP-address is set in Korva"), Prompter::Icon::Information);
    m_connection.network = true;
    m_connection.ip = address.ip;
    return true;
}

bool FwUpdater::startProgram()
{
    if (!openLink())
        return false;
    // RB with the byte 2 is sent without waiting for an answer; no progress command is set and an
    // unopened link returns false silently.
    const bool sent = m_link.sendOnly('R', 'B', QByteArray(1, char(2)));
    closeLink();
    return sent;
}

} // namespace fwload
