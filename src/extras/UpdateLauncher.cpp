/*
 * Prepares and starts the external firmware updater. It locates the updater executable and lists
 * the update files in a folder. It picks the file and updater model that match the register's
 * firmware prefix. It builds a serial-port or LAN destination from the settings. It then runs the
 * updater with "-P", file, model and destination, blocking until it exits.
 */
#include "extras/UpdateLauncher.h"

#include "base/ProgramPaths.h"
#include "base/SettingsRecord.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>

using namespace tillwise::base;

namespace tillwise::extras {

namespace {

// Prefixes are compared exactly and case-sensitively against the firmware's first two characters.
struct PrefixModel {
    const char* prefix;
    const char* model;
};

// Firmware prefixes and the updater's model names. "BRANDEL" is not in the updater's
// model list; it takes it as its first model.
constexpr PrefixModel PrefixModels[] = {
    { "G1", "Korva60" },
    { "G3", "Korva30" },
    { "G4", "BRANDEL" },
    { "H4", "Korva7000" },
    { "F2", "Korva9000" },
    { "F6", "Korva9000" },
};

const QString UpdaterName = QStringLiteral("fwload32");

// Waits for the process in a local loop that keeps windows painted but takes no input.
void startAndWait(const QString& program, const QStringList& arguments)
{
    // The updater's output goes straight to this program's own stdout and stderr.
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            loop.quit();
    });
    process.start();
    // A start that fails at once is caught here, because quitting the loop before exec() would not
    // stop exec() from blocking.
    if (process.state() == QProcess::NotRunning)
        return;
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

// The application folder is searched first and the program folder second. The first regular,
// executable file named fwload32 wins, and an empty string means none was found.
// applicationDirPath() is used only when an application object exists.
QString UpdateLauncher::updaterPath()
{
    QStringList folders;
    if (QCoreApplication::instance())
        folders << QCoreApplication::applicationDirPath();
    folders << ProgramPaths::folder();
    for (const QString& folder : std::as_const(folders)) {
        const QFileInfo candidate(QDir(folder).filePath(UpdaterName));
        if (candidate.isFile() && candidate.isExecutable())
            return candidate.absoluteFilePath();
    }
    return {};
}

QString UpdateLauncher::updateFolder()
{
    return ProgramPaths::file(QStringLiteral("Update"));
}

QString UpdateLauncher::modelForPrefix(const QString& prefix)
{
    for (const PrefixModel& entry : PrefixModels) {
        if (prefix == QLatin1String(entry.prefix))
            return QLatin1String(entry.model);
    }
    return {};
}

// All .bin files come first, then .vtz, then .vtu, each group sorted by name ignoring case. This
// order decides which file chooseFile() picks.
QStringList UpdateLauncher::updateFiles(const QString& folder)
{
    const QDir dir(folder);
    QStringList files;
    for (const char* pattern : { "*.bin", "*.vtz", "*.vtu" }) {
        const QStringList names
            = dir.entryList({ QLatin1String(pattern) }, QDir::Files, QDir::Name | QDir::IgnoreCase);
        for (const QString& name : names)
            files << dir.absoluteFilePath(name);
    }
    return files;
}

// Takes the firmware's first two characters, for example "F612" gives "F6". It returns the first
// file whose name starts with exactly those characters, together with that prefix's updater model.
// An unknown or too-short prefix, or no matching file, gives nothing.
std::optional<UpdateLauncher::Choice> UpdateLauncher::chooseFile(
    const QString& firmwareVersion, const QStringList& files)
{
    const QString prefix = firmwareVersion.left(2);
    const QString model = modelForPrefix(prefix);
    if (prefix.size() < 2 || model.isEmpty())
        return std::nullopt;
    for (const QString& file : files) {
        if (QFileInfo(file).fileName().left(2) == prefix)
            return Choice { file, model };
    }
    return std::nullopt;
}

QString UpdateLauncher::serialDestination(const SettingsRecord& settings)
{
    if (settings.hasFlag(SettingsRecord::Lan))
        return {};
    // The port index is zero-based, so index 0 gives "COM1". LAN settings give an empty string.
    return QStringLiteral("COM") + QString::number(settings.comPortIndex() + 1);
}

// Each address byte is written in decimal and separated by single spaces, so bytes 1, 2, 3, 4 give
// "1 2 3 4". Non-LAN settings give an empty string.
QString UpdateLauncher::networkAddress(const SettingsRecord& settings)
{
    if (!settings.hasFlag(SettingsRecord::Lan))
        return {};
    QStringList bytes;
    for (const std::uint8_t byte : settings.ipBase())
        bytes << QString::number(byte);
    return bytes.join(QLatin1Char(' '));
}

// A serial port wins over the network. A network address becomes "LAN" followed by each byte as
// its own argument. With neither, the list is empty.
QStringList UpdateLauncher::destination(const QString& serial, const QString& network)
{
    if (!serial.isEmpty())
        return { serial };
    if (!network.isEmpty())
        return QStringList { QStringLiteral("LAN") }
        + network.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return {};
}

QStringList UpdateLauncher::arguments(const Choice& choice, const QStringList& destination)
{
    return QStringList { QStringLiteral("-P"), choice.file, choice.model } + destination;
}

// Blocks until the updater exits or fails to start. Windows still repaint, but user input is held
// back meanwhile.
void UpdateLauncher::run(const QString& program, const QStringList& arguments)
{
    startAndWait(program, arguments);
}

} // namespace tillwise::extras
