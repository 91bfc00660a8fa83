/*
 * Drives the register's flash updates: writing a program image, or a font, logo or configuration
 * area. Each action identifies the register with XI to get its identity and flash map, checks that
 * the loader runs where needed, lets the user choose a file and validates it. It then writes the
 * file through a FlashMemory built on the shared link and either verifies the result or restores
 * the neighbouring data. identify opens the link on demand, and every action ends through finish,
 * which closes it. The machine-number state lasts across calls until resetMachineNumber clears it.
 */
#include "FwUpdater.h"

#include "AreaImage.h"
#include "FlashProgress.h"
#include "FontSignatures.h"
#include "MachineNumber.h"
#include "ModelList.h"
#include "ProgramImage.h"

#include "base/BoundedFile.h"
#include "base/Errors.h"
#include "base/Prompter.h"
#include "base/ReadLimits.h"
#include "common/ComPortTable.h"
#include "comms/LinkSettings.h"
#include "comms/SerialTransport.h"
#include "comms/UdpTransport.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QThread>

using namespace tillwise;
using namespace tillwise::base;
using namespace tillwise::comms;

namespace fwload {

namespace {
constexpr int Ack = FlashLink::StatusAck;
constexpr int IdentityTimeoutMs = 100;
// MainArea is the area byte for program writes and machine-number reads; WorkingMemory is the area
// that the font check patches.
constexpr int MainArea = 17;
constexpr int WorkingMemory = 32;
constexpr int IdentitySize = 32;
// The machine number and the firmware version are read at these offsets of the main area.
constexpr uint32_t MachineNumberAddress = 1904;
constexpr uint32_t FirmwareVersionAddress = 1920;

const QString StatusMessage = QStringLiteral("Status Message");
const QString FileError = QStringLiteral("File Error");

// Models 0 to 5 and the interface series accept program, font and logo writes.
bool programModel(int model)
{
    return (model >= 0 && model <= 5) || model == ModelList::InterfaceSeries;
}

// Four little-endian bytes; for example, 1904 gives 70 07 00 00, the byte order of the address in
// an XR request.
QByteArray u32le(uint32_t value)
{
    QByteArray out;
    for (int i = 0; i < 4; ++i)
        out += char((value >> (8 * i)) & 0xFF);
    return out;
}
} // namespace

FwUpdater::FwUpdater(FlashProgress& progress, Prompter& prompter, FileChooser* chooser)
    : m_progress(progress)
    , m_chooser(chooser)
    , m_link(progress, prompter)
{
}

void FwUpdater::setLumoWaits(int settleMs, int settleModel6Ms, int pollMs)
{
    m_lumoSettleMs = settleMs;
    m_lumoSettleModel6Ms = settleModel6Ms;
    m_lumoPollMs = pollMs;
}

// Returns the machine number to unknown and not editable and forgets a typed number. writeProgram
// calls it after every write attempt, so the next action reads the number again.
void FwUpdater::resetMachineNumber()
{
    m_numberText = QString::fromLatin1(MachineNumber::unknown());
    m_numberEditable = false;
    m_typedNumber.clear();
}

QString FwUpdater::modelName() const
{
    return ModelList::name(m_model);
}

void FwUpdater::error(const QString& caption, const QString& text)
{
    m_link.prompter().message(caption, text, Prompter::Icon::Error);
}

// Zero or a negative value means no wait. Otherwise the calling thread blocks for the whole time.
void FwUpdater::wait(int ms)
{
    if (ms > 0)
        QThread::msleep(ulong(ms));
}

bool FwUpdater::openLink()
{
    std::unique_ptr<Transport> transport;
    // A factory set on the updater takes precedence over both built-in transports.
    if (m_factory) {
        transport = m_factory(m_connection);
    } else if (m_connection.network) {
        const auto& ip = m_connection.ip;
        // The four address bytes become a dotted IPv4 string.
        const QHostAddress address(
            QStringLiteral("%1.%2.%3.%4").arg(ip[0]).arg(ip[1]).arg(ip[2]).arg(ip[3]));
        auto udp = std::make_unique<UdpTransport>();
        udp->setTarget(address, m_connection.udpPort);
        udp->setReceiveTimeoutMs(LinkTiming::NetworkReceiveMs);
        transport = std::move(udp);
    } else {
        // The same fallback as in the serial transport: an index outside 0..7 means entry 6.
        const int baudIndex = m_connection.baudIndex >= 0 && m_connection.baudIndex < 8
            ? m_connection.baudIndex
            : 6;
        auto serial
            = std::make_unique<SerialTransport>(ComPortTable().devicePath(m_connection.comPort),
                LinkTiming::BaudRates[std::size_t(baudIndex)]);
        // Whatever waits in the input is discarded before each request; what was written
        // last (the start of the program) must still go out when the link closes.
        serial->setOpenDrainMs(0);
        serial->setPurgeOnClose(false);
        transport = std::move(serial);
    }
    if (!m_link.open(std::move(transport))) {
        if (m_connection.network)
            error(QStringLiteral("LAN Error"), QStringLiteral("Cannot open Network !"));
        else
            error(QStringLiteral("COM Error"), QStringLiteral("Cannot open selected Comport !"));
        return false;
    }
    // Raw replies depend on the model, which identify may change, so identify sets this flag
    // again.
    m_link.setRawReplies(ModelList::rawReplies(m_model));
    return true;
}

void FwUpdater::closeLink()
{
    m_link.close();
}

// Every action returns through here, so the link is closed on each path. The finished message
// appears only in interactive runs, never when an unattended file is set.
bool FwUpdater::finish(bool ok)
{
    closeLink();
    if (ok) {
        m_progress.setStatus(QStringLiteral("Finished"));
        if (m_unattendedFile.isEmpty())
            m_link.prompter().message(
                StatusMessage, QStringLiteral("Finished !"), Prompter::Icon::Information);
    }
    return ok;
}

// Sends XI with a short 100 ms timeout and silent link errors, so an absent register produces one
// clear message. The first 32 reply bytes are kept as the identity. The map's model replaces the
// current one unless its row keeps the model unchanged.
bool FwUpdater::identify(bool needLoader)
{
    if (!m_link.isOpen() && !openLink())
        return false;
    m_progress.setStatus(QStringLiteral("Command Sent"));
    m_link.setTimeout(IdentityTimeoutMs);
    m_link.setSilent(true);
    QByteArray reply;
    const Status identified = m_link.transact('X', 'I', {}, reply);
    m_link.setSilent(false);
    if (!identified || m_link.lastStatus() != Ack) {
        // A model index at or beyond the list count has no name of its own, so the generic text is
        // used.
        const bool internal = m_model >= ModelList::Count;
        error(QStringLiteral("Error"),
            internal ? QStringLiteral("No Contact to cash register !")
                     : QStringLiteral("No Contact to ") + modelName() + QStringLiteral(" !"));
        m_progress.setStatus(QStringLiteral("Time Out"));
        return false;
    }
    m_identity = reply.left(IdentitySize);
    m_map = FlashMemoryMap::fromIdentity(m_identity);
    if (!m_map) {
        error(QStringLiteral("Error"), QStringLiteral("Unknown Type of Cash register !"));
        return false;
    }
    if (m_map->model != FlashMemoryMap::UnchangedModel)
        m_model = m_map->model;
    m_link.setRawReplies(ModelList::rawReplies(m_model));
    m_link.setTimeout(FlashLink::DefaultTimeoutMs);
    if (needLoader && !m_map->runsLoader) {
        error(StatusMessage,
            QStringLiteral("Start ") + modelName() + QStringLiteral(" in bootblock !"));
        return false;
    }
    return true;
}

// Only models 0 to 3, the interface series and the loader-only series must run their loader. Other
// models always pass; for the listed ones, a missing map fails the check.
bool FwUpdater::needsLoader()
{
    const int m = m_model;
    if ((m >= 0 && m <= 3) || m == ModelList::InterfaceSeries || m == ModelList::LoaderOnlySeries) {
        if (!m_map || !m_map->runsLoader) {
            error(StatusMessage,
                QStringLiteral("Start ") + modelName() + QStringLiteral(" in bootblock !"));
            return false;
        }
    }
    return true;
}

// Touch models answer ZS. The others read MachineNumber::Length bytes at 1904 with XR, whose
// request is the area byte, a 4-byte address, the length and a zero byte. A valid read wins, then
// a number the user typed. Otherwise the number becomes unknown and editable, which fails only
// when needNumber is set. A link failure returns false before any of this.
bool FwUpdater::readMachineNumber(bool needNumber)
{
    QByteArray read;
    QByteArray reply;
    if (ModelList::isTouch(m_model)) {
        if (m_link.transactAck('Z', 'S', {}, reply))
            read = reply.left(MachineNumber::Length);
    } else {
        QByteArray request(1, char(MainArea));
        request += u32le(MachineNumberAddress);
        request += char(MachineNumber::Length);
        request += '\0';
        if (m_link.transactAck('X', 'R', request, reply))
            read = reply.left(MachineNumber::Length);
    }
    if (m_link.failed())
        return false;
    if (MachineNumber::isValid(read)) {
        m_machineNumber = read;
        m_numberText = QString::fromLatin1(read);
        return true;
    }
    if (!m_typedNumber.trimmed().isEmpty()) {
        m_machineNumber = MachineNumber::fromTyped(m_typedNumber);
        m_numberText = QString::fromLatin1(m_machineNumber);
        return true;
    }
    // Shows the raw read when it has the full length, even though it failed validation, so the
    // user can correct it.
    m_numberText = read.size() == MachineNumber::Length
        ? QString::fromLatin1(read)
        : QString::fromLatin1(MachineNumber::unknown());
    m_numberEditable = true;
    m_machineNumber = MachineNumber::unknown();
    if (needNumber) {
        error(QStringLiteral("No Mumber"), QStringLiteral("Please insert MaschineNumber !"));
        return false;
    }
    return true;
}

QString FwUpdater::chooseFile(FileChooser::Kind kind)
{
    // An unattended file bypasses the chooser, and a chosen path becomes the next start folder.
    QString path = m_unattendedFile;
    if (path.isEmpty() && m_chooser)
        path = m_chooser->choose(kind, m_startFolder);
    if (!path.isEmpty()) {
        m_lastFile = path;
        m_startFolder = QFileInfo(path).absolutePath();
        m_progress.setFileName(path);
    }
    return path;
}

bool FwUpdater::loadFile(const QString& path, QByteArray& content)
{
    // BoundedFile applies the firmware size limit on open. A read failure gets the file-error
    // prompt; any other error gets the generic display.
    Result<std::unique_ptr<QFile>> opened = BoundedFile::open(path, ReadLimits::FirmwareImage);
    if (!opened) {
        if (opened.error().kind == ErrorKind::FileRead)
            m_link.prompter().fileError(QStringLiteral("File Open Error"), path);
        else
            showError(m_link.prompter(), opened.error());
        return false;
    }
    QFile& file = *opened.value();
    // One byte more than the largest image tells a file that is too large.
    content = file.read(ProgramImage::BufferSize + 1);
    if (file.error() != QFileDevice::NoError) {
        m_link.prompter().fileError(QStringLiteral("File Read Error"), path);
        return false;
    }
    return true;
}

bool FwUpdater::writeArea(int area, uint32_t address, const QByteArray& data, FlashMemory& memory)
{
    // Start and end are shown as five upper-case hex digits; for example, 65536 bytes at 0 show
    // 00000 and 10000.
    m_progress.setStart(QStringLiteral("%1").arg(address, 5, 16, QLatin1Char('0')).toUpper());
    m_progress.setEnd(QStringLiteral("%1")
                          .arg(address + uint32_t(data.size()), 5, 16, QLatin1Char('0'))
                          .toUpper());
    return memory.writeRange(area, address, data);
}

// Requires the loader and a machine number, then a program-capable model whose map has a program
// area. The number is read again after the file is chosen. The image must suit the identity's type
// code, is patched with the file's base name and the machine number, and is written whole from
// address 0.
bool FwUpdater::writeProgram()
{
    m_progress.setCommand(QStringLiteral("Write Program Area"));
    if (!identify(true) || !readMachineNumber(true))
        return finish(false);
    if (!programModel(m_model) || !m_map || m_map->programSize == FlashMemoryMap::NoArea)
        return finish(false);
    const QString path = chooseFile(FileChooser::Kind::Binary);
    if (path.isEmpty())
        return finish(false);
    if (!readMachineNumber(true))
        return finish(false);
    QByteArray content;
    if (!loadFile(path, content))
        return finish(false);
    if (content.size() > m_map->programSize) {
        error(FileError, QStringLiteral("Program to BIG !"));
        return finish(false);
    }
    Result<ProgramImage> image = ProgramImage::fromFile(content);
    if (!image || !image->isValidFor(m_map->typeCode, ProgramImage::Form::Crc16)) {
        error(FileError,
            QStringLiteral("This file is not a progamm for ") + modelName() + QStringLiteral(" !"));
        return finish(false);
    }
    image->patch(
        QFileInfo(path).completeBaseName().toLatin1(), m_machineNumber, ProgramImage::Form::Crc16);
    const QByteArray data = image->range(0, image->fileSize());

    // Up to two rounds, each with a fresh FlashMemory, run while the link stays open; a failed
    // write or a failed verification starts the next round. CRC verification is tried first. When
    // the loader lacks XV or the CRC check reports NotSupported, the image is read back and
    // compared instead.
    bool verified = false;
    for (int round = 0; round < 2 && !verified && m_link.isOpen(); ++round) {
        FlashMemory memory(m_link, m_progress);
        // Byte 14 of the identity is the flash type; a shorter identity gives 0.
        memory.setFlashType(
            m_identity.size() > 14 ? static_cast<unsigned char>(m_identity[14]) : 0);
        m_progress.setCommand(QStringLiteral("Write Program Area"));
        if (!writeArea(MainArea, 0, data, memory))
            continue;
        m_progress.setCommand(QStringLiteral("Verify CRC"));
        FlashMemory::Outcome outcome = FlashMemory::Outcome::NotSupported;
        if (!memory.lacksVerify())
            outcome = memory.verifyByCrc(MainArea, 0, image->blockChecks());
        if (outcome == FlashMemory::Outcome::NotSupported) {
            m_progress.setCommand(QStringLiteral("Verify after Write"));
            verified = memory.verifyByReadBack(MainArea, 0, data);
        } else {
            verified = outcome == FlashMemory::Outcome::Ok;
        }
    }
    resetMachineNumber();
    return finish(verified);
}

// Only models 0 and 1 are checked. It reads 48 bytes (model 1) or 64 bytes (model 0) at 1920 and
// compares them with the signature lists. On model 1, a patch match writes four values into
// working memory and a blank match overwrites 20 bytes with spaces; on model 0, a match sets the
// clock. With empty lists nothing matches, and only the read can fail.
bool FwUpdater::checkFontFirmware(FlashMemory& memory)
{
    if (m_model != 0 && m_model != 1)
        return true;
    const uint32_t length = m_model == 1 ? 48 : 64;
    QByteArray running;
    if (!memory.readRange(MainArea, FirmwareVersionAddress, length, running))
        return false;
    if (m_model == 1) {
        QByteArray reply;
        if (FontSignatures::model1Patch().contains(running)) {
            // A 24-byte buffer: byte 0 is 0x1F, bytes 1 to 22 hold the 22-character text, and byte
            // 23 stays zero.
            QByteArray text(24, '\0');
            text.replace(0, 1, QByteArray(1, char(0x1F)));
            text.replace(1, 22, QByteArray("Powerfail during print"));
            const struct {
                uint32_t address;
                QByteArray bytes;
            } patches[] = { { 40028, QByteArray(1, '\0') }, { 42944, QByteArray(1, '\0') },
                { 42172, u32le(67123136) }, { 14272, text } };
            // The first failed write stops the remaining ones and fails the font action.
            for (const auto& p : patches) {
                if (!memory.writeRange(WorkingMemory, p.address, p.bytes))
                    return false;
            }
        }
        if (FontSignatures::model1Blank().contains(running)) {
            if (!memory.writeRange(WorkingMemory, 83897, QByteArray(20, ' ')))
                return false;
        }
        return true;
    }
    if (FontSignatures::model0Clock().contains(running))
        return memory.setClock(QDateTime::currentDateTime());
    return true;
}

// Shared by font, logo and configuration writes. The target is the kind's own address, and the
// other address is its neighbour in the same sector: logo pairs with partner, configuration with
// font, and font with configuration. Both addresses must exist in the map before a file is even
// chosen.
bool FwUpdater::writeAreaImage(const QString& what, FileChooser::Kind kind)
{
    const bool config = kind == FileChooser::Kind::Config;
    m_progress.setCommand(QStringLiteral("Write %1 Area").arg(what));
    if (!identify(false) || !needsLoader())
        return finish(false);
    // Configuration needs a model from 0 to 5; font and logo also accept the interface series.
    const bool supported = config ? (m_model >= 0 && m_model <= 5) : programModel(m_model);
    if (!supported || !m_map) {
        if (config && m_model == ModelList::InterfaceSeries)
            error(StatusMessage,
                QStringLiteral("No Config Area in ") + modelName() + QStringLiteral(" !"));
        else
            error(StatusMessage,
                QStringLiteral("Not supported in ") + modelName() + QStringLiteral(" !"));
        return finish(false);
    }
    const FlashMemoryMap map = *m_map;
    const int64_t target = kind == FileChooser::Kind::Font ? map.font
        : kind == FileChooser::Kind::Logo                  ? map.logo
                                                           : map.config;
    const int64_t other = kind == FileChooser::Kind::Logo ? map.partner
        : config                                          ? map.font
                                                          : map.config;
    if (target == FlashMemoryMap::NoArea || other == FlashMemoryMap::NoArea) {
        error(StatusMessage,
            QStringLiteral("Not supported in ") + modelName() + QStringLiteral(" !"));
        return finish(false);
    }
    const QString path = chooseFile(kind);
    if (path.isEmpty())
        return finish(false);
    QByteArray content;
    if (!loadFile(path, content))
        return finish(false);
    // Only the logo gets a size check here; font and configuration depend on their validators.
    if (kind == FileChooser::Kind::Logo && content.size() > AreaImage::AreaSize) {
        error(FileError, QStringLiteral("Logo to BIG !"));
        return finish(false);
    }
    const bool valid = kind == FileChooser::Kind::Font ? AreaImage::isFont(content)
        : kind == FileChooser::Kind::Logo              ? AreaImage::isLogo(content)
                                                       : AreaImage::isConfig(content);
    if (!valid) {
        const QString text = config
            ? QStringLiteral("This file is not a CONFIG-file !")
            : QStringLiteral("This file is not a %1 for ")
                    .arg(kind == FileChooser::Kind::Font ? QStringLiteral("font")
                                                         : QStringLiteral("logo"))
                + modelName() + QStringLiteral(" !");
        error(FileError, text);
        return finish(false);
    }

    FlashMemory memory(m_link, m_progress);
    memory.setFlashType(m_identity.size() > 14 ? static_cast<unsigned char>(m_identity[14]) : 0);
    if (kind == FileChooser::Kind::Font && !checkFontFirmware(memory))
        return finish(false);
    // The other half of the 64 KB sector is saved first and written back around the image.
    QByteArray saved;
    if (!memory.readRange(map.areaByte, uint32_t(other), AreaImage::AreaSize, saved))
        return finish(false);
    bool ok = false;
    // The font is written first and the saved neighbour after it; logo and configuration restore
    // the neighbour first. In both cases a failed first write skips the second.
    if (kind == FileChooser::Kind::Font)
        ok = writeArea(map.areaByte, uint32_t(target), content, memory)
            && writeArea(map.areaByte, uint32_t(other), saved, memory);
    else
        ok = writeArea(map.areaByte, uint32_t(other), saved, memory)
            && writeArea(map.areaByte, uint32_t(target), content, memory);
    return finish(ok);
}

bool FwUpdater::writeFont()
{
    // Thin entry points: the caption and the file kind select the area.
    return writeAreaImage(QStringLiteral("FONT"), FileChooser::Kind::Font);
}
bool FwUpdater::writeLogo()
{
    return writeAreaImage(QStringLiteral("LOGO"), FileChooser::Kind::Logo);
}
bool FwUpdater::writeConfig()
{
    return writeAreaImage(QStringLiteral("CONFIG"), FileChooser::Kind::Config);
}

} // namespace fwload
