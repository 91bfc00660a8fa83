/*
 * Drives the content steps of a job through its JobContext. transferApplication runs a fixed order
 * of steps: the configuration and text records, then the register files, report definitions for
 * VBC installs, three logos, keys and PLU. When sending, it ends with an initialise request.
 * Records 254 and 255 go as successive records of their file, each one 512-byte block at block
 * index 0, and a read rejects a reply that names another file. The remaining steps are handed to
 * their own transfer classes.
 */
#include "comms/ContentTransfer.h"

#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "comms/BlockTransfer.h"
#include "comms/JobContext.h"
#include "comms/KeyTransfer.h"
#include "comms/LogoTransfer.h"
#include "comms/PluTransfer.h"
#include "comms/RegisterFileTransfer.h"
#include "comms/ReportDefinitions.h"
#include "comms/UpdateFileTransfer.h"
#include "store/ApplicationConfig.h"

using namespace tillwise::base;
using namespace tillwise::store;

namespace tillwise::comms {

namespace {

constexpr int ConfigFile = 254;
constexpr int TextFile = 255;
constexpr int TextRecordSize = 10388;
constexpr int WrongFile = 1;
/// Blocks of the configuration (10) and the text record (21).
constexpr int HeaderBlocks = 31;

// Gives the big-endian 16-bit value at `offset`, or 0 when the reply is too short; it reads the
// file number from a read reply's header.
quint16 be16(const QByteArray& bytes, int offset)
{
    return bytes.size() < offset + 2
        ? 0
        : quint16((quint8(bytes.at(offset)) << 8) | quint8(bytes.at(offset + 1)));
}

/// Sends a record as blocks k = 0, 1, ... of register file `file`, record k, block index 0.
void sendRecordBlocks(JobContext& job, int file, const QByteArray& record)
{
    const int blocks = BlockTransfer::blockCount(int(record.size()));
    for (int k = 0; k < blocks && !job.failed(); ++k)
        job.transact(LinkRequest::writeBlock(file, k, 0,
            record.mid(qsizetype(k) * BlockTransfer::BlockSize, BlockTransfer::BlockSize)));
}

/// Reads `size` bytes as blocks of register file `file`; empty on error. A reply for
/// another file is error 1.
QByteArray readRecordBlocks(JobContext& job, int file, int size)
{
    QByteArray record;
    const int blocks = BlockTransfer::blockCount(size);
    for (int k = 0; k < blocks; ++k) {
        const QByteArray reply = job.transact(LinkRequest::readBlock(file, k, 0));
        if (job.failed())
            return {};
        if (be16(reply, 2) != file) {
            job.fail(WrongFile);
            return {};
        }
        const int want = qMin(BlockTransfer::BlockSize, size - k * BlockTransfer::BlockSize);
        QByteArray part = reply.mid(BlockTransfer::ReplyHeaderSize, want);
        part.append(QByteArray(want - part.size(), '\0'));
        record.append(part);
    }
    return record;
}

} // namespace

void ContentTransfer::transferApplication()
{
    if (m_job.failed())
        return;
    m_job.showItem(64, uiCaption(TextId::ApplicationConfiguration), HeaderBlocks);
    // OnlyFiles skips records 254 and 255 and starts with the register files.
    if (m_job.kind() != JobKind::OnlyFiles) {
        transferRecord254();
        transferRecord255();
    }
    if (m_job.failed())
        return;
    RegisterFileTransfer(m_job).transferAll();
    if (m_job.config().vbcActive() && m_job.kind() == JobKind::Install)
        sendReportDefinitions();
    transferLogo(Logo::Graphic);
    transferLogo(Logo::Graphic2);
    transferLogo(Logo::Screen);
    transferKeys(KeyMode::All);
    // On receive, a memory-size reply longer than 7 bytes with 'K' at index 6 carries the keyboard
    // kind in byte 7.
    if (m_job.kind() == JobKind::Receive && !m_job.failed()) {
        const QByteArray reply = m_job.transact(LinkRequest::memorySize());
        if (reply.size() > 7 && reply.at(6) == 'K')
            m_job.receivedKeyboardKind = quint8(reply.at(7));
    }
    transferPlu();
    // Only after a send without error is the register told to initialise.
    if (m_job.sending() && !m_job.failed()) {
        m_job.showCommand(373);
        m_job.transact(LinkRequest::initialise(LinkRequest::Initialise::Other));
    }
}

void ContentTransfer::transferRecord254()
{
    if (m_job.failed())
        return;
    ApplicationConfig& config = m_job.config();
    if (m_job.sending()) {
        sendRecordBlocks(m_job, ConfigFile,
            config.modelFamily() == '1' ? config.toRegisterOrder() : config.toBytes());
        return;
    }
    const QByteArray bytes = readRecordBlocks(m_job, ConfigFile, ApplicationConfig::Size);
    if (m_job.failed())
        return;
    // A '1' at byte 1 marks the register's order; otherwise fromBytes parses the record, and a
    // failed parse leaves the current configuration unchanged.
    if (bytes.at(1) == '1')
        config = ApplicationConfig::fromRegisterOrder(bytes);
    else if (auto received = ApplicationConfig::fromBytes(bytes))
        config = *received;
}

void ContentTransfer::transferRecord255()
{
    if (m_job.failed())
        return;
    if (m_job.sending()) {
        // The text record always goes as exactly 10388 bytes: longer text is cut and shorter text
        // is zero-padded, giving 21 blocks, the last of 148 bytes.
        QByteArray text = m_job.textRecord().left(TextRecordSize);
        text.append(QByteArray(TextRecordSize - text.size(), '\0'));
        sendRecordBlocks(m_job, TextFile, text);
        return;
    }
    const QByteArray bytes = readRecordBlocks(m_job, TextFile, TextRecordSize);
    // On error the local text record is left as it was.
    if (!m_job.failed())
        m_job.textRecord() = bytes;
}

void ContentTransfer::transferPlu()
{
    PluTransfer(m_job).transfer();
}

void ContentTransfer::transferLogo(Logo logo)
{
    // The cast maps by underlying value, so Logo's members must stay in the same order as
    // LogoTransfer::Kind.
    LogoTransfer(m_job).transfer(static_cast<LogoTransfer::Kind>(logo));
}

int ContentTransfer::transferKeys(KeyMode mode, int n)
{
    // The same holds here: KeyMode's values must match KeyTransfer::Mode.
    return KeyTransfer(m_job).transfer(static_cast<KeyTransfer::Mode>(mode), n);
}

void ContentTransfer::sendReportDefinitions()
{
    ReportDefinitions::send(m_job);
}

void ContentTransfer::sendUpdateFile()
{
    UpdateFileTransfer(m_job).send();
}

} // namespace tillwise::comms
