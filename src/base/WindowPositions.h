#pragma once

#include "base/WindowPosition.h"

#include <QList>
#include <QString>

#include <optional>

namespace tillwise::base {

/// The program's store of window positions, kept in its `.pos` file: windows look
/// themselves up when they are created and store themselves when they close.
class WindowPositions final {
public:
    WindowPositions() = default;

    /// The program's `.pos` file.
    static QString defaultFilePath();

    /// Reads the file on first use (later calls do nothing); false when it could not be
    /// read, in which case the list stays empty.
    bool ensureLoaded();
    /// The stored entry of a window, if any (the first with that id).
    std::optional<WindowPosition> lookup(int windowId);
    /// The stored extra value of a window, -1 when none.
    int readExtra(int windowId);
    /// Replaces the entry with the same id or appends it, then rewrites the file. Entries
    /// with id -1, an empty caption or a size or place of -1 are not stored. Errors are
    /// ignored.
    void store(const WindowPosition& position);

    /// Reads `fileName` into the list (replacing it); false when the file is missing.
    /// Lines with fewer than eight values or a non-number are skipped; entries whose id or
    /// state is -1 are dropped.
    bool readFile(const QString& fileName);
    /// Writes the list, one quoted line per window; an empty list writes nothing.
    bool writeFile() const;

    const QList<WindowPosition>& positions() const { return m_positions; }
    QString fileName() const { return m_fileName; }
    /// Forgets the list and the file name, as if the program had just started.
    void reset();

    /// One `.pos` line without its line feed.
    static QByteArray formatLine(const WindowPosition& position);
    /// An entry from one `.pos` line, if it holds eight usable values.
    static std::optional<WindowPosition> parseLine(const QByteArray& line);

private:
    QString m_fileName;
    QList<WindowPosition> m_positions;
};

} // namespace tillwise::base
