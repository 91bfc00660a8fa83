/*
 * Copies a register's configuration record, text record, memory image and keys into a backup file,
 * or from that file back into the register, in the direction the job's kind gives. run() drives
 * the whole job. It checks the file and the register's identity, opens the file, then for a
 * restore loads the two records and clears the register's memory; the content records and memory
 * follow, and the keys come last. The file is read or written strictly in sequence (header,
 * configuration, text, memory), so the steps must keep this order. Each step reports errors to the
 * job and does nothing once the job has failed.
 */
#include "comms/MemoryBackupJob.h"

#include "base/BoundedFile.h"
#include "base/ReadLimits.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "comms/ApplicationCheck.h"
#include "comms/ContentTransfer.h"
#include "comms/JobContext.h"
#include "comms/JobErrors.h"
#include "comms/RegisterSteps.h"
#include "store/ApplicationConfig.h"
#include "store/MemoryBackupFile.h"

#include <algorithm>

using namespace tillwise::base;
using namespace tillwise::store;

namespace tillwise::comms {

namespace {

// The text record always takes exactly this many bytes in the file: writeRecords pads or cuts it
// to this size, and readRecords refuses a shorter read.
constexpr int kTextRecordSize = 10388;
// Bytes in front of the memory data in each memory-read reply; they are checked for in the length
// and are not written to the file.
constexpr int kMemoryReadHeader = 8;

} // namespace

// Any kind other than Backup is treated as a restore.
bool MemoryBackupJob::backup() const
{
    return m_job.kind() == JobKind::Backup;
}

void MemoryBackupJob::run()
{
    if (m_job.failed())
        return;
    // A restore clears the register's memory and writes the image over it: a backup that
    // does not hold the whole image is refused before the register is asked anything.
    if (!backup() && !MemoryBackupFile::checkRestorable(m_job.applicationPath()).ok()) {
        m_job.fail(JobErrors::ReadFailed);
        return;
    }
    const QByteArray identity = m_job.transact(LinkRequest::identity());
    // A timeout, or a reply of at most one byte (an empty one, for example), becomes
    // NotSupportedByFlash; the TimeOut is cleared first so that the job reports the new error
    // instead.
    if (m_job.error() == JobErrors::TimeOut || (!m_job.failed() && identity.size() <= 1)) {
        // Firmware that does not know the identity request cannot copy its memory.
        m_job.clearError();
        m_job.fail(JobErrors::NotSupportedByFlash);
    }
    if (m_job.failed() || !openFile())
        return;

    if (!backup()) {
        if (!readRecords())
            return;
        // The register's memory, taken from its identity reply, must hold the image the
        // configuration record describes. This is checked before clearMemory, so a refused restore
        // leaves the register as it was.
        if (std::int64_t(ApplicationCheck::memorySize(identity)) < m_job.config().memoryUsed()) {
            m_job.fail(JobErrors::NotEnoughMemory);
            return;
        }
        RegisterSteps::clearMemory(m_job);
        // A log-in is sent only for a nonzero dealer id in the configuration just read from the
        // file.
        if (m_job.config().dealerId() != 0)
            RegisterSteps::logIn(m_job);
    }

    ContentTransfer content(m_job);
    content.transferRecord254();
    content.transferRecord255();
    // The two records are written here, after the header and before copyMemory appends the memory,
    // which matches the file layout.
    if (backup() && !m_job.failed() && !writeRecords())
        return;

    copyMemory();
    content.transferKeys(ContentTransfer::KeyMode::All);
    // A restore ends by asking the register to initialise; this is skipped after any error.
    if (!backup() && !m_job.failed())
        m_job.transact(LinkRequest::initialise(LinkRequest::Initialise::Other));
    // An older backup of that name is replaced only now, by the complete new one.
    if (backup() && !m_job.failed() && !m_out.commit())
        m_job.fail(JobErrors::SendFailed);
}

bool MemoryBackupJob::openFile()
{
    if (backup()) {
        m_out.setFileName(m_job.applicationPath());
        // The backup starts with the magic bytes; a short write counts as a failed write.
        if (!m_out.open(QIODevice::WriteOnly)
            || m_out.write(MemoryBackupFile::magic()) != MemoryBackupFile::magic().size()) {
            m_job.fail(JobErrors::SendFailed);
            return false;
        }
        return true;
    }
    // A restore reads a regular file of a backup's size only: never a pipe or a device.
    m_in.setFileName(m_job.applicationPath());
    // The file is size-checked before it is opened, and reading starts after the 9-byte header,
    // which the caller has already checked.
    if (!BoundedFile::check(m_in.fileName(), ReadLimits::MemoryBackup)
        || !m_in.open(QIODevice::ReadOnly) || !m_in.seek(HeaderSize)) {
        m_job.fail(JobErrors::ReadFailed);
        return false;
    }
    return true;
}

bool MemoryBackupJob::readRecords()
{
    // Both records sit directly after the header, the configuration first. A short read of either
    // one fails the job without changing the job's records.
    const QByteArray config = m_in.read(ApplicationConfig::Size);
    const QByteArray text = m_in.read(kTextRecordSize);
    if (config.size() != ApplicationConfig::Size || text.size() != kTextRecordSize) {
        m_job.fail(JobErrors::ReadFailed);
        return false;
    }
    m_job.config() = *ApplicationConfig::fromBytes(config);
    m_job.textRecord() = text;
    return true;
}

bool MemoryBackupJob::writeRecords()
{
    QByteArray text = m_job.textRecord().left(kTextRecordSize);
    // Pads a short text record with zeros: a 10000-byte record gets 388 zero bytes, giving 10388.
    text.append(QByteArray(kTextRecordSize - text.size(), '\0'));
    if (m_out.write(m_job.config().toBytes()) != ApplicationConfig::Size
        || m_out.write(text) != kTextRecordSize) {
        m_job.fail(JobErrors::SendFailed);
        return false;
    }
    return true;
}

void MemoryBackupJob::copyMemory()
{
    if (m_job.failed())
        return;
    // A negative memoryUsed counts as 0, which gives no chunks.
    const std::int64_t used = std::max<std::int64_t>(0, m_job.config().memoryUsed());
    m_job.showItem(
        TextId::Command, uiCaption(TextId::MemoryBackup), (used + ChunkSize - 1) / ChunkSize);
    for (std::int64_t address = 0; address < used && !m_job.failed(); address += ChunkSize) {
        // Only the last chunk is short: 1300 bytes goes as 512, 512 and 276.
        const int length = int(std::min<std::int64_t>(ChunkSize, used - address));
        if (backup()) {
            const QByteArray reply
                = m_job.transact(LinkRequest::memoryRead(std::uint32_t(address), length));
            if (m_job.failed())
                return;
            // The reply must hold exactly the 8 header bytes plus the requested length; anything
            // else fails the read.
            if (reply.size() != kMemoryReadHeader + length) {
                m_job.fail(JobErrors::ReadFailed);
                return;
            }
            if (m_out.write(reply.mid(kMemoryReadHeader)) != length) {
                m_job.fail(JobErrors::SendFailed);
                return;
            }
        } else {
            const QByteArray chunk = m_in.read(length);
            if (chunk.size() != length) {
                m_job.fail(JobErrors::ReadFailed);
                return;
            }
            // Errors from the write request end the loop through the failed() check in its
            // condition.
            m_job.transact(LinkRequest::memoryWrite(std::uint32_t(address), chunk));
        }
    }
}

} // namespace tillwise::comms
