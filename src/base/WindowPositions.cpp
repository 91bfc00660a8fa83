/*
 * Keeps a list of per-window entries loaded lazily from the program's .pos file and rewritten
 * after each store. ensureLoaded picks the default path on first use and reads it, and lookup,
 * readExtra and store all call it first. Each entry is one line of eight double-quoted,
 * semicolon-separated values built by formatLine and split back through LineFile::splitFields in
 * parseLine. reset clears both the list and the file name, so the next call loads again.
 */
#include "base/WindowPositions.h"

#include "base/LineFile.h"
#include "base/ProgramPaths.h"

#include <QFile>
#include <QSaveFile>

namespace tillwise::base {

QString WindowPositions::defaultFilePath()
{
    return ProgramPaths::withExtension(QStringLiteral(".pos"));
}

void WindowPositions::reset()
{
    m_fileName.clear();
    m_positions.clear();
}

bool WindowPositions::ensureLoaded()
{
    // A non-empty name marks the list as loaded; because the name is set before reading, a failed
    // read is not retried and later calls report true.
    if (!m_fileName.isEmpty())
        return true;
    m_fileName = defaultFilePath();
    return readFile(m_fileName);
}

std::optional<WindowPosition> WindowPositions::lookup(int windowId)
{
    ensureLoaded();
    // Only the first entry with the id is returned; store keeps at most one per id, but a file
    // read by readFile may hold duplicates.
    for (const WindowPosition& position : m_positions) {
        if (position.windowId == windowId)
            return position;
    }
    return std::nullopt;
}

int WindowPositions::readExtra(int windowId)
{
    const std::optional<WindowPosition> position = lookup(windowId);
    // -1 doubles as the answer for an unknown window, so a stored extra of -1 reads the same as no
    // entry.
    return position ? position->extra : -1;
}

void WindowPositions::store(const WindowPosition& position)
{
    // An entry with any of these unset (-1 or empty) is dropped before the file is even loaded, so
    // neither the list nor the file changes.
    if (position.windowId == -1 || position.caption.isEmpty() || position.width == -1
        || position.height == -1 || position.left == -1 || position.top == -1)
        return;
    ensureLoaded();
    bool replaced = false;
    for (WindowPosition& existing : m_positions) {
        if (existing.windowId == position.windowId) {
            existing = position;
            replaced = true;
            break;
        }
    }
    if (!replaced)
        m_positions.append(position);
    // The whole file is rewritten after every store, and the result of writeFile is discarded.
    writeFile();
}

bool WindowPositions::readFile(const QString& fileName)
{
    LineFile file(fileName);
    if (!file.load())
        return false;
    // The list is cleared only after the file loaded, so a failed read keeps the previous entries.
    m_positions.clear();
    for (const QByteArray& line : file.lines()) {
        const std::optional<WindowPosition> position = parseLine(line);
        // parseLine accepts -1 values, so entries with an unset id or state are filtered here; the
        // other fields may still be -1.
        if (position && position->windowId != -1 && position->state != -1)
            m_positions.append(*position);
    }
    return true;
}

bool WindowPositions::writeFile() const
{
    // With no entries an existing file is left as it is rather than emptied; without a file name
    // (ensureLoaded never ran) there is nowhere to write.
    if (m_positions.isEmpty() || m_fileName.isEmpty())
        return false;
    QByteArray data;
    for (const WindowPosition& position : m_positions)
        data += formatLine(position) + '\n';
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a short
    // write leaves the old file intact.
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        return false;
    return file.commit();
}

QByteArray WindowPositions::formatLine(const WindowPosition& p)
{
    // A line break or a quote would split the line when it is read back.
    QByteArray caption = p.caption.toUtf8();
    caption.replace('\n', ' ').replace('\r', ' ').replace('"', '\'');
    // This order is the field order parseLine expects: id, caption, state, width, height, left,
    // top, extra.
    const QList<QByteArray> values = {
        QByteArray::number(p.windowId),
        caption,
        QByteArray::number(p.state),
        QByteArray::number(p.width),
        QByteArray::number(p.height),
        QByteArray::number(p.left),
        QByteArray::number(p.top),
        QByteArray::number(p.extra),
    };
    QByteArray line;
    for (const QByteArray& value : values) {
        if (!line.isEmpty())
            line += ';';
        // Example: id 16, caption Password, state 0, size 255x165 at 10,20 and extra -1 give
        // "16";"Password";"0";"255";"165";"10";"20";"-1".
        line += '"' + value + '"';
    }
    return line;
}

std::optional<WindowPosition> WindowPositions::parseLine(const QByteArray& line)
{
    const QList<QByteArray> values = LineFile::splitFields(line);
    // Values past the eighth are ignored.
    if (values.size() < 8)
        return std::nullopt;
    int numbers[8] = {};
    // Index 1 is the caption and is skipped, so numbers[1] stays zero and unused; a single
    // non-numeric value rejects the whole line.
    for (int i : { 0, 2, 3, 4, 5, 6, 7 }) {
        bool ok = false;
        numbers[i] = values.at(i).trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    WindowPosition position;
    position.windowId = numbers[0];
    position.caption = QString::fromUtf8(values.at(1));
    position.state = numbers[2];
    position.width = numbers[3];
    position.height = numbers[4];
    position.left = numbers[5];
    position.top = numbers[6];
    position.extra = numbers[7];
    return position;
}

} // namespace tillwise::base
