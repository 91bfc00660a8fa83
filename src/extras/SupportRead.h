#pragma once

#include "extras/SupportMail.h"

#include <QDateTime>
#include <QString>

namespace tillwise::comms {
class JobRunner;
}

namespace tillwise::extras {

/// Reads what a support mail attaches from the connected register: its information, its
/// configuration (received into a new container) and a backup of its memory. Each item
/// that fails is marked and the read goes on. The caller has closed the open application
/// and prepared the link; afterwards no application is open.
class SupportRead final {
public:
    struct Outcome {
        bool information = false;
        bool configuration = false;
        bool memory = false;
        QString firmware;
        QString serial;
        /// The files for SupportPackage::pack().
        SupportPackage::Read files;
    };

    /// Reads into `folder`. With `chosenConfiguration` that container (the user's, never
    /// deleted) goes into the package instead of one received from the register.
    static Outcome run(comms::JobRunner& runner, const QString& folder,
        const QString& chosenConfiguration = QString(),
        const QDateTime& now = QDateTime::currentDateTime());
};

} // namespace tillwise::extras
