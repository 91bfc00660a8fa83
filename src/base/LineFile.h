#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace tillwise::base {

struct ReadLimit;

/// A text file as a list of 8-bit lines: loads, saves and splits lines into ";" fields.
/// Shows no messages; callers report failures themselves.
class LineFile final {
public:
    /// Longest line kept; longer lines are cut to this many bytes when a file is loaded.
    static constexpr int MaxLineLength = 511;

    explicit LineFile(const QString& fileName = {})
        : m_fileName(fileName)
    {
    }

    QString fileName() const { return m_fileName; }
    void setFileName(const QString& fileName) { m_fileName = fileName; }

    /// Replaces the list with the file's lines (CR LF or LF); a final line break gives one
    /// more, empty, line. False when the file is missing or cannot be opened, is no regular
    /// file or is larger than a line file may be (ReadLimits::LineFile).
    bool load();
    /// The same for a file of a kind with a limit of its own; the error of BoundedFile.
    Status load(const ReadLimit& limit);
    /// Writes every line followed by CR LF. False for an empty file name, a file that cannot
    /// be opened or written, or an empty list (the file is then left empty).
    bool save() const;

    bool addLine(const QByteArray& text);
    int lineCount() const { return int(m_lines.size()); }
    const QList<QByteArray>& lines() const { return m_lines; }
    void clear() { m_lines.clear(); }
    /// Line `index`, or empty when out of range.
    QByteArray line(int index) const;
    /// Field `column` of line `index`, or empty when there is no such field.
    QByteArray field(int column, int index) const;

    /// Splits a line at ";" (or CR) outside quoted parts. A double quote at the start of the
    /// line or right after ";" opens a quoted part, one followed by ";" or CR closes it;
    /// double quotes are never part of a field. An empty field after a final ";" is dropped.
    static QList<QByteArray> splitFields(const QByteArray& line);

private:
    QString m_fileName;
    QList<QByteArray> m_lines;
};

} // namespace tillwise::base
