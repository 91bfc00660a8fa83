/*
 * Writes text analyses of a program's memory layout and of a memory backup. mapText lists the
 * address of each memory area from the configuration, adding an offset column for backups and
 * report-area addresses for family 2. pluList walks the PLU code index and the PLU records inside
 * a backup's memory to produce CSV lines. analyzeBackup reads the backup once, derives its
 * configuration with backupConfig, and writes the CSV before the text map.
 */
#include "store/StoreAnalysis.h"

#include "base/Errors.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "store/FileOperations.h"
#include "store/MemoryBackupFile.h"
#include "store/RegisterFileId.h"

#include <QSaveFile>

using namespace tillwise::base;

namespace tillwise::store {

namespace {
// Indexed by area number, as printed by mapText; the empty entries print no name.
const char* const kAreaNames[64] = { "ENDADDRESS", "TOTSAL", "GROUP", "DEPT", "PLU", "TAX", "CLERK",
    "SALPER", "TEND", "DRAWER", "PORA", "DISC", "CORR", "CURR", "REPO", "BALF", "TABLE", "ROOM",
    "ACCOUNT", "BALITEM", "MODI", "JOURNAL", "ENDORSE", "KEY", "MACRO", "MENU", "LEVEL", "TTYPE",
    "STLZR", "WLU", "CONDI", "ACTION", "INVOICE", "CLERKINT", "ELV", "KEY2", "COUPON", "RJOURNAL",
    "FTP", "TJOURNAL", "FCUBUFFER", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
    "", "E_KEY", "DLOGO", "BLOGO", "HLOGO", "PLUINDEX", "" };
const char* const kReportAreaNames[13] = { "T_COUNT", "T_TOTSAL", "T_GROUP", "T_DEPT", "T_PLU",
    "T_TAX", "T_TEND", "T_DRAWER", "T_PORA", "T_DISC", "T_CORR", "T_CURR", "T_STLZR" };

// Formats with printf rules and converts the result to Latin-1 bytes.
QByteArray line(const char* format, auto... values)
{
    return QString::asprintf(format, values...).toLatin1();
}

Status writeFile(const QString& path, const QByteArray& data)
{
    // Any open, write or commit failure is reported as a create error on path.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit())
        return Status::success();
    return fileError(ErrorKind::FileCreate, path);
}

int number(const QByteArray& bytes, bool bigEndian)
{
    // Missing bytes read as zero. Bytes 01 02 give 258 big-endian and 513 little-endian.
    const auto b0 = std::uint8_t((bytes.size() > 0 ? bytes[0] : 0));
    const auto b1 = std::uint8_t((bytes.size() > 1 ? bytes[1] : 0));
    return bigEndian ? (b0 << 8) | b1 : (b1 << 8) | b0;
}
} // namespace

QString StoreAnalysis::areaName(int index)
{
    return index >= 0 && index < 64 ? QString::fromLatin1(kAreaNames[index]) : QString();
}

QString StoreAnalysis::reportAreaName(int index)
{
    return index >= 0 && index < 13 ? QString::fromLatin1(kReportAreaNames[index]) : QString();
}

QByteArray StoreAnalysis::mapText(const ApplicationConfig& config, const QString& path, bool backup)
{
    QByteArray out = "file: " + path.toLocal8Bit() + "\r\n";
    if (!backup) {
        // Program maps begin with three fixed start lines; backup maps have none.
        out += line("Start AM = %8d (%8X)\r\n", 9, 9u);
        out += line("Start TM = %8d (%8X)\r\n", 5120, 5120u);
        out += line("Start RAM = %8d (%8X)\r\n", 15508, 15508u);
    }
    for (int index = 0; index < 64; ++index) {
        // Row 0 shows the memory used; each row k from 1 on shows fileBase(k - 1).
        const std::int32_t value = index == 0 ? config.memoryUsed() : config.fileBase(index - 1);
        const QByteArray name = areaName(index).toLatin1();
        if (backup) {
            // The backup column adds 15508 to each address, so an address of 100 shows offset
            // 15608.
            const std::int32_t offset = value + 15508;
            out += line("AM.Address[%2d] = %8d (%8X) offset = %8d (%8X) %s\r\n", index, value,
                unsigned(value), offset, unsigned(offset), name.constData());
        } else {
            out += line("AM.Address[%2d] = %8d (%8X) %s\r\n", index, value, unsigned(value),
                name.constData());
        }
    }
    if (config.modelFamily() == '2') {
        out += "\r\nTarn40 Total Offsets\r\n";
        // Report areas past the 13 named ones print an empty name.
        for (int index = 0; index < 32; ++index) {
            const std::int32_t value = config.reportArea(index);
            out += line("AM.T_Address[%2d] = %8d (%8X) %s\r\n", index, value, unsigned(value),
                reportAreaName(index).toLatin1().constData());
        }
    }
    return out;
}

ApplicationConfig StoreAnalysis::backupConfig(const MemoryBackupFile& backup)
{
    const QByteArray bytes = backup.config();
    // A byte 1 of '1' selects register byte order; anything else, including a record of one byte
    // or fewer, is read in PC order.
    if (bytes.size() > 1 && bytes[1] == '1')
        return ApplicationConfig::fromRegisterOrder(bytes);
    return *ApplicationConfig::fromBytes(bytes);
}

QByteArray StoreAnalysis::pluList(const MemoryBackupFile& backup)
{
    const ApplicationConfig config = backupConfig(backup);
    const bool bigEndian = config.modelFamily() == '1';
    const int records = config.records(RegisterFileId::Plu);
    const int codeSize = int(config.sizing(RegisterFileId::Plu, SizingField::CodeSize));
    const int captionSize = int(config.sizing(RegisterFileId::Plu, SizingField::CaptionSize));
    const int recordSize = int(config.sizing(RegisterFileId::Plu, SizingField::RecordSize));
    // The spacing of PLU records is the record size less the code and the 2-byte index number.
    // With record size 40 and code size 6, records lie 32 bytes apart; a negative value is used as
    // 0.
    const int stride = recordSize - codeSize - 2;
    // From 256 departments on, the department number takes two bytes.
    const int departmentBytes = config.records(RegisterFileId::Departments) >= 256 ? 2 : 1;
    const qint64 indexBase = config.fileBase(RegisterFileId::PluCodeIndex - 1);
    const qint64 pluBase = config.fileBase(RegisterFileId::Plu - 1);
    QByteArray out;
    for (int i = 0; i < records; ++i) {
        int r = i;
        if (codeSize > 0) {
            // Index entries start 8 bytes into the index area, each holding a 2-byte record number
            // followed by the code; with code size 3, entry 1 lies at index + 13. The code is
            // printed in hex from its last byte to its first.
            const QByteArray entry
                = backup.memory(indexBase + 8 + qint64(i) * (codeSize + 2), codeSize + 2);
            r = number(entry, bigEndian);
            out += line("%8d;", r);
            for (int k = codeSize - 1; k >= 0; --k)
                out += line("%02X", unsigned(std::uint8_t(entry[2 + k])));
        } else {
            // Without a code index, records are taken in order and numbered from 1.
            out += line("%8d\r\n", i + 1);
        }
        const QByteArray plu = backup.memory(
            pluBase + qint64(r) * std::max(stride, 0), captionSize + departmentBytes);
        QByteArray caption = plu.left(captionSize);
        // The caption ends at its first NUL, or at captionSize if there is none.
        const int nul = caption.indexOf('\0');
        if (nul >= 0)
            caption.truncate(nul);
        const int department = departmentBytes == 2
            ? number(plu.mid(captionSize, 2), bigEndian)
            : std::uint8_t(plu.size() > captionSize ? plu[captionSize] : 0);
        out += ";" + caption + line(";%d\r\n", department);
    }
    return out;
}

Status StoreAnalysis::analyzeProgram(const ApplicationConfig& config, const QString& vapPath)
{
    const QString target = FileOperations::withExtension(vapPath, QStringLiteral(".TXT"));
    return writeFile(target, mapText(config, vapPath, false));
}

Status StoreAnalysis::analyzeBackup(const QString& vbuPath)
{
    const Result<MemoryBackupFile> backup = MemoryBackupFile::read(vbuPath);
    if (!backup.ok()) {
        // A format error becomes the invalid-backup message; any other read failure becomes a
        // file-read error on the backup path.
        if (backup.error().kind == ErrorKind::Format)
            return Error { uiText(TextId::InvalidBackupFile), TextId::InvalidBackupFile,
                ErrorKind::Format, vbuPath };
        return fileError(ErrorKind::FileRead, vbuPath);
    }
    const QString csv = FileOperations::withExtension(vbuPath, QStringLiteral(".CSV"));
    const Status written = writeFile(csv, pluList(*backup));
    // A failed CSV write ends the command before the text map is written.
    if (!written.ok())
        return written;
    const QString text = FileOperations::withExtension(vbuPath, QStringLiteral(".TXT"));
    return writeFile(text, mapText(backupConfig(*backup), vbuPath, true));
}

} // namespace tillwise::store
