/*
 * Holds the settings as 41 u16 values that start from defaults and are read and written low byte
 * first. fromBytes overwrites only the values the bytes fully cover, then applyRanges replaces any
 * value above its limit in Rules; values at offsets not in Rules are kept as read.
 */
#include "FwloadSettings.h"

#include "base/Errors.h"

#include <QFile>
#include <QSaveFile>

using namespace tillwise;

namespace fwload {

namespace {
// offset is a byte offset, max is inclusive and replacement is the value stored when max is
// exceeded.
struct Rule {
    int offset;
    uint16_t max;
    uint16_t replacement;
};

// Values above `max` are replaced when the file is read (every value is unsigned).
constexpr Rule Rules[] = {
    { 0, 15, 0 },
    { 2, 8, 3 },
    { 4, 1, 1 },
    { 6, 2, 0 },
    { 8, 1, 0 },
    { 10, 2, 0 },
    { 12, 0, 0 },
    { 14, 3, 0 },
    { 16, 255, 0 },
    { 18, 255, 0 },
    { 20, 255, 0 },
    { 22, 255, 0 },
    { 24, 1, 0 },
    { 26, 20, 0 },
    { 28, 31, 0 },
    { 30, 31, 0 },
    { 32, 9, 0 },
    { 34, 5, 0 },
    { 46, 7, 0 },
    { 48, 90, 67 },
    { 50, 16, 1 },
    { 52, 31, 0 },
    { 54, 7, 3 },
    { 56, 1, 0 },
    { 58, 31, 0 },
    { 60, 7, 3 },
    { 78, 31, 0 },
    { 80, 7, 3 },
};

struct Default {
    int offset;
    uint16_t value;
};

// Every offset not listed starts at 0. These defaults can differ from the replacements: offset 60
// starts at 7 but an out-of-range read gives 3.
constexpr Default Defaults[] = {
    { 2, 7 },
    { 4, 1 },
    { 32, 6 },
    { 48, 67 },
    { 54, 3 },
    { 60, 7 },
    { 80, 7 },
};
} // namespace

FwloadSettings::FwloadSettings()
{
    for (const Default& d : Defaults)
        setValue(d.offset, d.value);
}

FwloadSettings FwloadSettings::fromBytes(const QByteArray& bytes)
{
    FwloadSettings settings;
    // Stops at the last complete pair: 5 bytes set values 0 and 1, ignore byte 4 and leave the
    // rest at their defaults.
    for (int i = 0; i < ValueCount && 2 * i + 1 < bytes.size(); ++i) {
        settings.m_values[i] = uint16_t(static_cast<unsigned char>(bytes[2 * i])
            | (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    }
    settings.applyRanges();
    return settings;
}

void FwloadSettings::applyRanges()
{
    for (const Rule& rule : Rules) {
        // Offset 48 read as 100 exceeds 90 and becomes 67; offset 12 becomes 0 whenever it is
        // nonzero.
        if (value(rule.offset) > rule.max)
            setValue(rule.offset, rule.replacement);
    }
}

QByteArray FwloadSettings::toBytes() const
{
    // Always exactly FileSize bytes, whatever values are held.
    QByteArray out(FileSize, '\0');
    for (int i = 0; i < ValueCount; ++i) {
        out[2 * i] = char(m_values[i] & 0xFF);
        out[2 * i + 1] = char(m_values[i] >> 8);
    }
    return out;
}

FwloadSettings FwloadSettings::load(const QString& path)
{
    QFile file(path);
    // An open failure returns the defaults, which are not passed through applyRanges.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // At most FileSize bytes are read, so a longer file's tail is ignored.
    return fromBytes(file.read(FileSize));
}

Status FwloadSettings::save(const QString& path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return base::fileError(ErrorKind::FileCreate, path);
    // A short write or a failed commit gives FileWrite.
    if (file.write(toBytes()) != FileSize || !file.commit())
        return base::fileError(ErrorKind::FileWrite, path);
    return Status::success();
}

} // namespace fwload
