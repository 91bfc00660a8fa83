/*
 * Builds the bytes and time-out of each request. Block requests share one layout: "P" and a verb
 * letter, file and record as 16-bit big-endian, one block byte, then data cut to
 * LinkBytes::MaxBlockData. The other requests are short ASCII commands with their numbers in
 * fixed-width digits. A request's time-out comes from extraMs and baseFactor through timeoutMs.
 */
#include "comms/LinkRequest.h"

#include "common/LinkBytes.h"
#include "comms/LinkFileNumbers.h"

namespace tillwise::comms {

namespace {

// Only the low 16 bits go out; 300 becomes 0x01 0x2C.
void putBe16(QByteArray& out, int value)
{
    out.append(static_cast<char>((value >> 8) & 0xFF));
    out.append(static_cast<char>(value & 0xFF));
}

void putBe32(QByteArray& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(static_cast<char>((value >> shift) & 0xFF));
}

// Pads with zeros on the left, then keeps the rightmost `width` characters: (7, 3) gives "007" and
// (1234, 3) gives "234".
QByteArray digits(int value, int width)
{
    return QByteArray::number(value).rightJustified(width, '0').right(width);
}

// Only the low byte of `block` is sent. Example: verb 'W', file 12, record 5, block 2 gives "PW"
// 00 0C 00 05 02, followed by the data.
LinkRequest blockRequest(
    char verb, int file, int record, int block, const QByteArray& data, int extra)
{
    LinkRequest r;
    r.bytes = QByteArray("P") + verb;
    putBe16(r.bytes, file);
    putBe16(r.bytes, record);
    r.bytes.append(static_cast<char>(block & 0xFF));
    // Data beyond MaxBlockData is dropped without notice.
    r.bytes.append(data.left(static_cast<qsizetype>(LinkBytes::MaxBlockData)));
    r.extraMs = extra;
    return r;
}
} // namespace

LinkRequest LinkRequest::writeBlock(
    int file, int record, int block, const QByteArray& data, bool pluIndexFromUpdate)
{
    return blockRequest('W', file, record, block, data, pluIndexFromUpdate ? 4000 : 0);
}

LinkRequest LinkRequest::deleteRecord(
    int file, int record, int block, const QByteArray& data, bool pluIndexFromUpdate)
{
    return blockRequest('D', file, record, block, data, pluIndexFromUpdate ? 4000 : 0);
}

LinkRequest LinkRequest::readBlock(int file, int record, int block)
{
    return blockRequest('R', file, record, block, {}, 0);
}

// The block header is built with no data, so the PLU record number comes straight after the block
// byte and the data after it.
LinkRequest LinkRequest::writePluByIndex(
    int position, int block, int pluRecord, const QByteArray& data, bool fromUpdate)
{
    LinkRequest r
        = blockRequest('W', LinkFileNumber::IndexedPlu, position, block, {}, fromUpdate ? 4000 : 0);
    putBe16(r.bytes, pluRecord);
    r.bytes.append(data.left(static_cast<qsizetype>(LinkBytes::MaxBlockData)));
    return r;
}

LinkRequest LinkRequest::readPluByIndex(int position, int block, int pluRecord)
{
    LinkRequest r = blockRequest('R', LinkFileNumber::IndexedPlu, position, block, {}, 0);
    putBe16(r.bytes, pluRecord);
    return r;
}

LinkRequest LinkRequest::memoryWrite(std::uint32_t address, const QByteArray& data)
{
    LinkRequest r;
    r.bytes = "BW";
    // The length field carries the size after the cut, so it always matches the bytes that follow.
    const QByteArray part = data.left(static_cast<qsizetype>(LinkBytes::MaxBlockData));
    putBe32(r.bytes, address);
    putBe16(r.bytes, static_cast<int>(part.size()));
    r.bytes.append(part);
    return r;
}

LinkRequest LinkRequest::memoryRead(std::uint32_t address, int length)
{
    LinkRequest r;
    r.bytes = "BR";
    putBe32(r.bytes, address);
    // A requested length is kept within 0..MaxBlockData.
    putBe16(r.bytes, std::clamp(length, 0, static_cast<int>(LinkBytes::MaxBlockData)));
    return r;
}

LinkRequest LinkRequest::memorySize()
{
    return { "CV" };
}
LinkRequest LinkRequest::identity()
{
    return { "CH" };
}
LinkRequest LinkRequest::clearMemory()
{
    return { "CC", 8000 };
}

// Other, and any value outside the enum, falls through to "CI0".
LinkRequest LinkRequest::initialise(Initialise kind)
{
    switch (kind) {
    case Initialise::Logo1:
        return { "CL0" };
    case Initialise::Logo2:
        return { "CL1" };
    case Initialise::Configuration:
        return { "CF0" };
    case Initialise::Other:
        break;
    }
    return { "CI0" };
}

LinkRequest LinkRequest::pluIndex(PluIndexStep step)
{
    // The step's character follows "CP"; Build gives "CPI".
    return { QByteArray("CP") + static_cast<char>(step), 4000 };
}

// The layout is hour, minute, second, day, month as two digits each, then a four-digit year.
// 14:05:09 gives "T140509" followed by the date.
LinkRequest LinkRequest::setClock(const QDateTime& time)
{
    const QDate d = time.date();
    const QTime t = time.time();
    return { "T" + digits(t.hour(), 2) + digits(t.minute(), 2) + digits(t.second(), 2)
            + digits(d.day(), 2) + digits(d.month(), 2) + digits(d.year(), 4),
        4000 };
}

LinkRequest LinkRequest::logIn(std::uint32_t dealerId)
{
    return { "LI" + QByteArray::number(dealerId) };
}
LinkRequest LinkRequest::logOut()
{
    return { "LO", 8000 };
}
LinkRequest LinkRequest::registerInformation()
{
    return { "D15" };
}

// A number, clerk or salesperson above 999 loses its leading digits through digits().
LinkRequest LinkRequest::report(char mode, char kind, int number, int clerk, int salesperson)
{
    return { QByteArray("R") + mode + kind + digits(number, 3) + digits(clerk, 3)
            + digits(salesperson, 3),
        4000 };
}

LinkRequest LinkRequest::storeReport(bool lowerCase)
{
    return { lowerCase ? "RsZ0000104" : "RSZ0000104", 4000 };
}

LinkRequest LinkRequest::reportDefinition(const QByteArray& definition)
{
    return { "U1700;" + definition };
}

// A single ACK byte. It copies extraMs and baseFactor, so a report continued this way keeps its
// longer time-out.
LinkRequest LinkRequest::nextPart(const LinkRequest& continued)
{
    return { QByteArray(1, static_cast<char>(LinkBytes::Ack)), continued.extraMs,
        continued.baseFactor };
}

LinkRequest LinkRequest::abort()
{
    return { QByteArray(1, static_cast<char>(LinkBytes::Eot)) };
}

// Record 0 and block 0 with no data. The factor 3 triples the base time-out, so at 9600 baud (T =
// 6000) it waits 18000 ms.
LinkRequest LinkRequest::endMarker(int file)
{
    LinkRequest r = blockRequest('W', file, 0, 0, {}, 0);
    r.baseFactor = 3;
    return r;
}

} // namespace tillwise::comms
