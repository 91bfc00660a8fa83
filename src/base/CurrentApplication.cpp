/*
 * Keeps the open application's path in the current application context, treating "locked" and
 * blank paths as no application, and derives the names of its other files by swapping the
 * extension.
 */
#include "base/CurrentApplication.h"

#include "base/AppContext.h"

#include <QFileInfo>

namespace tillwise::base {

QString CurrentApplication::path()
{
    return AppContext::current().applicationPath();
}

void CurrentApplication::setPath(const QString& path)
{
    const QString trimmed = path.trimmed();
    // Trimming comes first, so " locked " also counts as no application.
    AppContext::current().setApplicationPath(
        trimmed == QLatin1String("locked") ? QString() : trimmed);
}

QString CurrentApplication::withExtension(const QString& extension)
{
    const QString open = path();
    return open.isEmpty() ? QString() : replaceExtension(open, extension);
}

QString CurrentApplication::replaceExtension(
    const QString& applicationPath, const QString& extension)
{
    if (applicationPath.isEmpty())
        return {};
    const QFileInfo info(applicationPath);
    const QString suffix = info.suffix();
    // A dot inside a folder name is not an extension: only the file name part counts.
    if (suffix.isEmpty() || info.fileName() == QLatin1Char('.') + suffix)
        return applicationPath + extension;
    // "/x/app.VAP" drops the suffix and its dot, four characters, giving "/x/app" + ".VST".
    return applicationPath.left(applicationPath.size() - suffix.size() - 1) + extension;
}

} // namespace tillwise::base
