#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

/// A regsim program started for one test and stopped by its PID.
class RegsimProcess final {
public:
    explicit RegsimProcess(const QStringList& arguments);
    ~RegsimProcess();
    RegsimProcess(const RegsimProcess&) = delete;
    RegsimProcess& operator=(const RegsimProcess&) = delete;

    /// Where the regsim program of this build lies.
    static QString program();

    bool started();
    /// The next line of standard output, without its line end; empty after 5 s without one.
    QString line();
    /// Sends SIGTERM and waits for the end; the exit code.
    int terminate();
    QProcess& process() { return m_process; }

private:
    QProcess m_process;
};
