/*
 * Moves the PLU file between the application's file and the register. In plain mode each record
 * goes through BlockTransfer as a record of register file 10000. In index mode the records follow
 * the PLU code index, wrapped in index commands: a reset before a full send and a build after it,
 * or a count and reads by position on receive. For the update file, sendFromUpdate writes or
 * deletes single records by index position and reorganises the PLU area when the register asks for
 * it. finishUpdate then sends the closing index command. The flags, the loaded index and the open
 * file persist between calls, so one object must serve the whole update, with finishUpdate called
 * after the last line.
 */
#include "comms/PluTransfer.h"

#include "comms/BlockTransfer.h"
#include "comms/IndexedPluWrite.h"
#include "comms/JobContext.h"
#include "comms/LinkConnection.h"
#include "comms/RegisterFileTransfer.h"
#include "files/FileCatalogue.h"
#include "files/RecordContext.h"
#include "files/RegisterFile.h"
#include "store/ApplicationConfig.h"
#include "store/RegisterFileId.h"

using namespace tillwise::store;
using namespace tillwise::files;

namespace tillwise::comms {

namespace {

constexpr int PluFile = 10000;
constexpr int NetworkSizeParameter = 55;
constexpr int RegisterNumberParameter = 53;
// Error codes passed to the job's fail().
constexpr int LocalReadFailed = 1;
constexpr int ReceiveFailed = 4;

// Record n starts at (n - 1) * 194 bytes: record 3 at 388.
RegisterFileTransfer::Place pluPlace(int pluRecord)
{
    return { qint64(pluRecord - 1) * PluTransfer::RecordSize, PluTransfer::RecordSize,
        PluTransfer::RecordSize, false };
}

// Reads `count` bytes most significant first and stops at the end of `bytes`. The bytes 00 00 01
// 2C give 300, and a reply cut short yields fewer bytes.
quint32 bigEndian(const QByteArray& bytes, int offset, int count)
{
    quint32 value = 0;
    for (int i = 0; i < count && offset + i < bytes.size(); ++i)
        value = (value << 8) | quint8(bytes.at(offset + i));
    return value;
}

} // namespace

bool PluTransfer::indexMode(JobContext& job)
{
    return RecordContext::fromConfig(job.config()).pluCodeSize != 0;
}

void PluTransfer::applyInventoryFirstOnly(JobContext& job, QByteArray& record)
{
    // Nothing changes unless the link flag is set, the configuration has inventory fields and a
    // network size, and this register is numbered above 1.
    if (!(job.connection().settings().linkFlags & LinkFlag::InventoryFirstOnly))
        return;
    const ApplicationConfig& config = job.config();
    const RecordContext context = RecordContext::fromConfig(config);
    const bool inventory = context.pluInventoryQuantitySize != 0
        || context.pluInventoryAmountSize != 0 || context.pluInventoryMinimumSize != 0;
    const int registerNumber = config.parameter(RegisterNumberParameter);
    if (!inventory || config.parameter(NetworkSizeParameter) == 0 || registerNumber == 0
        || registerNumber == 1)
        return;
    // Records shorter than 176 bytes (167 + 9) are left unchanged.
    if (record.size() >= InventoryOffset + InventorySize)
        record.replace(InventoryOffset, InventorySize, QByteArray(InventorySize, '\0'));
}

void PluTransfer::transfer()
{
    // Nothing happens, and no error is raised, when the configuration has no PLU records.
    if (m_job.failed() || m_job.config().records(RegisterFileId::Plu) <= 0)
        return;
    if (m_job.sending())
        send();
    else
        receive();
}

QByteArray PluTransfer::wireRecord(QFile& file, int pluRecord)
{
    // Any seek or short read gives an empty result, which callers turn into LocalReadFailed.
    if (!file.seek(qint64(pluRecord - 1) * RecordSize))
        return {};
    const QByteArray record = file.read(RecordSize);
    if (record.size() != RecordSize)
        return {};
    return RegisterFileTransfer(m_job).toWire(RegisterFileId::Plu, pluPlace(pluRecord), record);
}

void PluTransfer::send()
{
    QFile file(RegisterFile::pathFor(m_job.applicationPath(), RegisterFileId::Plu));
    // Without a local PLU file, or in index mode without a loadable index, the send ends with no
    // error.
    if (!file.open(QIODevice::ReadOnly))
        return;
    const int records = m_job.config().records(RegisterFileId::Plu);
    const bool indexed = indexMode(m_job);
    std::optional<PluCodeIndex> index;
    int count = records;
    if (indexed) {
        const QString indexPath
            = RegisterFile::pathFor(m_job.applicationPath(), RegisterFileId::PluCodeIndex);
        if (!QFile::exists(indexPath))
            return;
        auto loaded = PluCodeIndex::load(indexPath);
        if (!loaded)
            return;
        index = std::move(loaded.value());
        // Sends at most as many positions as the smallest of the record count, the index's used
        // count and its entry count.
        count = int(qMin<qint64>(qint64(records), qint64(index->usedCount())));
        count = int(qMin<qint64>(qint64(count), qint64(index->entries().size())));
        const JobKind kind = m_job.kind();
        // The register's index is reset only for a complete program or an only-files job.
        if (kind == JobKind::CompleteProgram || kind == JobKind::OnlyFiles) {
            m_job.showCommand(428);
            m_job.transact(LinkRequest::pluIndex(LinkRequest::PluIndexStep::Reset));
        }
    }
    m_job.showItem(64, FileCatalogue::displayName(RegisterFileId::Plu), count);
    for (int i = 1; i <= count && !m_job.failed(); ++i) {
        // In index mode, i is the position in the index and the entry's 0-based recordIndex gives
        // the record. In plain mode they are the same.
        const int pluRecord = indexed ? index->entries()[std::size_t(i - 1)].recordIndex + 1 : i;
        const QByteArray data = wireRecord(file, pluRecord);
        if (data.isEmpty()) {
            m_job.fail(LocalReadFailed);
            break;
        }
        if (!indexed) {
            BlockTransfer::send(m_job, PluFile, i, data);
            continue;
        }
        // The record is cut into BlockSize pieces, each sent with its block number, the position
        // and the record number.
        const int blocks = BlockTransfer::blockCount(int(data.size()));
        for (int block = 0; block < blocks && !m_job.failed(); ++block)
            m_job.transact(LinkRequest::writePluByIndex(i, block, pluRecord,
                data.mid(qsizetype(block) * BlockTransfer::BlockSize, BlockTransfer::BlockSize)));
    }
    // The index is built once, after all records have been sent without error.
    if (indexed && !m_job.failed()) {
        m_job.showCommand(429);
        m_job.transact(LinkRequest::pluIndex(LinkRequest::PluIndexStep::Build));
    }
}

void PluTransfer::receive()
{
    QFile file(RegisterFile::pathFor(m_job.applicationPath(), RegisterFileId::Plu));
    // The file is truncated, so a failed receive leaves a partial file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_job.fail(ReceiveFailed);
        return;
    }
    const int records = m_job.config().records(RegisterFileId::Plu);
    RegisterFileTransfer converter(m_job);
    auto store = [&](int pluRecord, const QByteArray& wire) {
        const QByteArray record
            = converter.fromWire(RegisterFileId::Plu, pluPlace(pluRecord), wire);
        if (!file.seek(qint64(pluRecord - 1) * RecordSize) || file.write(record) != record.size())
            m_job.fail(ReceiveFailed);
    };
    if (!indexMode(m_job)) {
        m_job.showItem(64, FileCatalogue::displayName(RegisterFileId::Plu), records);
        for (int i = 1; i <= records && !m_job.failed(); ++i) {
            const QByteArray wire = BlockTransfer::read(m_job, PluFile, i, RecordSize);
            if (!m_job.failed())
                store(i, wire);
        }
        return;
    }
    // First fills the file with zero records, so that PLUs the register does not report stay zero
    // and every seek in store() lands inside the file.
    const QByteArray empty(RecordSize, '\0');
    for (int i = 0; i < records; ++i) {
        if (file.write(empty) != RecordSize) {
            m_job.fail(ReceiveFailed);
            return;
        }
    }
    const QByteArray countReply
        = m_job.transact(LinkRequest::pluIndex(LinkRequest::PluIndexStep::Count));
    if (m_job.failed())
        return;
    // The count is bytes 1 to 4 of the reply, capped at the record count.
    const int count = int(qMin<quint32>(bigEndian(countReply, 1, 4), quint32(records)));
    m_job.showItem(64, FileCatalogue::displayName(RegisterFileId::Plu), count);
    for (int i = 1; i <= count && !m_job.failed(); ++i) {
        const QByteArray reply = m_job.transact(LinkRequest::readPluByIndex(i, 0, 0));
        if (m_job.failed())
            break;
        // The record number is the 2 bytes after the reply header, and the record data follows
        // them.
        const int pluRecord = int(bigEndian(reply, BlockTransfer::ReplyHeaderSize, 2));
        if (pluRecord < 1 || pluRecord > records)
            continue; // a position naming no record of this application
        store(pluRecord, reply.mid(BlockTransfer::ReplyHeaderSize + 2, RecordSize));
    }
}

