#pragma once

#include <QByteArray>
#include <QFile>
#include <QSaveFile>

namespace tillwise::comms {

class JobContext;

/// Job kinds 6 and 7: copies a register's configuration, text record, memory image and
/// keys into a backup file (.vbu), or from one back into a register.
///
/// The job's application path is the backup file. The file is: the 9-byte header,
/// configuration record (5111), text record (10388), then `memoryUsed` bytes of register
/// memory from address 0. For a restore the caller has checked the header, and the job
/// refuses a file whose size is not the one its configuration record gives (error 1)
/// before it sends anything. A backup is written whole to a temporary file beside the
/// target, which replaces an older backup only when the job ends without error.
class MemoryBackupJob final {
public:
    static constexpr int ChunkSize = 512;
    static constexpr int HeaderSize = 9;

    explicit MemoryBackupJob(JobContext& job)
        : m_job(job)
    {
    }
    /// Runs the backup or the restore, as the job's kind says; errors go to the job.
    void run();

private:
    bool backup() const;
    bool openFile();
    bool readRecords();
    bool writeRecords();
    void copyMemory();

    JobContext& m_job;
    QFile m_in; ///< the backup a restore reads
    QSaveFile m_out; ///< the backup being written
};

} // namespace tillwise::comms
