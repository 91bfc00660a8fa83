/*
 * Converts the program's "|"-separated filter strings, which alternate description and pattern,
 * into the pieces the file dialogs need: the extension of one entry, the Qt filter form, and a
 * path completed with an extension. Odd trailing parts without a pattern are ignored.
 */
#include "shell/DialogFilter.h"

#include <QStringList>

namespace tillwise::shell {

QString DialogFilter::getExtention(const QString& filter, int index)
{
    if (filter.isEmpty() || index < 1)
        return {};
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Entry n's pattern is part 2n - 1: in "Reports (*.csv)|*.csv|Binary (*.vrb)|*.vrb", index 2
    // reads part 3 and gives "vrb".
    const qsizetype patternAt = 2 * (index - 1) + 1;
    if (patternAt >= parts.size())
        return {};
    QString pattern = parts.at(patternAt).trimmed();
    if (pattern.startsWith(QLatin1String("*.")))
        pattern.remove(0, 2);
    return pattern;
}

QString DialogFilter::toQt(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    // A final description without a pattern after it is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        // Qt separates several patterns with blanks, "*.a;*.b" becomes "*.a *.b".
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        QString description = parts.at(i);
        // Qt reads the patterns from the last parentheses of an entry.
        const qsizetype open = description.lastIndexOf(QLatin1Char('('));
        if (open > 0)
            description = description.left(open).trimmed();
        entries.append(description + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    return entries.join(QStringLiteral(";;"));
}

QString DialogFilter::withExtension(const QString& path, const QString& extension)
{
    if (path.isEmpty() || extension.isEmpty() || extension.contains(QLatin1Char('*'))
        || extension.contains(QLatin1Char(';')))
        return path;
    const QString suffix = QLatin1Char('.') + extension;
    // "REPORT.CSV" with "csv" stays as it is; "report" becomes "report.csv".
    return path.endsWith(suffix, Qt::CaseInsensitive) ? path : path + suffix;
}

} // namespace tillwise::shell