int PluTransfer::positionOf(int pluRecord)
{
    // The index is loaded on first use only. A missing index leaves it empty, and each record then
    // keeps its own number.
    if (!m_index) {
        auto loaded = PluCodeIndex::load(
            RegisterFile::pathFor(m_job.applicationPath(), RegisterFileId::PluCodeIndex));
        m_index = loaded ? std::move(loaded.value()) : PluCodeIndex();
    }
    const auto& entries = m_index->entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Returns the first in-use entry pointing at the record, as a 1-based position.
        if (entries[i].status == PluCodeIndex::InUse && entries[i].recordIndex + 1 == pluRecord)
            return int(i) + 1;
    }
    return pluRecord;
}

void PluTransfer::reorganise()
{
    // The reorganising request changes the progress lines, so they are saved and shown again
    // afterwards.
    const JobProgressLines saved = m_job.lines();
    if (m_deleted) {
        m_job.transact(LinkRequest::pluIndex(LinkRequest::PluIndexStep::Deleted));
        // m_deleted is cleared only on success, so a failed delete-reorganise is tried again as a
        // delete next time.
        if (!m_job.failed())
            m_deleted = false;
    } else {
        m_job.transact(LinkRequest::pluIndex(LinkRequest::PluIndexStep::Written));
    }
    m_job.restoreLines(saved);
    m_job.showItem(302, saved.name, saved.total);
    m_job.setCount(saved.count);
}

