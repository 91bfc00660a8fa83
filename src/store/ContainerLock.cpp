/*
 * Takes, checks and gives up an exclusive flock on the lock file beside a container. take() opens
 * the file (creating it if missing) and retries a non-blocking exclusive lock every 50 ms until
 * the deadline passes. Once locked, it checks that the descriptor still refers to the file at the
 * path; then it keeps the descriptor and reads the file's earlier text into m_leftOver. write()
 * replaces that text through the held descriptor, and release() closes it, which ends the flock.
 * state() probes from its own descriptor and keeps nothing.
 */
#include "store/ContainerLock.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tillwise::store {

namespace {
// Pause between lock attempts while take() waits; a wait of 1000 ms gives about twenty tries.
constexpr int kPollMs = 50;

// Reads from offset 0 with pread, so the file position is left alone; it stops at end of file, on
// a read error, or once 4096 bytes are gathered.
QByteArray readAllOf(int handle)
{
    QByteArray content;
    char buffer[512];
    off_t at = 0;
    ssize_t n = 0;
    // A lock file holds two short lines; anything longer is not read further.
    while (content.size() < 4096 && (n = ::pread(handle, buffer, sizeof buffer, at)) > 0) {
        content.append(buffer, n);
        at += n;
    }
    return content;
}

} // namespace

ContainerLock::~ContainerLock()
{
    release();
}

ContainerLock::Take ContainerLock::take(const QString& lockPath, int waitMs)
{
    // Any lock this object already holds is let go first, so one object never holds two files.
    release();
    const QByteArray name = QFile::encodeName(lockPath);
    // A zero or negative wait gives a deadline that has already expired, so a held lock returns
    // Held after a single try.
    const QDeadlineTimer deadline(waitMs > 0 ? waitMs : 0);
    for (;;) {
        // The path is opened afresh on every try, because the previous holder may have removed the
        // file and a later program may have created a new one.
        const int handle = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (handle < 0)
            return Take::Failed;
        if (::flock(handle, LOCK_EX | LOCK_NB) != 0) {
            ::close(handle);
            if (deadline.hasExpired())
                return Take::Held;
            QThread::msleep(kPollMs);
            continue;
        }
        // The holder before may have removed the file while this program waited for it:
        // then the lock taken is on a file nobody else sees, and the new file is taken.
        struct stat held { };
        struct stat named { };
        if (::fstat(handle, &held) == 0 && ::stat(name.constData(), &named) == 0
            && held.st_ino == named.st_ino && held.st_dev == named.st_dev) {
            m_handle = handle;
            m_path = lockPath;
            // The old text is read before write() truncates it, so the caller can still learn the
            // stamp a program that is gone left behind.
            m_leftOver = readAllOf(handle);
            return Take::Taken;
        }
        ::close(handle);
    }
}

bool ContainerLock::write(const QString& stamp)
{
    if (m_handle < 0)
        return false;
    // Characters of the stamp outside Latin-1 become '?' in the file.
    const QByteArray text = stamp.toLatin1() + "\r\n";
    // Truncating first means a shorter stamp leaves no tail of a longer old one.
    return ::ftruncate(m_handle, 0) == 0
        && ::pwrite(m_handle, text.constData(), size_t(text.size()), 0) == text.size();
}

void ContainerLock::release()
{
    // Closing the descriptor is what ends the flock; the file itself stays.
    if (m_handle >= 0)
        ::close(m_handle);
    m_handle = -1;
    m_path.clear();
    m_leftOver.clear();
}

void ContainerLock::drop()
{
    if (m_handle >= 0) {
        struct stat held { };
        struct stat named { };
        const QByteArray name = QFile::encodeName(m_path);
        // The file is unlinked only while the path still names the held inode, so a lock file
        // another program has since created at that path survives.
        if (::fstat(m_handle, &held) == 0 && ::stat(name.constData(), &named) == 0
            && held.st_ino == named.st_ino && held.st_dev == named.st_dev)
            ::unlink(name.constData());
    }
    release();
}

ContainerLock::State ContainerLock::state(const QString& lockPath)
{
    // A file that cannot be opened at all, not only a missing one, reads as Free.
    const int handle = ::open(QFile::encodeName(lockPath).constData(), O_RDONLY | O_CLOEXEC);
    if (handle < 0)
        return State::Free;
    // The shared lock succeeds only when nobody holds an exclusive one. Because flock belongs to
    // each open, a lock held through another ContainerLock in this same program also reads as
    // Held.
    const bool free = ::flock(handle, LOCK_SH | LOCK_NB) == 0;
    ::close(handle);
    return free ? State::Stale : State::Held;
}

QString ContainerLock::stampOf(const QByteArray& content)
{
    // Trimming removes the "\r" that write() puts before "\n": "ab\r\n" gives "ab". Content with
    // no newline is used whole.
    const qsizetype end = content.indexOf('\n');
    return QString::fromLatin1(end < 0 ? content : content.left(end)).trimmed();
}

} // namespace tillwise::store
