#pragma once

#include <QString>
#include <QStringList>

namespace tillwise::store {
class ApplicationConfig;
}

namespace tillwise::shell {

/// What the main window shows of the open application in its empty area: the file, the
/// model and country, the memory the application needs, every register file that has
/// records with its record count, and the changes waiting in the update file. (The result
/// of the last transfer is not kept anywhere, so it is not shown.)
class ApplicationOverview final {
public:
    /// The lines for the application at `path` with configuration `config`.
    static QStringList lines(const store::ApplicationConfig& config, const QString& path);
};

} // namespace tillwise::shell