void PluTransfer::sendFromUpdate(int pluRecord, bool remove)
{
    // Once the area is full, writes are skipped but deletes are still sent.
    if (m_job.failed() || (m_full && !remove))
        return;
    if (!m_file.isOpen()) {
        m_file.setFileName(RegisterFile::pathFor(m_job.applicationPath(), RegisterFileId::Plu));
        // The file is opened once and stays open in m_file for later lines. If it cannot be
        // opened, the line is skipped with no error.
        if (!m_file.open(QIODevice::ReadOnly))
            return;
    }
    if (pluRecord < 1 || pluRecord > m_job.config().records(RegisterFileId::Plu))
        return;
    const QByteArray data = wireRecord(m_file, pluRecord);
    if (data.isEmpty()) {
        m_job.fail(LocalReadFailed);
        return;
    }
    // Marked before sending, so finishUpdate closes the update even if this request fails.
    m_anyLine = true;
    LinkRequest request
        = LinkRequest::writePluByIndex(positionOf(pluRecord), 0, pluRecord, data, true);
    // Byte 1 of the request turns the write into a delete.
    if (remove)
        request.bytes[1] = 'D';
    QByteArray reply = IndexedPluWrite::transact(m_job, request);
    // After one reorganise the request is sent again. If the register still needs reorganising,
    // the area counts as full.
    if (IndexedPluWrite::needsReorganising(reply)) {
        reorganise();
        reply = IndexedPluWrite::transact(m_job, request);
        if (IndexedPluWrite::needsReorganising(reply))
            m_full = true;
    }
    if (remove && !m_job.failed())
        m_deleted = true;
}

void PluTransfer::finishUpdate()
{
    // Nothing is sent after an error or when no PLU line went out.
    if (m_job.failed() || !m_anyLine)
        return;
    m_job.transact(LinkRequest::pluIndex(
        m_deleted ? LinkRequest::PluIndexStep::Deleted : LinkRequest::PluIndexStep::Written));
}

} // namespace tillwise::comms
