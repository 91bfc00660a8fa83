#pragma once

#include <QString>

#include <array>

/// What the PC learns about a connected register's firmware with the register-information
/// job: version text, serial number, the further figures, and whether a newer firmware file
/// for this model lies in the program's Update folder.
class CRInformation final {
public:
    QString firmwareVersion;
    QString serialNumber;
    std::array<int, 26> details{};
    bool updateAvailable = false;
};
