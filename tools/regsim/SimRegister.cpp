/*
 * Answers decoded register-link requests from a RegisterState, with the faults a FaultPlan calls
 * for. receive() asks the plan for a verdict first, and only the Handle verdict reaches answer().
 * answer() records the request and dispatches it by prefix to the block, memory, control, clock
 * and login handlers, all of which read and change m_state. Answers in several parts are queued in
 * m_parts by startParts() and handed out one per Ack by nextPart(); every request other than Ack
 * or EOT clears that queue. File records travel as 512-byte blocks, and records never written read
 * back as zero-filled blocks sized from the table below.
 */
#include "SimRegister.h"

#include "ReportBuilder.h"

#include <algorithm>
#include <utility>

namespace {

constexpr char Ack = 0x06;
constexpr char Nak = 0x15;
constexpr char Eot = 0x04;
constexpr int BlockSize = 512;
constexpr quint16 IndexedPluFile = 244;
constexpr quint16 PluFile = 10000;
constexpr quint16 IdentityFile = 245;
constexpr quint16 ConfigFile = 254;
constexpr quint16 TextFile = 255;
constexpr int PluRecordSize = 194;

struct FileSize {
    quint16 file;
    int bytes; ///< bytes per record on the wire (block index 0, 1, ... of 512 bytes)
};

// Record sizes of the register files, for records asked for before any was sent.
constexpr FileSize FileSizes[] = {
    { 12, 36 },
    { 13, 256 },
    { 14, 538 },
    { 15, 256 },
    { 242, 12 },
    { 243, 256 },
    { 244, 194 },
    { 246, 512 },
    { 247, 512 },
    { 248, 512 },
    { 249, 174 },
    { 250, 174 },
    { 251, 174 },
    { 252, 282 },
    { 253, 4061 },
    { 256, 28 },
    { 260, 140 },
    { 280, 38 },
    { 300, 30 },
    { 400, 32 },
    { 500, 218 },
    { 600, 201 },
    { 700, 33 },
    { 800, 35 },
    { 900, 32 },
    { 1000, 40 },
    { 1100, 30 },
    { 1200, 38 },
    { 1300, 30 },
    { 1400, 229 },
    { 1500, 130 },
    { 1600, 229 },
    { 1700, 491 },
    { 1900, 28 },
    { 2000, 97 },
    { 3000, 36 },
    { 4000, 30 },
    { 5000, 43 },
    { 10000, 194 },
};

// Looks the file up in FileSizes. A file not in the table gives 0, so slice() returns nothing for
// every block and readBlock() answers Nak.
int recordSize(quint16 file)
{
    for (const FileSize& entry : FileSizes) {
        if (entry.file == file)
            return entry.bytes;
    }
    return 0;
}

// Reads count bytes with the most significant first; bytes 0x01 0x02 give 258. Callers check the
// request length before calling, and count stays at most 4 so the value fits.
quint32 bigEndian(const QByteArray& bytes, int offset, int count)
{
    quint32 value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | quint8(bytes.at(offset + i));
    return value;
}

// The inverse of bigEndian(): 258 with count 2 gives 0x01 0x02. Bytes of value beyond count are
// dropped.
QByteArray bigEndianBytes(quint32 value, int count)
{
    QByteArray bytes(count, '\0');
    for (int i = count - 1; i >= 0; --i, value >>= 8)
        bytes[i] = char(value & 0xFF);
    return bytes;
}

QByteArray single(char byte)
{
    return QByteArray(1, byte);
}

// Block `block` of a record of `size` bytes starts at block*512 and holds min(512, size-start)
// bytes, zero-padded where the record holds fewer. For size 538, block 1 is 26 bytes and block 2
// is empty. An empty record gives an all-zero block.
QByteArray slice(const QByteArray& record, int block, int size)
{
    const int start = block * BlockSize;
    if (start >= size)
        return {};
    QByteArray part = record.mid(start, qMin(BlockSize, size - start));
    if (part.size() < qMin(BlockSize, size - start))
        part.append(QByteArray(qMin(BlockSize, size - start) - part.size(), '\0'));
    return part;
}

} // namespace

