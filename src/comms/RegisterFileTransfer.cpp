/*
 * Moves an application's register files between PC files and the register link, record by record.
 * place and wireRecordCount map a 1-based wire record to a byte range of the PC file, toWire and
 * fromWire adapt a record's bytes, and transferAll walks the file types, sending or receiving each
 * through BlockTransfer. openForSending, sendRecord and closeFile share m_file and m_openType so
 * that single records of one file are sent at a time.
 */
#include "comms/RegisterFileTransfer.h"

#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "comms/BlockTransfer.h"
#include "comms/JobContext.h"
#include "comms/PluTransfer.h"
#include "files/FileCatalogue.h"
#include "files/RegisterByteOrder.h"
#include "files/RegisterFile.h"
#include "store/ApplicationConfig.h"
#include "store/RegisterFileId.h"

using namespace tillwise::base;
using namespace tillwise::files;

namespace tillwise::comms {

namespace {
namespace File = store::RegisterFileId;

constexpr int FirstType = 1;
constexpr int LastType = 64;
constexpr int EndorsementLineSize = 41;
constexpr int ReceiveFailed = 4;
constexpr int LocalReadFailed = 1;

bool familyOne(const RecordContext& context)
{
    return context.family == '1';
}

} // namespace

RegisterFileTransfer::RegisterFileTransfer(JobContext& job)
    : m_job(job)
    , m_context(RecordContext::fromConfig(job.config()))
{
}

RegisterFileTransfer::~RegisterFileTransfer() = default;

// No place is given for a type without a PC record size or register file number, or for a record
// outside 1..wireRecordCount.
std::optional<RegisterFileTransfer::Place> RegisterFileTransfer::place(
    int type, int wireRecord, const RecordContext& context)
{
    const int size = FileCatalogue::pcRecordSize(type);
    if (size <= 0 || FileCatalogue::registerFile(type) == 0 || wireRecord < 1
        || wireRecord > wireRecordCount(type, context))
        return std::nullopt;
    Place p;
    // The extra keyboard's wire record 1 is its 256-byte head and later records follow it. With a
    // record size of 100, wire record 3 starts at 256 + 1 * 100 = 356.
    if (type == File::LevelsExtraKeyboard) {
        if (wireRecord == 1)
            return Place { 0, ExtraKeyboardHeadSize, ExtraKeyboardHeadSize, true };
        p.offset = ExtraKeyboardHeadSize + qint64(wireRecord - 2) * size;
    } else {
        p.offset = qint64(wireRecord - 1) * size;
    }
    p.pcSize = size;
    p.wireSize = size;
    // Only the endorsement text lines travel, plus 2 bytes, and never more than the PC record. For
    // example, 4 lines give 4 * 41 + 2 = 166 bytes.
    if (type == File::Endorsement)
        p.wireSize = qBound(0, context.endorsementTextLines * EndorsementLineSize + 2, size);
    return p;
}

int RegisterFileTransfer::wireRecordCount(int type, const RecordContext& context)
{
    if (!context.keepsFile(type))
        return 0;
    const qint64 records = context.pcRecords(type);
    if (records <= 0)
        return 0;
    // The extra keyboard has one more wire record than PC records, for its head.
    return int(type == File::LevelsExtraKeyboard ? records + 1 : records);
}

QString RegisterFileTransfer::displayName(int type)
{
    if (type == File::LevelsExtraKeyboard)
        return uiCaption(TextId::ExtraKeyboard);
    return FileCatalogue::displayName(type);
}

QByteArray RegisterFileTransfer::toWire(int type, const Place& place, QByteArray pcRecord) const
{
    // The head keeps its bytes and skips the PLU rule and the byte-order conversion.
    if (place.head)
        return pcRecord.left(place.wireSize);
    if (type == File::Plu)
        PluTransfer::applyInventoryFirstOnly(m_job, pcRecord);
    if (familyOne(m_context))
        pcRecord = RegisterByteOrder::toRegisterOrder(type, pcRecord, m_context);
    return pcRecord.left(place.wireSize);
}

QByteArray RegisterFileTransfer::fromWire(int type, const Place& place, QByteArray wire) const
{
    // The PC record always gets its full size. A 166-byte endorsement wire record with a PC size
    // of 200 gets 34 zero bytes appended, and longer input is cut.
    wire = wire.left(place.pcSize);
    wire.append(QByteArray(place.pcSize - wire.size(), '\0'));
    if (place.head || !familyOne(m_context))
        return wire;
    return RegisterByteOrder::fromRegisterOrder(type, wire, m_context);
}

void RegisterFileTransfer::transferAll()
{
    // Types run in ascending order and the loop stops at the first failure. The PLU file, files
    // without a register number and files with no records are skipped.
    for (int type = FirstType; type <= LastType && !m_job.failed(); ++type) {
        if (type == File::Plu || FileCatalogue::registerFile(type) == 0
            || wireRecordCount(type, m_context) == 0)
            continue;
        if (m_job.sending())
            sendFile(type);
        else
            receiveFile(type);
    }
}

QByteArray RegisterFileTransfer::readPlace(QFile& file, const Place& place)
{
    // An empty result means a failed seek or a short read. Callers treat it as a local read
    // failure.
    if (!file.seek(place.offset))
        return {};
    const QByteArray bytes = file.read(place.pcSize);
    return bytes.size() == place.pcSize ? bytes : QByteArray();
}

void RegisterFileTransfer::showFileItem(int type, int count)
{
    // The size comes from the first data record, which is wire record 2 for the extra keyboard
    // because record 1 is its head. An endorsement file counts its blocks, so its record count is
    // multiplied by the blocks per record.
    const auto first = place(type, type == File::LevelsExtraKeyboard ? 2 : 1, m_context);
    const int blocks = first ? BlockTransfer::blockCount(first->wireSize) : 1;
    m_job.showItem(
        64, displayName(type), type == File::Endorsement ? qint64(count) * blocks : count);
}

bool RegisterFileTransfer::sendFile(int type)
{
    QFile file(RegisterFile::pathFor(m_job.applicationPath(), type));
    if (!file.open(QIODevice::ReadOnly))
        return true; // an application may lack optional files
    const int count = wireRecordCount(type, m_context);
    const int registerFile = FileCatalogue::registerFile(type);
    showFileItem(type, count);
    for (int i = 1; i <= count && !m_job.failed(); ++i) {
        // i stays within wireRecordCount, the same bound place checks.
        const Place p = *place(type, i, m_context);
        const QByteArray record = readPlace(file, p);
        if (record.isEmpty()) {
            m_job.fail(LocalReadFailed);
            break;
        }
        BlockTransfer::send(m_job, registerFile, i, toWire(type, p, record));
    }
    return !m_job.failed();
}

bool RegisterFileTransfer::receiveFile(int type)
{
    QFile file(RegisterFile::pathFor(m_job.applicationPath(), type));
    // Truncating first means records are written at their offsets into an empty file, and a failed
    // receive leaves only the records already written.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_job.fail(ReceiveFailed);
        return false;
    }
    const int count = wireRecordCount(type, m_context);
    const int registerFile = FileCatalogue::registerFile(type);
    showFileItem(type, count);
    for (int i = 1; i <= count && !m_job.failed(); ++i) {
        const Place p = *place(type, i, m_context);
        const QByteArray wire = BlockTransfer::read(m_job, registerFile, i, p.wireSize);
        if (m_job.failed())
            break;
        const QByteArray record = fromWire(type, p, wire);
        if (!file.seek(p.offset) || file.write(record) != record.size()) {
            m_job.fail(ReceiveFailed);
            break;
        }
    }
    return !m_job.failed();
}

