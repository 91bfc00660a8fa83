/*
 * Runs the regsim tool as a child process for one test. The constructor starts it, and started
 * waits for that. line reads its standard output line by line. terminate sends SIGTERM so it can
 * save its state, and the destructor kills anything still running.
 */
#include "RegsimProcess.h"

#include <QCoreApplication>
#include <QDir>

#include <csignal>

RegsimProcess::RegsimProcess(const QStringList& arguments)
{
    m_process.setProgram(program());
    m_process.setArguments(arguments);
    m_process.start();
}

RegsimProcess::~RegsimProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        ::kill(pid_t(m_process.processId()), SIGKILL);
        m_process.waitForFinished(3000);
    }
}

QString RegsimProcess::program()
{
    const QString binDir = qEnvironmentVariable("TILLWISE_BIN_DIR");
    // TILLWISE_BIN_DIR wins; otherwise a test binary in /b/tests finds /b/tests/../tools/regsim.
    const QString base = binDir.isEmpty()
        ? QCoreApplication::applicationDirPath() + QStringLiteral("/..")
        : binDir;
    return QDir(base).filePath(QStringLiteral("tools/regsim"));
}

bool RegsimProcess::started()
{
    return m_process.waitForStarted(5000);
}

QString RegsimProcess::line()
{
    while (!m_process.canReadLine()) {
        // Each wait allows 5 s more for data; a partial line keeps the loop waiting.
        if (!m_process.waitForReadyRead(5000))
            return {};
    }
    return QString::fromLocal8Bit(m_process.readLine()).trimmed();
}

int RegsimProcess::terminate()
{
    ::kill(pid_t(m_process.processId()), SIGTERM);
    // Many registers take a while to save their state.
    m_process.waitForFinished(60000);
    return m_process.exitCode();
}