SimRegister::SimRegister(int number, RegisterState state, FaultSettings faults)
    : m_number(number)
    , m_state(std::move(state))
    , m_faults(std::move(faults))
{
}

QDateTime SimRegister::clock() const
{
    return QDateTime::currentDateTime().addSecs(m_state.clockOffset);
}

SimRegister::Response SimRegister::receive(const QByteArray& request)
{
    // Drop and Echo return before the dropReply and corruptReply checks below. Drop leaves the
    // kind at None, so nothing goes back.
    const FaultPlan::Verdict verdict = m_faults.onRequest(request);
    const FaultSettings& settings = m_faults.settings();
    Response response;
    switch (verdict.action) {
    case FaultPlan::Action::Drop:
        return response;
    case FaultPlan::Action::Echo:
        response.kind = Response::Kind::Echo;
        return response;
    case FaultPlan::Action::Nak:
        response.payload = single(Nak);
        break;
    case FaultPlan::Action::Refuse:
        // Clearing the parts makes a following Ack get a plain Ack instead of the rest of an
        // answer.
        m_parts.clear();
        response.payload = single(Eot);
        break;
    case FaultPlan::Action::WrongPassword:
        // Logs out and gives the same Ack ':' answer as a failed login.
        m_loggedIn = false;
        response.payload = QByteArray(1, Ack) + ':';
        break;
    case FaultPlan::Action::FiscalError:
        response.payload = QByteArray(1, Ack) + char(verdict.code);
        break;
    case FaultPlan::Action::Handle: {
        std::optional<QByteArray> reply = answer(request);
        // answer() gives nothing for EOT, and then no reply is sent.
        if (!reply)
            return response;
        response.payload = *reply;
        // SYN bytes are sent only when synMs is above 0.
        response.synCount = settings.synMs > 0 ? settings.synCount : 0;
        response.synMs = settings.synMs;
        break;
    }
    }
    // This runs after answer() has changed the state, so a dropped reply still leaves its request
    // applied.
    if (m_faults.dropReply())
        return response;
    response.kind = Response::Kind::Reply;
    response.delayMs = settings.delayMs;
    response.corrupt = m_faults.corruptReply();
    return response;
}

void SimRegister::setRecording(bool on)
{
    m_recording = on;
    if (!on)
        m_requests.clear();
}

std::optional<QByteArray> SimRegister::answer(const QByteArray& request)
{
    // Recording comes first, so empty and unknown requests are listed too.
    if (m_recording)
        m_requests.append(request);
    if (request.isEmpty())
        return single(Nak);
    // EOT aborts an answer in parts and gets no reply.
    if (request.size() == 1 && request.at(0) == Eot) {
        m_parts.clear();
        return std::nullopt;
    }
    // Ack asks for the next part; with none pending, the reply is Ack.
    if (request.size() == 1 && request.at(0) == Ack)
        return nextPart();

    m_parts.clear(); // any other request ends an answer in parts
    if (request.startsWith("PW"))
        return writeBlock(request, false);
    if (request.startsWith("PD"))
        return writeBlock(request, true);
    if (request.startsWith("PR"))
        return readBlock(request);
    if (request.startsWith("BW") || request.startsWith("BR"))
        return memoryRequest(request);
    // Any request starting with "C" goes to controlRequest(), which answers Nak to those it does
    // not know.
    if (request.startsWith("C"))
        return controlRequest(request);
    if (request.at(0) == 'T')
        return setClock(request);
    if (request.startsWith("LI")) {
        // Each login replaces the login flag; a wrong password is answered with Ack followed by
        // ':'.
        m_loggedIn = m_state.checkPassword(request.mid(2));
        return m_loggedIn ? single(Ack) : QByteArray(1, Ack) + ':';
    }
    if (request == "LO") {
        m_loggedIn = false;
        return single(Ack);
    }
    if (request == "D15")
        return startParts(information());
    if (request.startsWith("U1700;")) {
        // Keeps the text after the six-byte "U1700;" prefix as it stands.
        m_state.reportDefinitions.append(request.mid(6));
        return single(Ack);
    }
    if (ReportBuilder::isReportRequest(request))
        return startParts(ReportBuilder::build(request, m_state, clock()));
    return single(Nak);
}