bool RegisterFileTransfer::openForSending(int type)
{
    // Any earlier file is closed first, so only one file is open for single-record sends.
    closeFile();
    if (FileCatalogue::registerFile(type) == 0 || FileCatalogue::pcRecordSize(type) <= 0)
        return false;
    m_file.setFileName(RegisterFile::pathFor(m_job.applicationPath(), type));
    if (!m_file.open(QIODevice::ReadOnly))
        return false;
    m_openType = type;
    return true;
}

void RegisterFileTransfer::closeFile()
{
    if (m_file.isOpen())
        m_file.close();
    m_openType = 0;
}

bool RegisterFileTransfer::sendRecord(int wireRecord, bool remove)
{
    // With no open file, or a record outside the file, nothing is sent and only the job's current
    // state is returned.
    if (m_openType == 0)
        return !m_job.failed();
    const auto p = place(m_openType, wireRecord, m_context);
    if (!p)
        return !m_job.failed();
    const QByteArray record = readPlace(m_file, *p);
    if (record.isEmpty()) {
        m_job.fail(LocalReadFailed);
        return false;
    }
    return BlockTransfer::send(m_job, FileCatalogue::registerFile(m_openType), wireRecord,
        toWire(m_openType, *p, record), remove);
}

} // namespace tillwise::comms
