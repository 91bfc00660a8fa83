/*
 * Judges firmware version strings of eight characters in which characters 2..7 form a yymmdd date.
 * date() validates that part. updateAvailable compares it with Update-folder entries whose names
 * share the version's first two characters. updateRequired flags certain date values. An invalid
 * date gives -1 and makes the checks answer false.
 */
#include "comms/FirmwareUpdateRules.h"

#include "base/ProgramPaths.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

using namespace tillwise::base;

namespace tillwise::comms {

int FirmwareUpdateRules::date(const QString& yymmdd)
{
    // "151202" passes as 151202, while "15A202" or "150230" gives -1.
    if (yymmdd.size() != 6)
        return -1;
    for (QChar c : yymmdd) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    }
    const int value = yymmdd.toInt();
    const int year = value / 10000, month = value / 100 % 100, day = value % 100;
    // Two-digit years: 00 is a leap year as 2000 was.
    if (!QDate(2000 + year, month, day).isValid())
        return -1;
    return value;
}

int FirmwareUpdateRules::versionDate(const QString& version)
{
    // Characters 2..7 are taken: "G3151202" gives 151202.
    return version.size() < 8 ? -1 : date(version.mid(2, 6));
}

bool FirmwareUpdateRules::updateAvailable(
    const QString& firmwareVersion, const QStringList& entryNames)
{
    if (firmwareVersion.size() != 8)
        return false;
    const int current = versionDate(firmwareVersion);
    if (current < 0)
        return false;
    const QString prefix = firmwareVersion.left(2);
    for (const QString& entry : entryNames) {
        // completeBaseName drops only the last extension, so "G3160101.bin" is compared as
        // "G3160101".
        const QString name = QFileInfo(entry).completeBaseName();
        if (name.left(2) != prefix)
            continue;
        const int offered = versionDate(name);
        // A same-prefix entry whose date does not parse ends the search with false at once.
        if (offered < 0)
            return false;
        // Dates compare as yymmdd numbers, so 160101 is newer than 151202.
        if (offered > current)
            return true;
    }
    return false;
}

bool FirmwareUpdateRules::updateAvailable(const QString& firmwareVersion)
{
    return updateAvailable(firmwareVersion, updateFolderEntries());
}

QStringList FirmwareUpdateRules::updateFolderEntries()
{
    const QDir folder(ProgramPaths::file(QStringLiteral("Update")));
    if (!folder.exists())
        return {};
    return folder.entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
}

bool FirmwareUpdateRules::updateRequired(const QString& firmwareVersion)
{
    // Versions starting with 'V' never need the update.
    if (firmwareVersion.size() != 8 || firmwareVersion.startsWith(QLatin1Char('V')))
        return false;
    const int d = versionDate(firmwareVersion);
    if (d < 0)
        return false;
    // Any version dated 151101 to 151130 needs it, and so does a G3 version dated 151202.
    return (firmwareVersion.startsWith(QLatin1String("G3")) && d == 151202)
        || (d >= 151101 && d <= 151130);
}

} // namespace tillwise::comms
