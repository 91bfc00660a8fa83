#include "shell/CommandLine.h"

#include <algorithm>

namespace tillwise::shell {

namespace {
// The hidden codes are assembled one character at a time from offsets so that neither
// appears as a whole anywhere in the program file.
QString assemble(char base, std::initializer_list<int> offsets)
{
    QString code;
    for (int offset : offsets)
        code.append(QChar(base + offset));
    return code;
}

CommandLine::Request fiscal(
    CommandLine::Kind kind, const QString& parameter, const QString& keyword)
{
    CommandLine::Request request;
    request.kind = kind;
    const qsizetype at = parameter.indexOf(keyword);
    request.digits = parameter.mid(at + keyword.size(), 2);
    bool ok = false;
    const int value = request.digits.toInt(&ok, 10);
    // Only plain digits count; a sign or blank makes the text "not a number".
    const bool plainDigits = !request.digits.isEmpty()
        && std::all_of(
            request.digits.begin(), request.digits.end(), [](QChar c) { return c.isDigit(); });
    request.fiscalVersion = ok && plainDigits ? value : 0;
    return request;
}
} // namespace

QString CommandLine::translationCode()
{
    return assemble('0', { 33, 40, 7, 36, 34, 28, 21, 20, 36 });
}

QString CommandLine::serviceCode()
{
    return assemble('0', { 27, 39, 3, 35, 34, 38, 29, 31, 20, 21, 5 });
}

CommandLine::Request CommandLine::parse(const QStringList& parameters)
{
    if (parameters.isEmpty())
        return {};
    const QString& first = parameters.first();
    if (first == translationCode())
        return { Kind::TranslationEditor, {}, 0, {} };
    if (first == serviceCode())
        return { Kind::ServiceMode, {}, 0, {} };
    if (first.contains(QLatin1String(FiscalKeyword)))
        return fiscal(Kind::FiscalVersion, first, QLatin1String(FiscalKeyword));
    if (first.contains(QLatin1String(FiscalServiceKeyword)))
        return fiscal(Kind::FiscalVersionService, first, QLatin1String(FiscalServiceKeyword));
    Request request;
    request.kind = Kind::OpenFile;
    request.path = parameters.join(QLatin1Char(' ')).trimmed();
    if (request.path.isEmpty())
        request.kind = Kind::None;
    return request;
}

} // namespace tillwise::shell
