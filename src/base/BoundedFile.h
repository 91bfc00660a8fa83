#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QFile;

namespace tillwise::base {

/// How much of a file from outside the program a reader takes: the most bytes, what the
/// file is called in messages ("a fleet file") and whether a device is what is meant (a
/// serial port read as a file); every other reader takes regular files only.
struct ReadLimit {
    qint64 maxBytes = 0;
    const char* what = "";
    bool deviceMeant = false;
};

/// Reads files that come from outside the program with an end: a path that is no regular
/// file (a device, a pipe, a socket) is refused before it is opened for reading, and no
/// more than the limit is ever read, whatever the file claims its size to be.
///
/// Failures come back as errors: a missing file, a folder or one that cannot be opened or
/// read is `fileError(ErrorKind::FileRead, path)` as everywhere else; a file refused for
/// its kind or size is an `ErrorKind::Format` error with the path and a message that says
/// why ("... is larger than 1 MB, the most a fleet file may have"), under the caption "File
/// Read Error".
namespace BoundedFile {

/// The size of the limit in words: "1 MB", "64 KB", "512 bytes".
QString sizeText(qint64 bytes);

/// The refusals, for readers that check a size themselves.
Error tooLarge(const QString& path, const ReadLimit& limit);
Error notRegular(const QString& path, const ReadLimit& limit);

/// Checks, without opening it, that `path` is a regular file (or, when meant, a device)
/// no larger than the limit: for files a library opens itself (a ZIP archive).
Status check(const QString& path, const ReadLimit& limit);

/// Opens `path` for reading once it is known to be a regular file (or, when meant, a
/// device) no larger than the limit. For readers that keep the file and read parts of it;
/// they read no more than `limit.maxBytes` themselves.
Result<std::unique_ptr<QFile>> open(const QString& path, const ReadLimit& limit);

/// The whole file, at most `limit.maxBytes`.
Result<QByteArray> readAll(const QString& path, const ReadLimit& limit);

/// Reads the file in pieces of at most `pieceSize` bytes, handing each to `take` in order,
/// for readers that lay a file out as it comes. Stops with the size error as soon as more
/// than the limit has come (the pieces before it were handed over).
Status readPieces(const QString& path, const ReadLimit& limit, qint64 pieceSize,
    const std::function<void(QByteArrayView)>& take);

} // namespace BoundedFile

} // namespace tillwise::base
