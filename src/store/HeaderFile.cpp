#include "store/HeaderFile.h"

#include <QFile>
#include <QSaveFile>

namespace tillwise::store {

namespace {
constexpr int kCreateError = 201;
constexpr int kWriteError = 202;
constexpr int kReadError = 203;
}  // namespace

Result<QByteArray> HeaderFile::read(const QString& path, const QByteArray& magic, int size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Error{path, kReadError};
    if (file.read(MagicSize) != magic)
        return Error{path, kReadError};
    const QByteArray data = file.read(size);
    if (data.size() != size)
        return Error{path, kReadError};
    return data;
}

Status HeaderFile::write(const QString& path, const QByteArray& magic, const QByteArray& data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Error{path, kCreateError};
    const QByteArray bytes = magic + data;
    if (file.write(bytes) != bytes.size() || !file.commit())
        return Error{path, kWriteError};
    return Status::success();
}

}  // namespace tillwise::store
