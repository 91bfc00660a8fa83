#pragma once

#include <QString>
#include <QStringList>

namespace tillwise::comms {

/// The rules on a register's firmware version text ("G3151202": a two-character model
/// prefix and the firmware's date as YYMMDD): date validity, whether a newer firmware file
/// for the model lies in the program's Update folder, and whether an update is mandatory.
class FirmwareUpdateRules final {
public:
    /// The oldest firmware date that can report its information (job gate) and the date
    /// a firmware must be later than for the details (detail gate).
    static constexpr int InformationSince = 100820;

    /// The YYMMDD date of six characters, or -1 when they are not six decimal digits
    /// forming a real calendar date (years 00..99).
    static int date(const QString& yymmdd);
    /// The date held in characters 3..8 of a version text or file name, or -1.
    static int versionDate(const QString& version);

    /// True when a file of `entryNames` (as listed, in that order) carries a later date
    /// for the same model: the first entry with the version's two-character prefix
    /// decides when its date is invalid (false) or later (true); earlier ones are passed.
    static bool updateAvailable(const QString& firmwareVersion, const QStringList& entryNames);
    /// The same over the program's "Update" folder, in the order the file system gives.
    static bool updateAvailable(const QString& firmwareVersion);
    /// Every entry of the program's "Update" folder, unsorted; empty when it is missing.
    static QStringList updateFolderEntries();

    /// The mandatory-update rule: G3 firmware of 151202, and any firmware of
    /// 151101..151130 except the "V" models.
    static bool updateRequired(const QString& firmwareVersion);
};

} // namespace tillwise::comms
