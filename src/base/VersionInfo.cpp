/*
 * Builds the version texts from compile-time macros; build applies buildOf to the file version,
 * whose last dotted part is the build number.
 */
#include "base/VersionInfo.h"

#include "BuildNumber.h"

namespace tillwise::base {

QString VersionInfo::fileVersion()
{
    return QStringLiteral(TILLWISE_VERSION "." TILLWISE_BUILD_NUMBER);
}

QString VersionInfo::productVersion()
{
    return QStringLiteral(TILLWISE_VERSION);
}

QString VersionInfo::build()
{
    return buildOf(fileVersion());
}

QString VersionInfo::buildOf(const QString& version)
{
    return version.section(QLatin1Char('.'), -1);
}

} // namespace tillwise::base
