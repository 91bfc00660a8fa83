#pragma once

#include <QByteArray>
#include <QFile>

namespace tillwise::comms {

class JobContext;

/// Job kinds 6 and 7: copies a register's configuration, text record, memory image and
/// keys into a backup file (.vbu), or from one back into a register.
///
/// The caller has written (backup) or checked (restore) the 9-byte file header; the job's
/// application path is the backup file. A restore refuses a file whose size is not the one
/// its configuration record gives (error 1) before it sends anything. The file is: header,
/// configuration record (5111), text record (10388), then `memoryUsed` bytes of register memory
/// from address 0.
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
    QFile m_file;
};

} // namespace tillwise::comms
