/*
 * Keeps the connection settings as one fixed 194-byte array whose fields are read and written at
 * fixed offsets, 16-bit values low byte first. load picks the file through loadPath, checks the
 * 9-byte header and the record length, and repairs out-of-range fields with correct. Any failure
 * falls back to the defaults and writes them through save, which picks its file through savePath
 * and writes it with QSaveFile.
 */
#include "base/SettingsRecord.h"

#include "base/ApplicationPath.h"
#include "base/Errors.h"
#include "base/ProgramPaths.h"
#include "common/AnsiText.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tillwise::base {

// The explicit length keeps the trailing NUL in the array, which a bare literal would stop at;
// header and record together make the 203-byte FileSize.
const QByteArray SettingsRecord::FileHeader("VSET1.00\0", 9);

namespace {
constexpr int kBaudRates[] = { 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200 };
// Index 6 is 57600 baud.
constexpr int kDefaultBaudIndex = 6;
constexpr int kMaxComPortIndex = 254;
constexpr int kMaxRegisterNumber = 24;
constexpr int kMaxReportFormat = 2;
} // namespace

SettingsRecord::SettingsRecord()
{
    setDefaults();
}

SettingsRecord SettingsRecord::fromBytes(const QByteArray& bytes)
{
    SettingsRecord record;
    // Taken as is, without correct(): longer input is cut to 194 bytes, shorter input padded with
    // zeros.
    record.m_bytes = bytes.left(RecordSize);
    record.m_bytes.resize(RecordSize, '\0');
    return record;
}

void SettingsRecord::setDefaults()
{
    // Clearing first leaves every field not set below at zero, the texts and every selection
    // except register 1 included.
    m_bytes = QByteArray(RecordSize, '\0');
    setBaudIndex(kDefaultBaudIndex);
    setRegisterNumber(1);
    setRegisterSelected(1, true);
}

void SettingsRecord::correct()
{
    // The 16-bit readers never return a negative value, so only the upper bounds need checking.
    if (baudIndex() > 7)
        setBaudIndex(kDefaultBaudIndex);
    if (comPortIndex() > kMaxComPortIndex)
        setComPortIndex(0);
    if (registerNumber() > kMaxRegisterNumber)
        setRegisterNumber(1);
    if (reportFormat() > kMaxReportFormat)
        setReportFormat(0);
}

QString SettingsRecord::loadPath(const QString& applicationPath)
{
    const QString vst = ApplicationPath::replaceExtension(applicationPath, QStringLiteral(".VST"));
    // An empty result, or a .VST that does not exist, falls back to the program's .SET.
    if (!vst.isEmpty() && QFileInfo::exists(vst))
        return vst;
    return ProgramPaths::withExtension(QStringLiteral(".SET"));
}

QString SettingsRecord::savePath(const QString& applicationPath)
{
    // Unlike loadPath this tests the application file itself, so an application's .VST is created
    // as soon as its application file exists.
    if (!applicationPath.isEmpty() && QFileInfo::exists(applicationPath))
        return ApplicationPath::replaceExtension(applicationPath, QStringLiteral(".VST"));
    return ProgramPaths::withExtension(QStringLiteral(".SET"));
}

Status SettingsRecord::load(const QString& applicationPath)
{
    // Reset first so that a failed read ends with the defaults in m_bytes, which the fallback save
    // then writes.
    setDefaults();
    QFile file(loadPath(applicationPath));
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray header = file.read(FileHeader.size());
        const QByteArray record = file.read(RecordSize);
        // A file with the right header but fewer than 194 record bytes counts as damaged; bytes
        // after the record are ignored.
        if (header == FileHeader && record.size() == RecordSize) {
            m_bytes = record;
            correct();
            return Status::success();
        }
    }
    // Missing, foreign or cut short: start again from the defaults and keep them on disk.
    return save(applicationPath);
}

Status SettingsRecord::save(const QString& applicationPath) const
{
    const QString path = savePath(applicationPath);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fileError(ErrorKind::FileCreate, path);
    // A short write of either part counts as failure; cancelWriting then discards the pending
    // write, so the existing settings file is not replaced.
    const bool written
        = file.write(FileHeader) == FileHeader.size() && file.write(m_bytes) == RecordSize;
    if (!written || !file.commit()) {
        file.cancelWriting();
        return fileError(ErrorKind::FileWrite, path);
    }
    return Status::success();
}

int SettingsRecord::baudRate() const
{
    const int index = baudIndex();
    // Example: index 3 gives 9600, index 9 gives 0.
    return index >= 0 && index < int(std::size(kBaudRates)) ? kBaudRates[index] : 0;
}

void SettingsRecord::setFlag(LinkFlag flag, bool on)
{
    // Example: flags 0x11 with Lan switched off give 0x01; other bits are kept.
    setLinkFlags(on ? (linkFlags() | flag) : (linkFlags() & ~flag));
}

bool SettingsRecord::registerSelected(int registerNumber) const
{
    if (registerNumber < 1 || registerNumber > MaxRegisters)
        return false;
    // Register n's byte is at 121 + n - 1: register 1 at 121, register 64 at 184, just before
    // ipBase at 185. Only the value 1 counts as selected.
    return m_bytes.at(121 + registerNumber - 1) == 1;
}

void SettingsRecord::setRegisterSelected(int registerNumber, bool selected)
{
    // A register number outside 1..64 is ignored without a change.
    if (registerNumber >= 1 && registerNumber <= MaxRegisters)
        m_bytes[121 + registerNumber - 1] = selected ? 1 : 0;
}

void SettingsRecord::setU16(int offset, int value)
{
    // Low byte first: 0x1234 is stored as 0x34 then 0x12; bits above 16 are dropped.
    m_bytes[offset] = static_cast<char>(value & 0xFF);
    m_bytes[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
}

QByteArray SettingsRecord::text(int offset, int size) const
{
    return AnsiText::untilNul(m_bytes.mid(offset, size));
}

void SettingsRecord::setText(int offset, int size, const QByteArray& value)
{
    // Room for the terminating NUL; the rest of the slot is cleared.
    QByteArray slot = AnsiText::untilNul(value).left(size - 1);
    // Example: a 25-byte value for the 20-byte phone slot keeps its first 19 bytes, then a NUL.
    slot.resize(size, '\0');
    m_bytes.replace(offset, size, slot);
}

std::array<std::uint8_t, 4> SettingsRecord::address(int offset) const
{
    // Bytes come back in stored order, so the byte at offset is the most significant.
    return { static_cast<std::uint8_t>(m_bytes.at(offset)),
        static_cast<std::uint8_t>(m_bytes.at(offset + 1)),
        static_cast<std::uint8_t>(m_bytes.at(offset + 2)),
        static_cast<std::uint8_t>(m_bytes.at(offset + 3)) };
}

void SettingsRecord::setAddress(int offset, const std::array<std::uint8_t, 4>& value)
{
    // The callers pass 185 or 189, so the four bytes end at 188 or 192, inside the record.
    for (int i = 0; i < 4; ++i)
        m_bytes[offset + i] = static_cast<char>(value[i]);
}

} // namespace tillwise::base
