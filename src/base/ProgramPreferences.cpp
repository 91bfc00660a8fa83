/*
 * Reads and writes the program preferences file "tillwise.str", which holds one value per line.
 * read starts from defaults and overwrites fields only as long as lines keep coming. A "Version
 * x.y" first line decides how many optional lines a version 0 file may hold, while a file with no
 * version line is the oldest form. write always produces the full 15-line "Version 1.0" form.
 * WorkingWanPort copies the two WAN port fields to and from the preferences.
 */
#include "base/ProgramPreferences.h"

#include "base/ProgramPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tillwise::base {

namespace {

/// Reads `tillwise.str` line by line; any missing or unreadable line stops the reading.
class LineReader {
public:
    explicit LineReader(QFile& file)
        : m_file(file)
    {
    }

    // Once a read fails, or the end of the file is reached, every later call fails too, so a short
    // file stops at its first missing line.
    bool next(QString& line)
    {
        if (m_failed || m_file.atEnd()) {
            m_failed = true;
            return false;
        }
        QByteArray bytes = m_file.readLine();
        if (bytes.endsWith('\n'))
            bytes.chop(1);
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        // Lines are decoded in the local 8-bit encoding, which is the same one write uses.
        line = QString::fromLocal8Bit(bytes);
        return true;
    }
    bool nextBool(bool& value)
    {
        QString line;
        if (!next(line))
            return false;
        // Only exactly "1" is true; any other text reads as false and does not stop the reading.
        value = line == QLatin1String("1");
        return true;
    }
    bool nextInt(int& value)
    {
        QString line;
        if (!next(line))
            return false;
        bool ok = false;
        // A line that is not a number marks the reader as failed, so no later field is read.
        const int parsed = line.trimmed().toInt(&ok);
        if (!ok) {
            m_failed = true;
            return false;
        }
        value = parsed;
        return true;
    }

private:
    QFile& m_file;
    bool m_failed = false;
};

/// Major and minor digit of a "Version x.y" line; false when either is not a digit.
bool parseVersion(const QString& line, int& major, int& minor)
{
    // Uses the first blank and the first dot and takes one digit after each: "Version 1.0" gives
    // major 1 and minor 0, and "Version 1.12" still gives minor 1.
    const qsizetype blank = line.indexOf(QLatin1Char(' '));
    const qsizetype dot = line.indexOf(QLatin1Char('.'));
    if (blank < 0 || dot < 0 || blank + 1 >= line.size() || dot + 1 >= line.size())
        return false;
    const QChar majorChar = line.at(blank + 1);
    const QChar minorChar = line.at(dot + 1);
    if (majorChar < QLatin1Char('0') || majorChar > QLatin1Char('9') || minorChar < QLatin1Char('0')
        || minorChar > QLatin1Char('9'))
        return false;
    major = majorChar.digitValue();
    minor = minorChar.digitValue();
    return true;
}

/// The optional lines 4..14 after the default application and default loading.
void readOptionalLines(LineReader& in, ProgramPreferences& s, int count)
{
    // count limits how many optional steps are read: "Version 0.3" reads only scanCodeOption,
    // automaticScan and fontName, and 99 means all of them.
    int step = 0;
    auto more = [&] { return ++step <= count; };
    if (!more() || !in.nextBool(s.scanCodeOption))
        return;
    if (!more() || !in.nextBool(s.automaticScan))
        return;
    if (!more() || !in.next(s.fontName))
        return;
    if (!more() || !in.nextBool(s.whatsNewSuppressed))
        return;
    if (!more() || !in.nextBool(s.informationBeforeTransfers))
        return;
    if (!more() || !in.nextBool(s.consolidate))
        return;
    if (!more() || !in.next(s.reportFolder))
        return;
    // One step reads two lines, the WAN port switch and then the port number.
    if (!more() || !in.nextBool(s.individualWanPort) || !in.nextInt(s.wanPort))
        return;
    if (!more() || !in.nextInt(s.languageIndex))
        return;
    // Indexes above 2 are reset to 0; negative values are kept.
    if (s.languageIndex > 2)
        s.languageIndex = 0;
    // The language name comes with the ninth step and needs no step of its own.
    in.next(s.language);
}

} // namespace

ProgramPreferences ProgramPreferences::defaults()
{
    ProgramPreferences settings;
    settings.reportFolder = ProgramPaths::folder();
    return settings;
}

QString ProgramPreferences::filePath()
{
    return ProgramPaths::file(QStringLiteral("tillwise.str"));
}

ProgramPreferences ProgramPreferences::read(const QString& path, const QString& runningVersion)
{
    // Starting from defaults means every line that is missing keeps its default value.
    ProgramPreferences s = defaults();
    QFile file(path);
    if (file.exists() && file.open(QIODevice::ReadOnly)) {
        LineReader in(file);
        QString first;
        int major = 0;
        int minor = 0;
        if (in.next(first)) {
            if (!parseVersion(first, major, minor)) {
                // The oldest form: no version line, just the application and its switch.
                s.defaultApplication = first;
                in.nextBool(s.defaultLoading);
                // In the oldest form, and in version 0 files, informationBeforeTransfers is forced
                // on, even over a value that was read.
                s.informationBeforeTransfers = true;
            } else if (in.next(s.defaultApplication) && in.nextBool(s.defaultLoading)) {
                readOptionalLines(in, s, major >= 1 ? 99 : minor);
                if (major >= 1) {
                    QString ignored;
                    // Skips the stored program version; programVersion is set from runningVersion
                    // below in every case.
                    in.next(ignored);
                } else {
                    s.informationBeforeTransfers = true;
                }
            }
        }
    }
    // A default application whose file no longer exists turns default loading off.
    if (s.defaultLoading && !QFileInfo::exists(s.defaultApplication))
        s.defaultLoading = false;
    s.programVersion = runningVersion;
    return s;
}

bool ProgramPreferences::write(const QString& path) const
{
    auto flag = [](bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); };
    // The order has to match what read expects: the version line, the application and its switch,
    // then the optional lines, the language name and the program version.
    const QStringList lines = {
        QStringLiteral("Version 1.0"),
        defaultApplication,
        flag(defaultLoading),
        flag(scanCodeOption),
        flag(automaticScan),
        fontName,
        flag(whatsNewSuppressed),
        flag(informationBeforeTransfers),
        flag(consolidate),
        reportFolder,
        flag(individualWanPort),
        QString::number(wanPort),
        QString::number(languageIndex),
        language,
        programVersion,
    };
    QByteArray data;
    for (const QString& line : lines)
        data += line.toLocal8Bit() + '\n';
    QSaveFile file(path);
    // If the write fails, the uncommitted QSaveFile is discarded when it goes out of scope, so the
    // old file stays.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        return false;
    return file.commit();
}

void WorkingWanPort::takeFrom(const ProgramPreferences& settings)
{
    individual = settings.individualWanPort;
    port = settings.wanPort;
}

void WorkingWanPort::giveBackTo(ProgramPreferences& settings) const
{
    settings.individualWanPort = individual;
    settings.wanPort = port;
}

} // namespace tillwise::base
