#include "CliProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

QString CliProcess::program()
{
    const QString binDir = qEnvironmentVariable("TILLWISE_BIN_DIR");
    const QString base = binDir.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/..") : binDir;
    return QDir(base).filePath(QStringLiteral("apps/tillwise-cli"));
}

CliProcess::Run CliProcess::run(const QStringList& arguments, const QString& home, int timeoutMs)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TILLWISE_HOME"), home);
    process.setProcessEnvironment(environment);
    process.start(program(), arguments);
    Run run;
    if (!process.waitForStarted(10000))
        return run;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(3000);
    } else if (process.exitStatus() == QProcess::NormalExit) {
        run.status = process.exitCode();
    }
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}
