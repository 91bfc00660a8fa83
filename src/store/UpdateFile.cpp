/*
 * Keeps an application's change list: a text file next to the application file with one entry per
 * line, held as a sorted, case-insensitive list without duplicates. load fills the list through
 * add, and edits go through add, remove and applyMark. All of these keep the order through the
 * binary search in indexOf. save writes the list back through QSaveFile. Static helpers build the
 * file path and entry texts, parse an entry, and run the delete and send prompts.
 */
#include "store/UpdateFile.h"

#include "base/Prompter.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

using namespace tillwise::base;

namespace tillwise::store {

namespace {

QString applicationFileName(const QString& applicationPath)
{
    return QFileInfo(applicationPath).fileName();
}

bool lessNoCase(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}
} // namespace

UpdateFile::UpdateFile(const QString& path)
    : m_path(path)
{
}

// Replaces the last suffix with .VUP, or appends .VUP when there is none; for example "apps/B.VAP"
// gives "apps/B.VUP".
QString UpdateFile::pathFor(const QString& applicationPath)
{
    const QFileInfo info(applicationPath);
    const QString base = info.suffix().isEmpty()
        ? applicationPath
        : applicationPath.left(applicationPath.size() - info.suffix().size() - 1);
    return base + QStringLiteral(".VUP");
}

// Only the five listed register numbers use the pair form; any other file's record entry is its
// number plus the record.
bool UpdateFile::usesPairForm(int registerFileNumber)
{
    switch (registerFileNumber) {
    case 1900:
    case 249:
    case 250:
    case 251:
    case 242:
        return true;
    default:
        return false;
    }
}

QString UpdateFile::recordEntry(int registerFileNumber, int record, bool deleted)
{
    // For example, file 100 record 5 gives "105" and file 249 record 5 gives "249,5"; a deleted
    // record gets a trailing minus.
    QString text = usesPairForm(registerFileNumber)
        ? QStringLiteral("%1,%2").arg(registerFileNumber).arg(record)
        : QString::number(registerFileNumber + record);
    if (deleted)
        text += QLatin1Char('-');
    return text;
}

// Tried in order: a whole number, then a number with a trailing minus, then exactly two numbers
// split by one comma. "12" is Number 12, "12-" is Deletion 12, and "249,5-" is a Pair with deleted
// set. Anything else gives an Invalid entry with deleted cleared.
UpdateFile::Entry UpdateFile::parse(const QString& text)
{
    Entry entry;
    bool ok = false;
    const QString trimmed = text.trimmed();
    const int whole = trimmed.toInt(&ok);
    if (ok) {
        entry.kind = Entry::Kind::Number;
        entry.number = whole;
        return entry;
    }
    QString body = trimmed;
    if (body.endsWith(QLatin1Char('-'))) {
        body.chop(1);
        entry.deleted = true;
        const int number = body.toInt(&ok);
        if (ok) {
            entry.kind = Entry::Kind::Deletion;
            entry.number = number;
            return entry;
        }
    }
    const QStringList parts = body.split(QLatin1Char(','));
    if (parts.size() == 2) {
        bool okA = false;
        bool okB = false;
        const int a = parts[0].toInt(&okA);
        const int b = parts[1].toInt(&okB);
        if (okA && okB) {
            entry.kind = Entry::Kind::Pair;
            entry.number = a;
            entry.record = b;
            return entry;
        }
    }
    return Entry {};
}

bool UpdateFile::exists() const
{
    return !m_path.isEmpty() && QFileInfo::exists(m_path);
}

bool UpdateFile::load()
{
    m_entries.clear();
    QFile file(m_path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Lines are split on LF, and trimming drops the CR that save writes. Blank lines are skipped,
    // and adding through add sorts a hand-edited file and drops its duplicates.
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (QByteArray line : lines) {
        line = line.trimmed();
        if (!line.isEmpty())
            add(QString::fromLatin1(line));
    }
    return true;
}

bool UpdateFile::save() const
{
    // An empty list returns true without touching the file, so removing every entry never empties
    // or deletes it.
    if (m_entries.isEmpty())
        return true;
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray data;
    for (const QString& entry : m_entries)
        data += entry.toLatin1() + "\r\n";
    // commit replaces the file only after the whole buffer was written; a short write returns
    // false before commit.
    return file.write(data) == data.size() && file.commit();
}

int UpdateFile::indexOf(const QString& entry, bool* found) const
{
    // The binary search relies on m_entries being sorted case-insensitively, which add keeps. When
    // the entry is not found, the index is its insertion point.
    const auto it = std::lower_bound(m_entries.begin(), m_entries.end(), entry, lessNoCase);
    *found = it != m_entries.end() && QString::compare(*it, entry, Qt::CaseInsensitive) == 0;
    return int(it - m_entries.begin());
}

void UpdateFile::add(const QString& entry)
{
    bool found = false;
    const int index = indexOf(entry, &found);
    if (!found)
        m_entries.insert(index, entry);
}

void UpdateFile::remove(const QString& entry)
{
    bool found = false;
    const int index = indexOf(entry, &found);
    if (found)
        m_entries.removeAt(index);
}

bool UpdateFile::contains(const QString& entry) const
{
    bool found = false;
    indexOf(entry, &found);
    return found;
}

// "--" turns the entry into its deletion form and "=" drops it. "+" drops a pending deletion and
// then adds the entry, and any other non-empty mark only adds it.
void UpdateFile::applyMark(const QString& mark, const QString& entry)
{
    if (mark.isEmpty())
        return;
    const QString deletion = entry + QLatin1Char('-');
    if (mark == QLatin1String("--") || mark == QLatin1String("=")) {
        remove(entry);
        if (mark == QLatin1String("--"))
            add(deletion);
        return;
    }
    if (mark == QLatin1String("+"))
        remove(deletion);
    add(entry);
}

// Returns false without writing when the file cannot be read, so an unreadable list is never
// overwritten.
bool UpdateFile::addEntry(const QString& applicationPath, int number, int second)
{
    UpdateFile file(pathFor(applicationPath));
    if (!file.load())
        return false;
    file.add(
        second < 0 ? QString::number(number) : QStringLiteral("%1,%2").arg(number).arg(second));
    return file.save();
}

bool UpdateFile::deleteFromMenu(const QString& applicationPath)
{
    const QString path = pathFor(applicationPath);
    // False both when there is no file and when removing it fails.
    return QFileInfo::exists(path) && QFile::remove(path);
}

bool UpdateFile::readyToSend(const QString& applicationPath)
{
    return QFileInfo::exists(pathFor(applicationPath));
}

void UpdateFile::showEmpty(Prompter& prompter, const QString& applicationPath)
{
    prompter.message(applicationFileName(applicationPath), uiText(TextId::UpdateFileIsEmpty));
}

// Asks only when the file exists, and the outcome of the removal is not reported.
void UpdateFile::offerDeleteAfterSend(Prompter& prompter, const QString& applicationPath)
{
    const QString path = pathFor(applicationPath);
    if (!QFileInfo::exists(path))
        return;
    if (prompter.askYesNo(applicationFileName(applicationPath), uiText(TextId::DeleteUpdateFile)))
        QFile::remove(path);
}

} // namespace tillwise::store
