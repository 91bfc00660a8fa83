#include "base/ApplicationPath.h"

#include <QFileInfo>

namespace tillwise::base {

QString ApplicationPath::replaceExtension(const QString& applicationPath, const QString& extension)
{
    if (applicationPath.isEmpty())
        return {};
    const QFileInfo info(applicationPath);
    const QString suffix = info.suffix();
    // A dot inside a folder name is not an extension: only the file name part counts.
    if (suffix.isEmpty() || info.fileName() == QLatin1Char('.') + suffix)
        return applicationPath + extension;
    return applicationPath.left(applicationPath.size() - suffix.size() - 1) + extension;
}

QString ApplicationPath::normalised(const QString& path)
{
    const QString trimmed = path.trimmed();
    return trimmed == QLatin1String("locked") ? QString() : trimmed;
}

} // namespace tillwise::base
