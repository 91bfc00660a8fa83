/*
 * Makes the endless-input cases in a temporary folder of its own and runs a read on a separate
 * thread, freeing a read that is stuck on the named pipe.
 */
#include "EndlessFiles.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

EndlessFiles::EndlessFiles(const QString& extension)
    : m_pipe(m_dir.filePath(QStringLiteral("pipe") + extension))
    , m_sparse(m_dir.filePath(QStringLiteral("sparse") + extension))
{
    // The FIFO gets mode 0600, and no writer is ever attached to it.
    EXPECT_EQ(::mkfifo(QFile::encodeName(m_pipe).constData(), 0600), 0);
    QFile sparse(m_sparse);
    // resize() to 2 << 30 = 2147483648 bytes extends the file without writing any data.
    EXPECT_TRUE(sparse.open(QIODevice::WriteOnly) && sparse.resize(qint64(2) << 30));
    const QString link = m_dir.filePath(QStringLiteral("zero") + extension);
    EXPECT_TRUE(QFile::link(QStringLiteral("/dev/zero"), link));
    m_cases = {
        { "/dev/zero", QStringLiteral("/dev/zero") },
        { "/dev/urandom", QStringLiteral("/dev/urandom") },
        { "a named pipe", m_pipe },
        { "a 2 GB sparse file", m_sparse },
        { "a link to /dev/zero", link },
    };
}

void EndlessFiles::runBounded(const std::function<void()>& read, std::chrono::seconds limit) const
{
    std::future<void> done = std::async(std::launch::async, read);
    if (done.wait_for(limit) == std::future_status::ready) {
        done.get();
        return;
    }
    ADD_FAILURE() << "the read is still waiting after " << limit.count() << " s";
    // Opening the write end without blocking releases a reader waiting in open on the FIFO, and
    // closing it at once gives that reader end of file; with no reader the open fails and nothing
    // changes.
    const int writer = ::open(QFile::encodeName(m_pipe).constData(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0)
        ::close(writer);
    // Waits however long the read still takes, and rethrows any exception it ended with.
    done.get();
}
