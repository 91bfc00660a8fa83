#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tillwise::base {
class SettingsRecord;
}

namespace tillwise::extras {

/// Everything the firmware-update offer needs apart from its window: where the updater
/// program lies, which update file and model suit the register's firmware, the
/// destination taken from the connection settings, and the updater's argument list,
/// started as a process and waited for.
class UpdateLauncher final {
public:
    /// The chosen update: the file's full path and the model name the updater knows.
    struct Choice {
        QString file;
        QString model;
    };

    /// Starts the program with its arguments (no shell) and returns once it has ended.
    using Runner = std::function<void(const QString& program, const QStringList& arguments)>;

    /// The updater beside the program: "fwload32" in the executable's folder, else in
    /// the program folder; empty when neither exists.
    static QString updaterPath();
    static bool updaterPresent() { return !updaterPath().isEmpty(); }
    /// The folder of update files: "Update" in the program folder.
    static QString updateFolder();

    /// The model name for a firmware prefix ("G1" -> "Korva60"); empty when the prefix
    /// has none.
    static QString modelForPrefix(const QString& prefix);
    /// The files of the folder matching *.bin, then *.vtz, then *.vtu (any case), each
    /// group in name order, as full paths.
    static QStringList updateFiles(const QString& folder);
    /// The first update file whose name starts with the firmware's two-character prefix
    /// (case matters) and whose prefix names a model; nothing when none qualifies.
    static std::optional<Choice> chooseFile(
        const QString& firmwareVersion, const QStringList& files);

    /// "COM" + (port index + 1) for a serial connection, empty for LAN.
    static QString serialDestination(const base::SettingsRecord& settings);
    /// The register address from `ipBase` as four decimal numbers separated by blanks
    /// for a LAN connection, empty otherwise.
    static QString networkAddress(const base::SettingsRecord& settings);
    /// The destination's arguments: the serial destination when there is one, else
    /// "LAN" and the four address numbers; empty when there is neither.
    static QStringList destination(const QString& serial, const QString& network);

    /// The updater's argument list: "-P" (write the program, then start it), the file,
    /// the model and the destination's arguments.
    static QStringList arguments(const Choice& choice, const QStringList& destination);

    /// Starts the updater as a QProcess and waits for it without a time limit (a process
    /// that cannot start ends the wait at once): the default `Runner`.
    static void run(const QString& program, const QStringList& arguments);
};

} // namespace tillwise::extras
