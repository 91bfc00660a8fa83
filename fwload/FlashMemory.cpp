/*
 * Reads, writes and verifies ranges of register flash, checks that sectors are blank, sets the
 * clock and uploads files. Every command goes through call, which sends it directly over the
 * FlashLink or wraps it in an X C or X D forward to the device in m_route. Before writing at a 64
 * KB boundary, writeRange asks checkBlank to test the sector. The first EOT answer to a CRC
 * request sets m_lacksVerify, and later writes skip that check. Failures are shown through the
 * progress status and the link's prompter, and each operation stops at its first failed step.
 */
#include "FlashMemory.h"

#include "FlashCrc.h"
#include "FlashLink.h"
#include "FlashProgress.h"

#include "base/Prompter.h"

using namespace tillwise::base;

namespace fwload {

namespace {
constexpr int Ack = FlashLink::StatusAck;
constexpr int Eot = FlashLink::StatusEot;
constexpr uint32_t SectorSize = 0x10000;
constexpr int BlankBytes = 32;
constexpr int SmallFlash = 0x91;

// putU16 and putU32 write little-endian, low byte first. For example, putU32 of 0x12345 appends 45
// 23 01 00.
void putU16(QByteArray& out, uint32_t value)
{
    out += char(value & 0xFF);
    out += char((value >> 8) & 0xFF);
}

void putU32(QByteArray& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out += char((value >> (8 * i)) & 0xFF);
}

// Pads with zeros to at least five uppercase hex digits, so 0x1A0 gives "001A0". Larger values
// give more digits.
QString hex5(uint32_t value)
{
    return QStringLiteral("%1").arg(value, 5, 16, QLatin1Char('0')).toUpper();
}
} // namespace

FlashMemory::FlashMemory(FlashLink& link, FlashProgress& progress)
    : m_link(link)
    , m_progress(progress)
{
}

// Five bytes: the area number, then the start address as a little-endian 32-bit value.
QByteArray FlashMemory::address(int area, uint32_t start)
{
    QByteArray out(1, char(area));
    putU32(out, start);
    return out;
}

void FlashMemory::report(const QString& status, const QString& caption, const QString& message)
{
    m_progress.setStatus(status);
    m_link.prompter().message(caption, message, Prompter::Icon::Error);
}

// Returns -1 when the link fails, otherwise a status. Direct calls return the link's last status.
// Forwarded calls return a non-ACK outer status as is; otherwise the first byte of the outer data
// is the inner status and the rest becomes the reply.
int FlashMemory::call(char command, char sub, const QByteArray& data, QByteArray& reply)
{
    if (m_route.kind == Route::Kind::Direct) {
        if (!m_link.transact(command, sub, data, reply))
            return -1;
        return m_link.lastStatus();
    }
    const bool xd = m_route.kind == Route::Kind::ViaXD;
    // X C sends only the low 4 bits of the device, so 0x23 goes out as 3, while X D sends the
    // whole byte.
    QByteArray forwarded(1, char(xd ? m_route.device : (m_route.device & 15)));
    forwarded += command;
    forwarded += sub;
    forwarded += data;
    QByteArray outer;
    if (!m_link.transact('X', xd ? 'D' : 'C', forwarded, outer))
        return -1;
    if (m_link.lastStatus() != Ack)
        return m_link.lastStatus();
    // An ACK with no data gives 0, which is not Ack, so the callers here treat it as a failure.
    if (outer.isEmpty())
        return 0;
    reply = outer.mid(1);
    return static_cast<unsigned char>(outer[0]);
}

bool FlashMemory::readRange(int area, uint32_t start, uint32_t length, QByteArray& out, int chunk)
{
    out.clear();
    // Rounds up. For example, length 2500 with chunk 1024 gives 3 blocks of 1024, 1024 and 452
    // bytes.
    const int blocks = int((length + chunk - 1) / chunk);
    for (uint32_t done = 0; done < length;) {
        const uint32_t n = std::min<uint32_t>(chunk, length - done);
        QByteArray request = address(area, start + done);
        putU16(request, n);
        QByteArray reply;
        m_progress.setStatus(QStringLiteral("Receiving %1").arg(hex5(start + done)));
        // A reply shorter than requested also counts as a time-out, and any bytes beyond n are
        // dropped.
        if (call('X', 'R', request, reply) != Ack || reply.size() < qsizetype(n)) {
            report(QStringLiteral("Time Out"), QStringLiteral("Comm Error"),
                QStringLiteral("Time Out"));
            return false;
        }
        out += reply.left(n);
        done += n;
        // Uses integer division, so after the final 452 bytes of the example above progress shows
        // 2500 / 1024 = 2 of 3.
        m_progress.setProgress(int(done / chunk), blocks);
    }
    return true;
}

bool FlashMemory::writeChunk(int area, uint32_t at, const QByteArray& chunk)
{
    QByteArray request = address(area, at);
    putU16(request, uint32_t(chunk.size()));
    request += chunk;
    QByteArray reply;
    // Non-ACK statuses are retried up to three times in all. A link failure stops at once, since
    // transact has already spent its three tries and closed the link.
    for (int t = 0; t < 3; ++t) {
        const int status = call('X', 'W', request, reply);
        if (status == Ack)
            return true;
        if (status < 0)
            return false;
    }
    return false;
}

bool FlashMemory::writeRange(int area, uint32_t start, const QByteArray& data, int chunk)
{
    const int blocks = int((data.size() + chunk - 1) / chunk);
    for (qsizetype done = 0; done < data.size(); done += chunk) {
        const uint32_t at = start + uint32_t(done);
        // The blank check runs only where the low 16 bits are zero, only for areas below 128 and
        // only while verification is supported. For example, 0x20000 is checked and 0x20400 is
        // not. A NotSupported result lets the write go on.
        if ((at & 0xFFFF) == 0 && area < 128 && !m_lacksVerify) {
            if (checkBlank(area, at) == Outcome::Failed)
                return false;
        }
        if (!writeChunk(area, at, data.mid(done, chunk))) {
            // A failed link has already shown its own message unless it is silent, so only a write
            // refused by the register is reported here.
            if (m_link.failed())
                return false;
            report(QStringLiteral("Write Error"), QStringLiteral("Status Message"),
                QStringLiteral("Write Error !"));
            return false;
        }
        m_progress.setProgress(int(done / chunk) + 1, blocks);
        m_progress.setStatus(QStringLiteral("Sending %1").arg(hex5(at)));
    }
    return true;
}

std::optional<uint16_t> FlashMemory::rangeCrc(
    int area, uint32_t start, uint32_t length, int& status)
{
    QByteArray request = address(area, start);
    putU32(request, length);
    QByteArray reply;
    status = call('X', 'V', request, reply);
    if (status != Ack || reply.size() < 2)
        return std::nullopt;
    return uint16_t(
        static_cast<unsigned char>(reply[0]) | (static_cast<unsigned char>(reply[1]) << 8));
}

// Writes 32 bytes of 0xFF at the address, trying once more on a non-ACK status. It then asks X V
// for the CRC of the whole range and compares it with the CRC of an erased range. The range is 64
// KB, or 0x2000 or 0x4000 bytes in the interface area depending on m_flashType.
FlashMemory::Outcome FlashMemory::checkBlank(int area, uint32_t address)
{
    QByteArray request = FlashMemory::address(area, address);
    putU16(request, BlankBytes);
    request += QByteArray(BlankBytes, char(0xFF));
    QByteArray reply;
    int status = call('X', 'W', request, reply);
    if (status >= 0 && status != Ack)
        status = call('X', 'W', request, reply);
    if (status < 0)
        return Outcome::Failed;

    uint32_t length = SectorSize;
    if (area == InterfaceArea)
        length = m_flashType == SmallFlash ? 0x2000 : 0x4000;
    const std::optional<uint16_t> crc = rangeCrc(area, address, length, status);
    if (status == Eot) {
        m_lacksVerify = true;
        m_progress.setStatus(QStringLiteral("Command not supported"));
        return Outcome::NotSupported;
    }
    if (status < 0)
        return Outcome::Failed;
    // Another non-ACK status or a short reply also gives NotSupported, so the write continues
    // without this check.
    if (!crc)
        return Outcome::NotSupported;
    // The link is closed before the report, so every later call in this operation returns -1.
    if (*crc != FlashCrc::blankCrc16(length)) {
        m_link.close();
        report(QStringLiteral("Clear Error"), QStringLiteral("Status Message"),
            QStringLiteral("Clear Error !"));
        return Outcome::Failed;
    }
    return Outcome::Ok;
}

FlashMemory::Outcome FlashMemory::verifyByCrc(
    int area, uint32_t start, const QList<ProgramImage::BlockCheck>& blocks)
{
    int index = 0;
    for (const ProgramImage::BlockCheck& block : blocks) {
        m_progress.setStatus(QStringLiteral("Receiving %1").arg(hex5(start + block.offset)));
        int status = 0;
        const std::optional<uint16_t> crc
            = rangeCrc(area, start + block.offset, block.length, status);
        if (status == Eot) {
            m_lacksVerify = true;
            m_progress.setStatus(QStringLiteral("Command not supported"));
            return Outcome::NotSupported;
        }
        if (!crc) {
            // A failed link has already reported, so a time-out message appears only when the link
            // is still open.
            if (!m_link.failed())
                report(QStringLiteral("Time Out"), QStringLiteral("Comm Error"),
                    QStringLiteral("Time Out"));
            return Outcome::Failed;
        }
        if (*crc != block.crc) {
            report(QStringLiteral("Verify Error"), QStringLiteral("Verify Error"),
                QStringLiteral("Error Verify CRC"));
            return Outcome::Failed;
        }
        m_progress.setProgress(++index, int(blocks.size()));
    }
    return Outcome::Ok;
}

bool FlashMemory::verifyByReadBack(int area, uint32_t start, const QByteArray& image)
{
    const int blocks = int((image.size() + ChunkSize - 1) / ChunkSize);
    for (qsizetype done = 0; done < image.size(); done += ChunkSize) {
        const auto n = uint32_t(std::min<qsizetype>(ChunkSize, image.size() - done));
        QByteArray request = address(area, start + uint32_t(done));
        putU16(request, n);
        QByteArray reply;
        m_progress.setStatus(QStringLiteral("Receiving %1").arg(hex5(start + uint32_t(done))));
        if (call('X', 'R', request, reply) != Ack || reply.size() < qsizetype(n)) {
            report(QStringLiteral("Time Out"), QStringLiteral("Comm Error"),
                QStringLiteral("Time Out"));
            return false;
        }
        // Each chunk read back must match the image bytes at the same offset exactly.
        if (reply.left(n) != image.mid(done, n)) {
            report(QStringLiteral("Verify Error"), QStringLiteral("Verify Error"),
                QStringLiteral("Error Verify Data"));
            return false;
        }
        m_progress.setProgress(int(done / ChunkSize) + 1, blocks);
    }
    return true;
}

bool FlashMemory::setClock(const QDateTime& now)
{
    const QDate d = now.date();
    const QTime t = now.time();
    QByteArray data;
    // Sends second, minute, hour, day, month, year minus 2000, a fixed 20, and the weekday, where
    // Qt's 1 (Monday) to 7 (Sunday) becomes 0 to 6.
    for (int v : { t.second(), t.minute(), t.hour(), d.day(), d.month(), d.year() - 2000, 20,
             d.dayOfWeek() - 1 })
        data += char(v);
    QByteArray reply;
    if (call('Y', 'T', data, reply) != Ack)
        return false;
    // The time is sent with Y T, and Y C must then also be acknowledged.
    return call('Y', 'C', {}, reply) == Ack;
}

bool FlashMemory::openFile(const QByteArray& path, char mode, int& handle)
{
    QByteArray data;
    data += mode;
    data += '\0';
    // The path is cut to 99 bytes and zero-terminated, after the mode byte and a zero byte.
    data += path.left(99);
    data += '\0';
    QByteArray reply;
    if (call('E', 'O', data, reply) != Ack || reply.isEmpty())
        return false;
    handle = static_cast<unsigned char>(reply[0]);
    return true;
}

bool FlashMemory::closeFile(int handle, const QDateTime& now)
{
    const QDate d = now.date();
    const QTime t = now.time();
    QByteArray clock;
    // Here the year is counted from 1980, unlike setClock. The D T status is ignored, and only E C
    // decides the result.
    for (int v : { t.second(), t.minute(), t.hour(), d.day(), d.month(), d.year() - 1980 })
        clock += char(v);
    QByteArray reply;
    call('D', 'T', clock, reply);
    return call('E', 'C', QByteArray(1, char(handle)), reply) == Ack;
}

bool FlashMemory::uploadFile(const QString& path, const QByteArray& content, const QDateTime& now)
{
    const QByteArray target = path.toUtf8();
    QByteArray reply;
    // Shows the file error only if the link has not already failed with its own message.
    const auto failBeforeStart = [&] {
        if (!m_link.failed())
            m_link.prompter().fileError(QStringLiteral("File Write Error"), path);
        return false;
    };
    if (call('D', 'I', QByteArray("\x10\xFF\x00", 3), reply) != Ack)
        return failBeforeStart();
    if (call('D', 'M', {}, reply) != Ack || reply.size() != 10)
        return failBeforeStart();
    int handle = 0;
    // When the file opens for reading, it is closed and its zero-terminated name is sent with E D.
    // Neither status is checked, only whether the link failed.
    if (openFile(target, 'r', handle)) {
        closeFile(handle, now);
        QByteArray name = target;
        name += '\0';
        call('E', 'D', name, reply);
    }
    if (m_link.failed())
        return false;

    // Rounds up, so content two and a half pieces long gives 3 pieces, the last one short.
    const int pieces = int((content.size() + UploadPiece - 1) / UploadPiece);
    for (int p = 0; p < pieces; ++p) {
        const QByteArray piece = content.mid(p * UploadPiece, UploadPiece);
        // The 23 bytes are the 22 characters plus the terminating zero. The status is ignored.
        call('Z', 'D', QByteArray("Receive packet from PC", 23), reply);
        // Each piece reopens the file in append mode. A failure on the first piece is a file
        // error, and on a later piece a write error.
        if (!openFile(target, 'a', handle)) {
            if (p == 0)
                return failBeforeStart();
            report(QStringLiteral("Write Error"), QStringLiteral("Status Message"),
                QStringLiteral("Write Error !"));
            return false;
        }
        // Handle, a zero byte and offset 0. The seek status is not checked.
        QByteArray seek(1, char(handle));
        seek += '\0';
        putU32(seek, 0);
        call('E', 'S', seek, reply);
        qsizetype written = 0;
        for (qsizetype done = 0; done < piece.size(); done += ChunkSize) {
            const QByteArray part = piece.mid(done, ChunkSize);
            QByteArray request(1, char(handle));
            request += '\0';
            putU32(request, uint32_t(part.size()));
            request += part;
            const int status = call('E', 'W', request, reply);
            // A write counts when acknowledged, or when NAK comes with a reply starting with '+'.
            // Bytes 1 and 2 of the reply are the little-endian count written.
            const bool counted
                = status == Ack || (status == FlashLink::StatusNak && reply.startsWith('+'));
            if (!counted || reply.size() < 3)
                break;
            const int count = static_cast<unsigned char>(reply[1])
                | (static_cast<unsigned char>(reply[2]) << 8);
            written += count;
            // A short count ends the piece early. The file is still closed, and the mismatch below
            // fails the upload.
            if (count != part.size())
                break;
        }
        closeFile(handle, now);
        m_progress.setProgress(p + 1, pieces);
        m_progress.setStatus(QStringLiteral("Sending %1").arg(hex5(uint32_t(p * UploadPiece))));
        if (written != piece.size()) {
            if (!m_link.failed())
                report(QStringLiteral("Write Error"), QStringLiteral("Status Message"),
                    QStringLiteral("Write Error !"));
            return false;
        }
    }
    // The D U status is ignored, and the result is only whether the link is still up.
    call('D', 'U', {}, reply);
    return !m_link.failed();
}

} // namespace fwload
