/*
 * Holds a text file as a list of byte lines, reads it within a size limit and writes it back with
 * CR LF line ends. splitFields breaks a single line into ";" fields with simple quoting, and field
 * applies it to a stored line.
 */
#include "base/LineFile.h"

#include "base/BoundedFile.h"
#include "base/ReadLimits.h"

#include <QSaveFile>

namespace tillwise::base {

bool LineFile::load()
{
    return load(ReadLimits::LineFile).ok();
}

Status LineFile::load(const ReadLimit& limit)
{
    const Result<QByteArray> read = BoundedFile::readAll(m_fileName, limit);
    if (!read)
        return read.error();
    const QByteArray& data = *read;
    m_lines.clear();
    // An empty file gives no lines at all, not one empty line.
    if (data.isEmpty())
        return Status::success();
    // split yields a trailing empty element after a final LF, so "a\r\nb\r\n" becomes "a", "b" and
    // "".
    for (QByteArray line : data.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        // Cuts each line to 511 bytes, which can split a multi-byte character.
        m_lines.append(line.left(MaxLineLength));
    }
    return Status::success();
}

bool LineFile::save() const
{
    if (m_fileName.isEmpty())
        return false;
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // An empty list leaves an empty file, and says so.
    if (m_lines.isEmpty()) {
        file.commit();
        return false;
    }
    for (const QByteArray& line : m_lines) {
        // Every line, the last one included, ends in CR LF.
        if (file.write(line) != line.size() || file.write("\r\n", 2) != 2)
            return false;
    }
    return file.commit();
}

bool LineFile::addLine(const QByteArray& text)
{
    m_lines.append(text);
    return true;
}

QByteArray LineFile::line(int index) const
{
    return index >= 0 && index < m_lines.size() ? m_lines.at(index) : QByteArray();
}

QByteArray LineFile::field(int column, int index) const
{
    const QList<QByteArray> fields = splitFields(line(index));
    return column >= 0 && column < fields.size() ? fields.at(column) : QByteArray();
}

// Example: for "a;b";c the first quote opens a quoted part, the inner ";" is kept, and the quote
// before ";" closes it, giving "a;b" and "c". Likewise "a;" gives one field "a", while "a;;" gives
// "a" and "".
QList<QByteArray> LineFile::splitFields(const QByteArray& line)
{
    QList<QByteArray> fields;
    if (line.isEmpty())
        return fields;
    QByteArray current;
    bool quoted = false;
    bool afterSeparator = false;
    const qsizetype size = line.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = line.at(i);
        if (c == '"') {
            if (!quoted && (i == 0 || line.at(i - 1) == ';'))
                quoted = true;
            else if (quoted && i + 1 < size && (line.at(i + 1) == ';' || line.at(i + 1) == '\r'))
                quoted = false;
            // A quote that neither opens nor closes a quoted part is still dropped from the field.
            afterSeparator = false;
            continue;
        }
        if (!quoted && (c == ';' || c == '\r')) {
            fields.append(current);
            current.clear();
            afterSeparator = true;
            continue;
        }
        current.append(c);
        afterSeparator = false;
    }
    if (!afterSeparator)
        fields.append(current);
    return fields;
}

} // namespace tillwise::base
