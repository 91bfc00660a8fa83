/*
 * Splits report text into lines and fields as it arrives, in pieces of any size, and hands each
 * line's fields to ReportTableLayout. The first byte of the first non-empty piece decides whether
 * every piece is first converted from the binary form. Quote, field and line state carry over
 * between pieces, so a field or a line may span them. finish flushes a last line that has no
 * newline, then the layout.
 */
#include "reports/ReportTableReader.h"

#include "common/AnsiText.h"
#include "reports/ReportFiles.h"
#include "reports/ReportTable.h"
#include "reports/ReportTableLayout.h"

#include <algorithm>

namespace tillwise::reports {

namespace {
// Most fields are plain ASCII, which every 8-bit code page shows alike.
QString decode(const QByteArray& bytes)
{
    const bool ascii
        = std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return quint8(c) < 0x80; });
    return ascii ? QString::fromLatin1(bytes) : AnsiText::decode(bytes);
}
} // namespace

ReportTableReader::ReportTableReader(ReportTable& table, const store::TextRecord* texts)
    : m_layout(std::make_unique<ReportTableLayout>(table, texts))
{
}

ReportTableReader::~ReportTableReader() = default;

void ReportTableReader::feed(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    if (!m_started) {
        m_started = true;
        m_binary = ReportFiles::isBinary(bytes.first(1).toByteArray());
    }
    if (!m_binary) {
        take(bytes);
        return;
    }
    // Each binary piece is converted on its own and kept in m_shifted while take reads it.
    m_shifted = ReportFiles::fromBinary(bytes.toByteArray());
    take(m_shifted);
}

void ReportTableReader::take(QByteArrayView text)
{
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        const char byte = *p;
        if (byte == '"') {
            // Quotes only toggle quoting and are not kept, so a doubled quote adds nothing to the
            // field.
            m_quoted = !m_quoted;
            m_lineOpen = true;
            ++p;
        } else if ((byte == ';' && !m_quoted) || byte == '\r') {
            endField();
            m_lineOpen = byte == ';';
            ++p;
        } else if (byte == '\n') {
            if (m_lineOpen)
                endField();
            endLine();
            ++p;
        } else {
            // A run of bytes that belong to the field.
            const char* run = p + 1;
            while (run < end && *run != '"' && *run != '\r' && *run != '\n'
                && (*run != ';' || m_quoted))
                ++run;
            // Bytes of fields past the 18th are skipped, though those fields are still counted.
            if (m_fieldCount < ReportTable::Columns)
                m_current.append(p, run - p);
            m_lineOpen = true;
            p = run;
        }
    }
}

void ReportTableReader::endField()
{
    if (m_fieldCount < ReportTable::Columns)
        m_fields.append(decode(m_current));
    ++m_fieldCount;
    m_current.resize(0);
}

void ReportTableReader::endLine()
{
    m_layout->line(m_fields);
    m_fields.clear();
    m_fieldCount = 0;
    // Quoting never carries over a line end.
    m_quoted = false;
    m_lineOpen = false;
}

void ReportTableReader::finish()
{
    // The count also catches text that ends right after a carriage return, whose line is closed
    // but not yet handed on.
    if (m_lineOpen || m_fieldCount > 0) {
        if (m_lineOpen)
            endField();
        m_layout->line(m_fields);
    }
    m_layout->finish();
}

} // namespace tillwise::reports
