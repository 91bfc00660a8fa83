#pragma once

#include "common/Result.h"
#include "store/ApplicationConfig.h"

#include <QByteArray>
#include <QString>

namespace tillwise::store {

class MemoryBackupFile;

/// The two service analyses: the memory map of an application or of a register memory
/// backup as a text file, and the PLU list of a backup as a CSV file.
class StoreAnalysis final {
public:
    /// Name of memory area 0..63 and of report area 0..31.
    static QString areaName(int index);
    static QString reportAreaName(int index);

    /// The text of the memory-map file; `backup` adds the file offsets of a .vbu.
    static QByteArray mapText(const ApplicationConfig& config, const QString& path, bool backup);
    /// The PLU list of a backup (record numbers, codes, captions, departments).
    static QByteArray pluList(const MemoryBackupFile& backup);
    /// The backup's configuration in PC order (family-1 registers keep it big-endian).
    static ApplicationConfig backupConfig(const MemoryBackupFile& backup);

    /// Analyze Program: writes the open application's path with extension .TXT; a failure
    /// is a "File Create Error" for it.
    static Status analyzeProgram(const ApplicationConfig& config, const QString& vapPath);
    /// Analyze Backup: checks the file, then writes its .CSV and .TXT beside it. A failure
    /// is "Invalid Backup File" (its text under its caption), or a "File Read Error" or
    /// "File Create Error" with the path.
    static Status analyzeBackup(const QString& vbuPath);
};

} // namespace tillwise::store
