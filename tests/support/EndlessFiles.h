#pragma once

#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <functional>

/// Paths a reader of files from outside the program must refuse, or stop reading at its
/// limit: /dev/zero, /dev/urandom, a named pipe nobody writes to, a 2 GB sparse file and a
/// link to /dev/zero named like an ordinary file. The pipe, the sparse file and the link
/// are made in a temporary folder of their own.
class EndlessFiles final {
public:
    struct Case {
        const char* name;
        QString path;
    };

    /// `extension` is given to the made files (".csv", ".vcc"), so that readers that go by
    /// the extension take them.
    explicit EndlessFiles(const QString& extension = QString());

    const QList<Case>& cases() const { return m_cases; }
    QString pipe() const { return m_pipe; }
    QString sparse() const { return m_sparse; }

    /// Runs `read` on a thread of its own and waits for it; a read that is still waiting
    /// after `limit` (a reader that opened the pipe and waits for a writer) fails the
    /// running test and is set free by opening the pipe for writing once.
    void runBounded(const std::function<void()>& read,
        std::chrono::seconds limit = std::chrono::seconds(60)) const;

private:
    QTemporaryDir m_dir;
    QString m_pipe;
    QString m_sparse;
    QList<Case> m_cases;
};
