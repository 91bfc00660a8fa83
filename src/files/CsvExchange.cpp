/*
 * Converts exchange separators to and from the stored connection settings, writes the separator
 * line and quoted fields of exchange files, and splits exchange data into fields. CsvReader keeps
 * a view of the caller's bytes and a read position that readLine and skipLine advance one line at
 * a time. separatorOf and hasLineBreak inspect the data without a reader, so a caller can pick the
 * field separator before reading.
 */
#include "files/CsvExchange.h"

#include "base/SettingsRecord.h"

namespace tillwise::files {

ExchangeSettings ExchangeSettings::fromRecord(const base::SettingsRecord& record)
{
    ExchangeSettings settings;
    const int mode = record.csvMode();
    // Mode 0 keeps the built-in ';' and '"' defaults, whatever separators the record holds.
    if (mode != 0) {
        settings.field = record.csvFieldSeparator();
        settings.text = record.csvTextDelimiter();
    }
    // Modes 0 and 1 mean a header line; any other mode, 2 included, means none.
    settings.header = mode == 0 || mode == 1;
    return settings;
}

bool ExchangeSettings::toRecord(base::SettingsRecord& record) const
{
    // Mode 0 is never written, so after a save the stored separators apply from then on.
    const int mode = header ? 1 : 2;
    // Compared before writing, so the result reports whether any stored value differed.
    const bool changed = record.csvMode() != mode || record.csvFieldSeparator() != field
        || record.csvTextDelimiter() != text;
    record.setCsvMode(mode);
    record.setCsvFieldSeparator(field);
    record.setCsvTextDelimiter(text);
    return changed;
}

QByteArray CsvWriter::separatorLine(char field)
{
    QByteArray line("sep=");
    // A zero separator gives the bare "sep=" followed by CR LF.
    if (field != 0)
        line += field;
    return line + "\r\n";
}

QByteArray CsvWriter::field(const QByteArray& text, bool quoted, char quote)
{
    if (!quoted || quote == 0)
        return text;
    QByteArray out;
    out.reserve(text.size() + 2);
    out += quote;
    for (const char c : text) {
        out += c;
        // With '"' the text a"b becomes "a""b".
        if (c == quote)
            out += quote;
    }
    out += quote;
    return out;
}

CsvReader::CsvReader(QByteArrayView data, char field, char text)
    : m_data(data)
    , m_field(field)
    , m_text(text)
{
}

bool CsvReader::hasLineBreak(QByteArrayView data)
{
    return data.contains('\n');
}

std::optional<char> CsvReader::separatorOf(QByteArrayView data)
{
    qsizetype end = data.indexOf('\n');
    if (end < 0)
        end = data.size();
    const QByteArrayView line = data.first(end);
    // Lower-cased first, so any case of "sep=" matches.
    if (!QByteArray(line.data(), line.size()).toLower().contains("sep="))
        return std::nullopt;
    const qsizetype equals = line.indexOf('=');
    const char next = equals + 1 < line.size() ? line[equals + 1] : char(0);
    // A CR right after '=' means the line ended there, reported as 0 like an empty tail.
    return next == '\r' ? char(0) : next;
}

void CsvReader::skipLine()
{
    const qsizetype end = m_data.indexOf('\n', m_pos);
    // Without a further LF the position moves to the end, so atEnd turns true.
    m_pos = end < 0 ? m_data.size() : end + 1;
}

std::vector<QByteArray> CsvReader::readLine()
{
    std::vector<QByteArray> fields;
    if (atEnd())
        return fields;
    QByteArray current;
    bool started = false; // the field has a first character
    bool quoted = false; // inside the text separators
    bool closed = false; // after the closing text separator: ignored up to the separator
    auto endField = [&] {
        // Fields past the 45th are dropped but still consume their text.
        if (int(fields.size()) < MaxFields)
            fields.push_back(current);
        current.clear();
        started = quoted = closed = false;
    };
    auto take = [&](char c) {
        if (current.size() < MaxFieldLength)
            current += c;
    };
    while (m_pos < m_data.size()) {
        const char c = m_data[m_pos++];
        if (c == '\n')
            break;
        if (c == '\r')
            continue;
        if (quoted) {
            if (c == m_text) {
                // A doubled text separator adds one character and stays quoted; "a""b" reads as
                // a"b.
                if (m_pos < m_data.size() && m_data[m_pos] == m_text) {
                    take(c);
                    ++m_pos;
                } else {
                    quoted = false;
                    closed = true;
                }
            } else if (uchar(c) >= ' ') {
                take(c);
            }
            continue;
        }
        // Tested before the control-character and closed checks, so the field separator ends a
        // field even after a closing quote.
        if (m_field != 0 && c == m_field) {
            endField();
            continue;
        }
        // After a closing text separator the rest up to the field separator is ignored; "ab"x;
        // gives ab.
        if (uchar(c) < ' ' || closed)
            continue;
        if (!started) {
            // Only leading blanks are skipped; blanks after the first character, trailing ones
            // included, are kept.
            if (c == ' ')
                continue;
            started = true;
            if (m_text != 0 && c == m_text) {
                quoted = true;
                continue;
            }
        }
        take(c);
    }
    // The last field is always added, so an empty line gives one empty field and a trailing
    // separator a final empty field.
    endField();
    return fields;
}

} // namespace tillwise::files
