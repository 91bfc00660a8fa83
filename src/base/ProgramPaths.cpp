/*
 * Works out the folder that holds the program's own files, either from an environment variable,
 * the writable folder of the executable, or the user's data folder, and builds file paths inside
 * it. The base name and the variable are shared globals that setProgram replaces; folder is worked
 * out again on every call and reads them each time. shippedFolder also looks at an installed share
 * folder.
 */
#include "base/ProgramPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tillwise::base {

namespace {
// Defaults until setProgram is called; other functions read them every time they run.
QString g_baseName = QStringLiteral("tillwise");
QString g_variable = QStringLiteral("TILLWISE_HOME");

bool isWritableFolder(const QString& path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.isDir() && info.isWritable();
}
} // namespace

void ProgramPaths::setProgram(const QString& baseName, const QString& overrideVariable)
{
    g_baseName = baseName;
    g_variable = overrideVariable;
}

QString ProgramPaths::baseName()
{
    return g_baseName;
}
QString ProgramPaths::overrideVariable()
{
    return g_variable;
}

QString ProgramPaths::folder()
{
    const QString fromEnvironment = qEnvironmentVariable(g_variable.toUtf8().constData());
    if (!fromEnvironment.isEmpty()) {
        // The folder named by the variable is created if it is missing, and a relative value is
        // made absolute against the current directory.
        QDir().mkpath(fromEnvironment);
        return QDir::cleanPath(QDir(fromEnvironment).absolutePath());
    }
    // Without an application object there is no executable folder to ask for, so it falls through
    // to the data folder.
    if (QCoreApplication::instance()) {
        const QString executableFolder = QCoreApplication::applicationDirPath();
        if (isWritableFolder(executableFolder))
            return executableFolder;
    }
    QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Used when Qt finds no generic data location.
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share");
    const QString folder = data + QLatin1Char('/') + g_baseName;
    QDir().mkpath(folder);
    return folder;
}

QString ProgramPaths::file(const QString& name)
{
    return folder() + QLatin1Char('/') + name;
}

QString ProgramPaths::shippedFolder(const QString& name)
{
    const QString own = file(name);
    // The program folder's own copy is preferred; without an application object no installed
    // folder is looked for.
    if (QFileInfo(own).isDir() || !QCoreApplication::instance())
        return own;
    // TILLWISE_SHARE_DIR stands in for <prefix>/share/tillwise (the tests point it away
    // from the build tree's data, so that they see only what they set up themselves).
    const QString share = qEnvironmentVariableIsSet("TILLWISE_SHARE_DIR")
        ? qEnvironmentVariable("TILLWISE_SHARE_DIR")
        : QCoreApplication::applicationDirPath() + QStringLiteral("/../share/tillwise");
    // cleanPath collapses "bin/../share" into the plain share path.
    const QString installed = QDir::cleanPath(share + QLatin1Char('/') + name);
    return QFileInfo(installed).isDir() ? installed : own;
}

QString ProgramPaths::withExtension(const QString& extension)
{
    return file(g_baseName + extension);
}

} // namespace tillwise::base
