#include "base/CurrentApplication.h"

#include <QFileInfo>

namespace tillwise::base {

namespace {
QString g_path;
}  // namespace

QString CurrentApplication::path() { return g_path; }

void CurrentApplication::setPath(const QString& path)
{
    const QString trimmed = path.trimmed();
    g_path = trimmed == QLatin1String("locked") ? QString() : trimmed;
}

QString CurrentApplication::withExtension(const QString& extension)
{
    return g_path.isEmpty() ? QString() : replaceExtension(g_path, extension);
}

QString CurrentApplication::replaceExtension(const QString& applicationPath, const QString& extension)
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

}  // namespace tillwise::base
