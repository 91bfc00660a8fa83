// Feeds arbitrary bytes to the exchange-file reader with the separators the first two bytes
// choose: every line keeps at most 45 fields of at most 59 characters, the reader always
// moves on, and what the writer quotes reads back as it was (up to the first line break).
#include "files/CsvExchange.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace tillwise::files;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const char field = char(data[0]);
    const char text = char(data[1]);
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 2, qsizetype(size - 2));
    CsvReader reader(bytes, field, text);
    qsizetype lines = 0;
    while (!reader.atEnd()) {
        const std::vector<QByteArray> fields = reader.readLine();
        if (fields.empty() || fields.size() > size_t(CsvReader::MaxFields)
            || ++lines > bytes.size())
            std::abort();
        for (const QByteArray& f : fields)
            if (f.size() > CsvReader::MaxFieldLength)
                std::abort();
    }
    (void)CsvReader::separatorOf(bytes);

    // A quoted field of printable characters without line breaks comes back unchanged.
    if (text != 0 && text != ' ' && text != '\n' && text != '\r' && uchar(text) >= ' '
        && field != text) {
        QByteArray plain;
        for (const char c : bytes.left(CsvReader::MaxFieldLength))
            if (uchar(c) >= ' ')
                plain += c;
        const QByteArray line = CsvWriter::field(plain, true, text) + "\r\n";
        CsvReader back(line, field, text);
        const std::vector<QByteArray> read = back.readLine();
        if (read.empty() || read.front() != plain)
            std::abort();
    }
    return 0;
}
