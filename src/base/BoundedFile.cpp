/*
 * Reads files from outside the program under a size limit and a rule on the kind of file. open
 * checks the path with stat, opens it without blocking, checks the opened descriptor again with
 * fstat, restores blocking mode and hands the descriptor to a QFile. readAll and readPieces both
 * go through open and then readFrom, which counts bytes as they arrive, so the limit holds even
 * when the reported size is wrong or absent.
 */
#include "base/BoundedFile.h"

#include "base/Errors.h"
#include "base/TextId.h"

#include <QFile>

#include <algorithm>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tillwise::base {

namespace {

// The piece size readAll reads with; readPieces is given its own.
constexpr qint64 kReadBlock = 64 * 1024;

// Kind and size refusals are Format errors under the file-read caption, carrying the path.
Error refused(const QString& path, const QString& text)
{
    return Error { text, TextId::FileReadError, ErrorKind::Format, path };
}

// Whether a file of this kind and size may be read; an error when not.
std::optional<Error> refusal(const QString& path, const struct stat& status, const ReadLimit& limit)
{
    // A folder gets the ordinary read error rather than a refusal; a regular file passes while
    // st_size is at most maxBytes; a character device passes only with deviceMeant; pipes, sockets
    // and block devices are refused.
    if (S_ISDIR(status.st_mode))
        return fileError(ErrorKind::FileRead, path);
    if (S_ISREG(status.st_mode)) {
        if (status.st_size > limit.maxBytes)
            return BoundedFile::tooLarge(path, limit);
        return std::nullopt;
    }
    if (limit.deviceMeant && S_ISCHR(status.st_mode))
        return std::nullopt;
    return BoundedFile::notRegular(path, limit);
}

Status readFrom(QFile& file, const QString& path, const ReadLimit& limit, qint64 pieceSize,
    const std::function<void(QByteArrayView)>& take)
{
    // A pieceSize of zero or less is raised to 1, so every read can make progress.
    QByteArray piece(qsizetype(std::max<qint64>(pieceSize, 1)), Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const qint64 got = file.read(piece.data(), piece.size());
        if (got < 0)
            return fileError(ErrorKind::FileRead, path);
        if (got == 0)
            return Status::success();
        // The total is checked before the piece is handed over, so the piece that crosses the
        // limit never reaches take: with maxBytes 10 and pieces of 8, the first 8 bytes are taken
        // and the second read makes 16 and returns the size error.
        total += got;
        if (total > limit.maxBytes)
            return BoundedFile::tooLarge(path, limit);
        take(QByteArrayView(piece.constData(), qsizetype(got)));
    }
}

} // namespace

namespace BoundedFile {

// Only whole units are named: 1048576 gives "1 MB", 1536 gives "1536 bytes" because it is no whole
// number of KB, and 0 gives "0 bytes".
QString sizeText(qint64 bytes)
{
    constexpr qint64 kilo = 1024;
    const struct {
        qint64 unit;
        const char* name;
    } units[] = { { kilo * kilo * kilo, "GB" }, { kilo * kilo, "MB" }, { kilo, "KB" } };
    for (const auto& u : units) {
        if (bytes >= u.unit && bytes % u.unit == 0)
            return QStringLiteral("%1 %2").arg(bytes / u.unit).arg(QLatin1String(u.name));
    }
    return QStringLiteral("%1 bytes").arg(bytes);
}

Error tooLarge(const QString& path, const ReadLimit& limit)
{
    return refused(path,
        QStringLiteral("%1 is larger than %2, the most %3 may have")
            .arg(path, sizeText(limit.maxBytes), QLatin1String(limit.what)));
}

Error notRegular(const QString& path, const ReadLimit& limit)
{
    return refused(path,
        QStringLiteral("%1 is not a regular file (a device, a pipe or a socket), as %2 must be")
            .arg(path, QLatin1String(limit.what)));
}

Status check(const QString& path, const ReadLimit& limit)
{
    struct stat status { };
    // An empty path fails as a missing file would, without calling stat.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0)
        return fileError(ErrorKind::FileRead, path);
    if (auto error = refusal(path, status, limit))
        return *error;
    return Status::success();
}

Result<std::unique_ptr<QFile>> open(const QString& path, const ReadLimit& limit)
{
    // Looked at before it is opened: opening a pipe for reading would wait for a writer.
    if (Status checked = check(path, limit); !checked)
        return checked.error();
    const QByteArray name = QFile::encodeName(path);
    // Opened without waiting, and looked at again: the path may have changed in between.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return fileError(ErrorKind::FileRead, path);
    struct stat status { };
    std::optional<Error> error;
    if (::fstat(fd, &status) != 0)
        error = fileError(ErrorKind::FileRead, path);
    else
        error = refusal(path, status, limit);
    // Blocking mode is restored so later reads wait for data on a device instead of failing at
    // once.
    const int flags = ::fcntl(fd, F_GETFL);
    if (!error && (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0))
        error = fileError(ErrorKind::FileRead, path);
    auto file = std::make_unique<QFile>();
    if (!error && !file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        error = fileError(ErrorKind::FileRead, path);
    // Until the QFile has taken the descriptor it must be closed here; once the QFile is open, its
    // destruction closes it.
    if (error) {
        if (!file->isOpen())
            ::close(fd);
        return *error;
    }
    return file;
}

Status readPieces(const QString& path, const ReadLimit& limit, qint64 pieceSize,
    const std::function<void(QByteArrayView)>& take)
{
    Result<std::unique_ptr<QFile>> opened = open(path, limit);
    if (!opened)
        return opened.error();
    // The unique_ptr closes the file when readPieces returns.
    return readFrom(**opened, path, limit, pieceSize, take);
}

Result<QByteArray> readAll(const QString& path, const ReadLimit& limit)
{
    Result<std::unique_ptr<QFile>> opened = open(path, limit);
    if (!opened)
        return opened.error();
    QFile& file = **opened;
    QByteArray data;
    // A regular file is read into one allocation of its size.
    if (!file.isSequential())
        data.reserve(qsizetype(std::min(file.size(), limit.maxBytes)));
    const Status read = readFrom(
        file, path, limit, kReadBlock, [&data](QByteArrayView piece) { data.append(piece); });
    if (!read)
        return read.error();
    return data;
}

} // namespace BoundedFile

} // namespace tillwise::base