// Layout: two command bytes, file at bytes 2..3, record at 4..5, block at 6, data from 7. For
// example, "PW" 00 0A 00 01 00 addresses file 10, record 1, block 0.
QByteArray SimRegister::writeBlock(const QByteArray& request, bool remove)
{
    if (request.size() < 7)
        return single(Nak);
    const quint16 file = quint16(bigEndian(request, 2, 2));
    const quint16 record = quint16(bigEndian(request, 4, 2));
    const quint8 block = quint8(request.at(6));

    // Here the record is a position in the PLU index, and bytes 7..8 carry the PLU number. Data
    // from byte 9 is stored in PluFile under that PLU number. A delete removes both the position
    // and that PLU's record.
    if (file == IndexedPluFile) {
        if (request.size() == 7)
            return single(Ack); // end marker
        if (request.size() < 9)
            return single(Nak);
        const quint16 plu = quint16(bigEndian(request, 7, 2));
        if (remove) {
            m_state.pluIndex.remove(record);
            m_state.files[PluFile].remove(plu);
            return single(Ack);
        }
        // The capacity check applies only to new positions, and a capacity of 0 means no limit.
        // Places taken count every position added since the last reorganise, so deletes free none.
        // With capacity 2, two positions added and one deleted, taken 2 > index 1 gives '('.
        if (!m_state.pluIndex.contains(record) && m_state.pluCapacity > 0
            && m_state.pluPlacesTaken >= m_state.pluCapacity) {
            // "(": reorganising would free the places of deleted PLUs; "'": the area is full.
            return single(m_state.pluPlacesTaken > m_state.pluIndex.size() ? '(' : '\'');
        }
        if (!m_state.pluIndex.contains(record))
            ++m_state.pluPlacesTaken;
        m_state.pluIndex.insert(record, plu);
        m_state.files[PluFile][plu][block] = request.mid(9);
        return single(Ack);
    }
    const QByteArray data = request.mid(7);
    if (file == ConfigFile || file == TextFile) {
        // Config and text are fixed-size images. The record picks a 512-byte offset, so record 2
        // writes at 1024. A write must fit inside the image and never grows it.
        QByteArray& target = file == ConfigFile ? m_state.config : m_state.text;
        const qsizetype offset = qsizetype(record) * BlockSize;
        if (block != 0 || offset + data.size() > target.size())
            return single(Nak);
        target.replace(offset, data.size(), data);
        // The identity block is a copy of part of config, so it is refreshed after every config
        // write.
        if (file == ConfigFile)
            m_state.identityBlock = m_state.config.mid(
                RegisterState::IdentityBlockOffset, RegisterState::IdentityBlockSize);
        return single(Ack);
    }
    if (file == IdentityFile) {
        // Overwrites the start of the identity block, cutting longer data to its size. A delete is
        // acknowledged and changes nothing.
        if (!remove)
            m_state.identityBlock.replace(0,
                qMin(data.size(), qsizetype(RegisterState::IdentityBlockSize)),
                data.left(RegisterState::IdentityBlockSize));
        return single(Ack);
    }
    if (remove) {
        // Removes every block of the record. A file left with no records is removed, so the file
        // count in information() counts only files that hold records.
        m_state.files[file].remove(record);
        if (m_state.files[file].isEmpty())
            m_state.files.remove(file);
        return single(Ack);
    }
    if (data.isEmpty())
        return single(Ack); // end marker after keys or key pictures
    // operator[] creates the file and record entries as needed; writing the same block again
    // replaces it.
    m_state.files[file][record][block] = data;
    return single(Ack);
}

