/*
 * Reads and writes the magic-prefixed header files. A read opens the file through the bounded
 * reader, checks the leading magic bytes and returns exactly the requested number of bytes after
 * them. A write puts the magic in front of the data and commits through QSaveFile, so the target
 * is replaced only after every byte has been written.
 */
#include "store/HeaderFile.h"
#include "base/BoundedFile.h"
#include "base/ReadLimits.h"
#include "base/TextId.h"

#include <QFile>
#include <QSaveFile>

namespace tillwise::store {

Result<QByteArray> HeaderFile::read(const QString& path, const QByteArray& magic, int size)
{
    Result<std::unique_ptr<QFile>> opened
        = base::BoundedFile::open(path, base::ReadLimits::RegisterFile);
    if (!opened) {
        // A plain read failure becomes code 203 with the path; other refusals from the bounded
        // open pass through unchanged.
        if (opened.error().kind == ErrorKind::FileRead)
            return Error { path, base::TextId::FileReadError, ErrorKind::FileRead, path };
        return opened.error();
    }
    QFile& file = *opened.value();
    if (file.read(MagicSize) != magic)
        return Error { path, base::TextId::FileReadError, ErrorKind::Format, path };
    // Bytes beyond `size` are ignored; only a file too short to hold them is refused.
    const QByteArray data = file.read(size);
    if (data.size() != size)
        return Error { path, base::TextId::FileReadError, ErrorKind::Format, path };
    return data;
}

Status HeaderFile::write(const QString& path, const QByteArray& magic, const QByteArray& data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Error { path, base::TextId::FileCreateError, ErrorKind::FileCreate, path };
    const QByteArray bytes = magic + data;
    // On a short write, `||` skips commit and the QSaveFile destructor discards the temporary
    // file, so the old file stays in place.
    if (file.write(bytes) != bytes.size() || !file.commit())
        return Error { path, base::TextId::FileWriteError, ErrorKind::FileWrite, path };
    return Status::success();
}

} // namespace tillwise::store
