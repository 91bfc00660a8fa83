#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>
#include <vector>

namespace tillwise::base {
class SettingsRecord;
}

namespace tillwise::files {

/// The separators and header choice of the register-file exchange, as the connection
/// settings keep them: a mode byte (0 never set, 1 stored separators with the header line,
/// 2 stored separators without it), the field separator and the text separator (0 = none).
struct ExchangeSettings {
    char field = ';';
    char text = '"';
    bool header = true;

    /// The settings to start from: the stored ones unless the mode byte is 0.
    static ExchangeSettings fromRecord(const base::SettingsRecord& record);
    /// Writes mode, field and text separator into the record; true when a byte changed.
    bool toRecord(base::SettingsRecord& record) const;

    bool operator==(const ExchangeSettings&) const = default;
};

/// The line format of exchange files: fields joined by the field separator, texts enclosed
/// in the text separator with the separator doubled inside, CR LF after every line.
namespace CsvWriter {
/// "sep=" and the field separator (nothing after "=" when there is none), CR LF.
QByteArray separatorLine(char field);
/// One field: enclosed (and inner text separators doubled) when `quoted` and a text
/// separator is set, else as it is.
QByteArray field(const QByteArray& text, bool quoted, char quote);
} // namespace CsvWriter

/// Reads exchange files one line of fields at a time: CR and other control characters are
/// ignored, LF ends a line (also inside quotes), blanks before a field are skipped, a field
/// starting with the text separator runs to the next one (a doubled one gives one, the rest
/// up to the field separator is dropped), fields keep their first 59 characters and lines
/// their first 45 fields. The end of the data ends the last line.
class CsvReader final {
public:
    static constexpr int MaxFields = 45;
    static constexpr int MaxFieldLength = 59;

    /// Reads `data` in place: it must outlive the reader.
    CsvReader(QByteArrayView data, char field, char text);
    CsvReader(QByteArray&& data, char field, char text) = delete;

    bool atEnd() const { return m_pos >= m_data.size(); }
    /// The fields of the next line (one empty field for an empty line); none at the end.
    std::vector<QByteArray> readLine();
    /// Skips the next line without reading its fields.
    void skipLine();
    void setFieldSeparator(char field) { m_field = field; }

    /// Whether the data holds a line break at all (files without one are refused).
    static bool hasLineBreak(QByteArrayView data);
    /// When the first line holds "sep=" (in any case): the character after its first "="
    /// (0 when the line ends there), else nullopt.
    static std::optional<char> separatorOf(QByteArrayView data);

private:
    QByteArrayView m_data;
    qsizetype m_pos = 0;
    char m_field;
    char m_text;
};

} // namespace tillwise::files