QByteArray SimRegister::readBlock(const QByteArray& request)
{
    if (request.size() < 7)
        return single(Nak);
    const quint16 file = quint16(bigEndian(request, 2, 2));
    const quint16 record = quint16(bigEndian(request, 4, 2));
    const quint8 block = quint8(request.at(6));
    // Every data answer starts with the 7-byte header of its request.
    const QByteArray header = request.left(7);

    if (file == IndexedPluFile) {
        // A position not in the index reads as PLU 0. A missing block 0 comes back as 194 zero
        // bytes, and any later block comes back empty.
        const quint16 plu = m_state.pluIndex.value(record);
        const QByteArray data
            = m_state.files.value(PluFile).value(plu).value(block, slice({}, block, PluRecordSize));
        return header + bigEndianBytes(plu, 2) + data;
    }
    if (file == ConfigFile || file == TextFile) {
        const QByteArray& source = file == ConfigFile ? m_state.config : m_state.text;
        // The record picks a 512-byte slice. The last slice is shorter when the image ends inside
        // it, and a slice past the end is Nak.
        const QByteArray data = slice(source, record, int(source.size()));
        if (block != 0 || data.isEmpty())
            return single(Nak);
        return header + data;
    }
    if (file == IdentityFile)
        return header + m_state.identityBlock;

    // Stored blocks take precedence over the default contents below.
    if (auto records = m_state.files.constFind(file); records != m_state.files.cend()) {
        if (auto found = records->constFind(record);
            found != records->cend() && found->contains(block))
            return header + found->value(block);
    }
    int size = recordSize(file);
    if (file == 14 && record == 1)
        size = 256; // the head of the extra keyboard
    if (file == 12)
        return header + QByteArray(size, '\0'); // the block index of a key is its level
    if ((file == 13 || file == 15) && block > 0)
        return header + QByteArray(size, char(0xFF)); // key picture chunk, blank
    // Other files get a zero-filled block. This is Nak when the block lies past the record end or
    // the file is not in the table.
    const QByteArray data = slice({}, block, size);
    if (data.isEmpty())
        return single(Nak);
    return header + data;
}

QByteArray SimRegister::memoryRequest(const QByteArray& request)
{
    if (request.size() < 8)
        return single(Nak);
    // Layout: "BR" or "BW", a 4-byte address, a 2-byte length, and for writes the data. The end is
    // computed in 64 bits, so an address near 2^32 cannot wrap. Address 0x1000 with length 16
    // needs a memory of at least 0x1010 bytes.
    const quint32 address = bigEndian(request, 2, 4);
    const quint32 length = bigEndian(request, 6, 2);
    const quint64 end = quint64(address) + length;
    if (length > BlockSize || end > quint64(m_state.memory.size()))
        return single(Nak);
    if (request.at(1) == 'R')
        return request.left(8) + m_state.memory.mid(address, length);
    // A write must carry exactly length data bytes.
    if (request.size() != 8 + qsizetype(length))
        return single(Nak);
    m_state.memory.replace(address, length, request.mid(8));
    return single(Ack);
}

QByteArray SimRegister::controlRequest(const QByteArray& request)
{
    if (request == "CV") {
        // "CV", the memory size in 4 bytes, 'K' and the keyboard kind. The variant byte follows
        // only for kind 0x0A.
        QByteArray reply = "CV" + bigEndianBytes(quint32(m_state.memory.size()), 4) + 'K'
            + char(m_state.keyboardKind);
        if (m_state.keyboardKind == 0x0A)
            reply += char(m_state.keyboardVariant);
        return reply;
    }
    if (request == "CH")
        return identity();
    if (request == "CC") {
        m_state.clearMemory();
        return single(Ack);
    }
    if (request == "CL0" || request == "CL1" || request == "CF0" || request == "CI0") {
        // These commands are only remembered in lastInitialise; the state is otherwise unchanged.
        m_state.lastInitialise = request;
        return single(Ack);
    }
    if (request.size() == 3 && request.startsWith("CP"))
        return pluIndexRequest(request.at(2));
    return single(Nak);
}

