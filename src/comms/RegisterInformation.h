#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace tillwise::comms {

/// What the PC learns about a connected register's firmware with the register-information
/// job: version text, serial number, the further figures, and whether a newer firmware file
/// for this model lies in the program's Update folder.
class RegisterInformation final {
public:
    /// Gives the entries of the Update folder when the update rule needs them.
    using UpdateListing = std::function<QStringList()>;

    QString firmwareVersion;
    QString serialNumber;
    std::array<int, 26> details {};
    bool updateAvailable = false;

    /// Takes one part of the register's information answer: record kind 1 ("15;1;version;
    /// serial") sets version, serial and the update flag, record kind 2 ("15;2;" and 26
    /// figures) the details; anything else is ignored. A figure that is not a decimal
    /// number reads as 0. Without a listing the program's Update folder is read.
    void readPart(const QByteArray& part, const UpdateListing& updateListing = {});
};

} // namespace tillwise::comms
