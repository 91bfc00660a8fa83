/*
 * Reads and checks a fleet file, which names the registers a command serves one per line, and
 * turns each link text into the link options a transfer command takes. `read` loads the file with
 * a size limit, `parse` checks every line, and each link goes through `linkArguments`, which
 * checks its options with the command line's own `CliLinkOptions::take`. The first bad line ends
 * the parse with an error that carries its line number, so a fleet is either accepted whole or not
 * at all.
 */
#include "FleetFile.h"

#include "CliLinkOptions.h"

#include "base/BoundedFile.h"
#include "base/ReadLimits.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

using namespace tillwise;
using namespace tillwise::base;

namespace {

// A name is also a file name: letters, digits, '-', '_' and '.', not starting with '.'.
bool validName(const QString& name)
{
    // The first character may be a letter, digit, '_' or '-' and up to 63 more may also include
    // '.', so a name is 1 to 64 characters long.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9_.-]{0,63}$"));
    return pattern.match(name).hasMatch();
}

bool allDigits(const QString& text)
{
    // An empty text has no non-digit in it, so it counts as all digits.
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

const QString kExpected = QStringLiteral("expected lan:IP, wan:HOST:PORT or serial:DEVICE@BAUD#N");

} // namespace

Result<QStringList> FleetFile::linkArguments(const QString& link)
{
    const qsizetype colon = link.indexOf(QLatin1Char(':'));
    // A colon at index 0, or no colon at all, leaves no kind to read, so both are refused.
    if (colon <= 0)
        return Error { QStringLiteral("link \"%1\": %2").arg(link, kExpected) };
    const QString kind = link.left(colon).toLower();
    // Only the first colon splits off the kind, so "wan:host:4000" keeps "host:4000" as the value.
    const QString value = link.mid(colon + 1);
    QStringList arguments;
    if (kind == QLatin1String("lan")) {
        arguments = { QStringLiteral("--lan"), value };
    } else if (kind == QLatin1String("wan")) {
        arguments = { QStringLiteral("--wan"), value };
    } else if (kind == QLatin1String("serial")) {
        // DEVICE@BAUD#N: the speed and the register's address on the line are optional.
        QString device = value;
        QString number;
        QString baud;
        // The '#' is split off first and then the '@', both from the right: "serial:COM3@9600#2"
        // gives --serial COM3 --baud 9600 --register 2, and "serial:COM3" gives just --serial
        // COM3.
        if (const qsizetype hash = device.lastIndexOf(QLatin1Char('#')); hash >= 0) {
            number = device.mid(hash + 1);
            device.truncate(hash);
        }
        if (const qsizetype at = device.lastIndexOf(QLatin1Char('@')); at >= 0) {
            baud = device.mid(at + 1);
            device.truncate(at);
        }
        arguments = { QStringLiteral("--serial"), device };
        if (!baud.isEmpty())
            arguments << QStringLiteral("--baud") << baud;
        if (!number.isEmpty())
            arguments << QStringLiteral("--register") << number;
    } else {
        return Error { QStringLiteral("link \"%1\": %2").arg(link, kExpected) };
    }
    // The values are checked as the link options on the command line are.
    QStringList check = arguments;
    // The check runs on a copy, because `take` removes the options it reads; anything left over in
    // the copy is text the link options did not accept.
    auto options = CliLinkOptions::take(check);
    if (!options)
        return Error { QStringLiteral("link \"%1\": %2").arg(link, options.error().text) };
    if (!check.isEmpty())
        return Error { QStringLiteral("link \"%1\": %2").arg(link, kExpected) };
    return arguments;
}

Result<QList<FleetRegister>> FleetFile::parse(const QString& text, const QString& folder)
{
    QList<FleetRegister> registers;
    QSet<QString> names;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Line numbers in messages count from 1, and `trimmed` also drops the carriage return of a
        // CRLF line.
        const int number = int(i + 1);
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const auto bad = [number](const QString& why) {
            return Error { QStringLiteral("line %1: %2").arg(number).arg(why), 0,
                ErrorKind::Format };
        };
        QStringList fields = line.split(QLatin1Char(';'));
        for (QString& field : fields)
            field = field.trimmed();
        if (fields.size() < 2 || fields.size() > 4)
            return bad(QStringLiteral("expected name;link[;password[;application]]"));
        FleetRegister entry;
        entry.line = number;
        entry.name = fields.at(0);
        entry.link = fields.at(1);
        if (!validName(entry.name))
            return bad(QStringLiteral("name \"%1\": letters, digits, '-', '_' and '.' only, "
                                      "at most 64, not starting with '.'")
                           .arg(entry.name));
        // Names are compared without case, so "Till1" and "till1" clash, because both would give
        // the same output file names on a case-insensitive file system.
        if (names.contains(entry.name.toLower()))
            return bad(QStringLiteral("name \"%1\" is already used").arg(entry.name));
        names.insert(entry.name.toLower());
        auto arguments = linkArguments(entry.link);
        if (!arguments)
            return bad(arguments.error().text);
        entry.linkArguments = *arguments;
        // For a serial link the second link argument is the device, which becomes the wire;
        // registers with the same device are then never served at the same time.
        if (entry.link.startsWith(QLatin1String("serial:"), Qt::CaseInsensitive))
            entry.wire = entry.linkArguments.at(1);
        if (fields.size() > 2) {
            entry.password = fields.at(2);
            // An empty password passes and leaves the application's own; a non-empty one must be
            // all digits and also fit in an unsigned int, so a very long digit string is refused.
            bool ok = allDigits(entry.password);
            if (ok && !entry.password.isEmpty())
                entry.password.toUInt(&ok);
            if (!ok)
                return bad(QStringLiteral("the password is the dealer number: digits only"));
        }
        if (fields.size() > 3 && !fields.at(3).isEmpty())
            entry.application = QDir::cleanPath(QDir(folder).absoluteFilePath(fields.at(3)));
        registers.append(entry);
    }
    if (registers.isEmpty())
        return Error { QStringLiteral("no register in the fleet file"), 0, ErrorKind::Format };
    return registers;
}

Result<QList<FleetRegister>> FleetFile::read(const QString& path)
{
    const Result<QByteArray> bytes = BoundedFile::readAll(path, ReadLimits::FleetFile);
    if (!bytes) {
        // A file refused for its kind or size is a file that cannot be read, too.
        const QString text = bytes.error().kind == ErrorKind::FileRead
            ? QStringLiteral("cannot read the fleet file %1").arg(path)
            : bytes.error().text;
        return Error { text, 0, ErrorKind::FileRead, path };
    }
    auto parsed = parse(QString::fromUtf8(*bytes), QFileInfo(path).absolutePath());
    if (!parsed)
        return Error { QStringLiteral("%1 %2").arg(path, parsed.error().text), 0, ErrorKind::Format,
            path };
    return parsed;
}