QByteArray SimRegister::pluIndexRequest(char command)
{
    switch (command) {
    case 'C':
        m_state.pluIndex.clear();
        m_state.pluPlacesTaken = 0;
        return single(Ack);
    case 'R':
        // The index size as 4 big-endian bytes after 'R'.
        return 'R' + bigEndianBytes(quint32(m_state.pluIndex.size()), 4);
    case 'M':
        // Reorganising after writes frees the places of deleted PLUs; positions stay.
        m_state.pluPlacesTaken = int(m_state.pluIndex.size());
        return single(Ack);
    case 'I':
    case 'B': {
        // Building the index closes the gaps that deletes left in the positions, so that
        // positions 1..count can be read back.
        QMap<quint16, quint16> packed;
        quint16 position = 0;
        // QMap yields the values in the order of their old positions, so positions 1, 3 and 7
        // become 1, 2 and 3 with their PLUs kept in order.
        for (const quint16 plu : std::as_const(m_state.pluIndex))
            packed.insert(++position, plu);
        m_state.pluIndex = packed;
        m_state.pluPlacesTaken = int(packed.size());
        return single(Ack);
    }
    default:
        return single(Nak);
    }
}

// Expects 'T' and 14 digits as HHmmssddMMyyyy. Checking the digits first keeps signs and spaces
// away from fromString, and impossible dates such as month 13 still fail isValid(). Only the
// offset from the current time is kept, so the clock keeps running: a time one hour ahead stores
// 3600.
QByteArray SimRegister::setClock(const QByteArray& request)
{
    if (request.size() != 15)
        return single(Nak);
    for (int i = 1; i < 15; ++i) {
        if (request.at(i) < '0' || request.at(i) > '9')
            return single(Nak);
    }
    const QDateTime set = QDateTime::fromString(
        QString::fromLatin1(request.mid(1)), QStringLiteral("HHmmssddMMyyyy"));
    if (!set.isValid())
        return single(Nak);
    m_state.clockOffset = QDateTime::currentDateTime().secsTo(set);
    return single(Ack);
}

// A 512-byte answer: "CH", the memory size in 4 bytes at offset 2, and the identity text from
// offset 48. The text is cut to 464 bytes so it fits, and the rest stays zero.
QByteArray SimRegister::identity() const
{
    QByteArray reply(512, '\0');
    reply.replace(0, 2, "CH");
    reply.replace(2, 4, bigEndianBytes(quint32(m_state.memory.size()), 4));
    const QByteArray text = m_state.identityText.left(512 - 48);
    reply.replace(48, text.size(), text);
    return reply;
}

QList<QByteArray> SimRegister::information() const
{
    // The figures: memory size in KB, register files held, PLU index size, Z count, zeros.
    QList<QByteArray> figures { QByteArray::number(m_state.memory.size() / 1024),
        QByteArray::number(m_state.files.size()), QByteArray::number(m_state.pluIndex.size()),
        QByteArray::number(m_state.zCounter) };
    // Pads the list to 26 figures.
    while (figures.size() < 26)
        figures.append("0");
    return { "15;1;" + m_state.identityText.left(8) + ';' + m_state.serialNumber,
        "15;2;" + figures.join(';') };
}

// Each part is cut to 512 bytes, and with repeatLines it is queued twice. The first part is
// returned at once, so an empty list answers a plain Ack.
QByteArray SimRegister::startParts(QList<QByteArray> parts)
{
    m_parts.clear();
    for (QByteArray& part : parts) {
        part.truncate(BlockSize);
        m_parts.append(part);
        if (m_faults.settings().repeatLines)
            m_parts.append(part);
    }
    return nextPart();
}

QByteArray SimRegister::nextPart()
{
    // An Ack with nothing pending marks the end of the answer.
    if (m_parts.isEmpty())
        return single(Ack);
    return m_parts.takeFirst();
}
