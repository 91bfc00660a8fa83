/*
 * Parses the register's information answer, one part at a time, into the firmware version, serial
 * number, update flag and detail figures. Fields are split from the part, decoded and trimmed
 * before the record kind is checked.
 */
#include "comms/RegisterInformation.h"

#include "base/LineFile.h"
#include "common/AnsiText.h"
#include "comms/FirmwareUpdateRules.h"

using namespace tillwise::base;

namespace tillwise::comms {

namespace {

bool blankOrControl(QChar c)
{
    return c.unicode() <= 0x20 || c.unicode() == 0x7F;
}

// Trimming drops spaces, control characters and DEL at both ends of a field after it is decoded.
QString trimField(const QByteArray& field)
{
    const QString text = AnsiText::decode(field);
    qsizetype begin = 0, end = text.size();
    while (begin < end && blankOrControl(text.at(begin)))
        ++begin;
    while (end > begin && blankOrControl(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

constexpr qsizetype PartSize = 512;
constexpr qsizetype DetailRecordFields = 28;

} // namespace

void RegisterInformation::readPart(const QByteArray& part, const UpdateListing& updateListing)
{
    QStringList fields;
    for (const QByteArray& field : LineFile::splitFields(part.left(PartSize)))
        fields.append(trimField(field));
    // Parts that do not start with "15" and a record kind are ignored and leave the fields
    // unchanged.
    if (fields.size() < 2 || fields.at(0) != QLatin1String("15"))
        return;

    if (fields.at(1) == QLatin1String("1")) {
        const QString version = fields.value(2);
        const QString serial = fields.value(3);
        firmwareVersion = version.isEmpty() ? QStringLiteral("no Programversion") : version;
        // The update flag is set only when a version field is present. Without a version field the
        // flag is cleared, and an empty version still shows its placeholder.
        if (fields.size() > 2) {
            updateAvailable = FirmwareUpdateRules::updateAvailable(firmwareVersion,
                updateListing ? updateListing() : FirmwareUpdateRules::updateFolderEntries());
        } else {
            updateAvailable = false;
        }
        serialNumber = serial.isEmpty() ? QStringLiteral("no serial number") : serial;
    } else if (fields.at(1) == QLatin1String("2") && fields.size() == DetailRecordFields) {
        // Fields 2..27 fill details 0..25, so "15;2;7;x;..." gives details[0] = 7 and details[1] =
        // 0.
        for (std::size_t i = 0; i < details.size(); ++i) {
            bool ok = false;
            const int value = fields.at(qsizetype(i) + 2).toInt(&ok, 10);
            details[i] = ok ? value : 0;
        }
    }
}

} // namespace tillwise::comms
