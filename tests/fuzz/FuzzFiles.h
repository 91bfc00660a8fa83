// Files the fuzz targets hand to readers that take a path.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

/// Writes `bytes` to `path` (replacing what was there) and returns the path; a file that
/// cannot be written is left to the reader to fail on.
inline QString writeFuzzFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return path;
}
