/*
 * Keeps the history as a list of trimmed, non-empty lines. load replaces the list, setLastFile
 * shrinks it to one entry, and save writes it through QSaveFile so the old file changes only on
 * commit.
 */
#include "FwloadHistory.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

namespace fwload {

void FwloadHistory::load(const QString& path)
{
    m_entries.clear();
    QFile file(path);
    // An unreadable or missing file leaves the list empty.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (!line.isEmpty())
            m_entries << line;
    }
}

bool FwloadHistory::save(const QString& path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    {
        QTextStream out(&file);
        for (const QString& entry : m_entries)
            out << entry << '\n';
    }
    return file.commit();
}

void FwloadHistory::setLastFile(const QString& file)
{
    // The list holds the last file chosen.
    m_entries = QStringList { file };
}

QString FwloadHistory::startFolder() const
{
    return lastFile().isEmpty() ? QString() : QFileInfo(lastFile()).absolutePath();
}

} // namespace fwload
