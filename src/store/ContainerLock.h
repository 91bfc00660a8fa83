#pragma once

#include <QByteArray>
#include <QString>

namespace tillwise::store {

/// The lock file beside a container (X.vcc.lock) while a program has it open. The program
/// holds an advisory lock (flock) on the file for as long as the container is open, so a
/// lock file nobody holds belongs to a program that is gone. The file holds the stamp that
/// names the open's working folder, and a line end.
class ContainerLock final {
public:
    /// What a lock file says about its container, seen from this program.
    enum class State {
        Free, ///< no lock file
        Held, ///< a running program holds it
        Stale, ///< left by a program that is gone
    };
    enum class Take { Taken, Held, Failed };

    ContainerLock() = default;
    ~ContainerLock();
    ContainerLock(const ContainerLock&) = delete;
    ContainerLock& operator=(const ContainerLock&) = delete;

    /// Creates the lock file when missing and takes it, waiting up to `waitMs` while a
    /// running program holds it. After Taken, `leftOver()` is what a program that is gone
    /// left in the file (empty for a new lock).
    Take take(const QString& lockPath, int waitMs);
    bool held() const { return m_handle >= 0; }
    const QByteArray& leftOver() const { return m_leftOver; }
    /// Writes the lock's text for the working folder stamp (the held file keeps its identity).
    bool write(const QString& stamp);
    /// Lets the lock go; the file stays.
    void release();
    /// Removes the lock file, when it is still the one held, and lets the lock go.
    void drop();

    static State state(const QString& lockPath);
    /// The first line: the stamp of the working folder.
    static QString stampOf(const QByteArray& content);

private:
    int m_handle = -1;
    QString m_path;
    QByteArray m_leftOver;
};

} // namespace tillwise::store
