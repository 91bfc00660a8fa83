#pragma once

#include "files/PluCodeIndex.h"

#include <QByteArray>
#include <QFile>

#include <optional>

namespace tillwise::comms {

class JobContext;

/// The PLU file on the wire: by record number (register file 10000) or, when PLU codes
/// are configured, by position in the PLU code index (register file 244) with the
/// register's index commands; and the PLU lines of the update file with the reorganising
/// of a full PLU area.
class PluTransfer final {
public:
    static constexpr int RecordSize = 194;
    static constexpr int InventoryOffset = 167;
    static constexpr int InventorySize = 9;

    explicit PluTransfer(JobContext& job)
        : m_job(job)
    {
    }

    /// The whole PLU file, sent or received as the job's direction says.
    void transfer();

    /// Index mode: the configuration has a PLU code size.
    static bool indexMode(JobContext& job);
    /// Sends the inventory fields as zeros when only the first register of a network
    /// keeps stock (`InventoryFirstOnly` and this register is not the first).
    static void applyInventoryFirstOnly(JobContext& job, QByteArray& record);

    // The update file's PLU lines in index mode.
    /// Writes or deletes PLU record `pluRecord` (1-based); a write is skipped once the
    /// article file is full.
    void sendFromUpdate(int pluRecord, bool remove);
    /// After the last line: "C" "P" "B" when a PLU was deleted, else "C" "P" "M"; nothing
    /// when no PLU line was sent.
    void finishUpdate();
    bool articleFileFull() const { return m_full; }

private:
    void send();
    void receive();
    /// Reorganises the PLU area ("C" "P" "B" after a delete in this job, else "C" "P" "M").
    void reorganise();
    /// The update file's position of a PLU record: its place in the code index, else
    /// its record number.
    int positionOf(int pluRecord);
    /// PLU record `pluRecord` (1-based) as it travels; empty when it cannot be read.
    QByteArray wireRecord(QFile& file, int pluRecord);

    JobContext& m_job;
    bool m_anyLine = false;
    bool m_deleted = false;
    bool m_full = false;
    std::optional<files::PluCodeIndex> m_index;
    QFile m_file;
};

} // namespace tillwise::comms
