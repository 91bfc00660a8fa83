/*
 * Writes time-stamped audit lines to a file in the program folder, but only while the loaded
 * language's text matches the marker. Each append opens the file for appending, writes one line
 * and lets the QFile close it.
 */
#include "base/AuditLog.h"

#include "base/ProgramPaths.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"
#include "common/AnsiText.h"

#include <QFile>

namespace tillwise::base {

bool AuditLog::enabled()
{
    return UiTextTable::instance().text(TextId::LanguageNumber) == "mirte";
}

QString AuditLog::path()
{
    return ProgramPaths::file(QStringLiteral("varenta.log"));
}

QByteArray AuditLog::line(const QString& event, const QDateTime& utc)
{
    // The stamp is converted to UTC first, so a local time from a caller is logged as UTC; the
    // event text is encoded through AnsiText.
    return utc.toUTC().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")).toLatin1() + '\t'
        + AnsiText::encode(event) + '\n';
}

void AuditLog::append(const QString& event)
{
    appendAt(event, QDateTime::currentDateTimeUtc(), enabled());
}

void AuditLog::appendAt(const QString& event, const QDateTime& utc, bool enabled)
{
    if (!enabled)
        return;
    QFile file(path());
    // A file that cannot be opened drops the event with no report.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write(line(event, utc));
}

} // namespace tillwise::base
