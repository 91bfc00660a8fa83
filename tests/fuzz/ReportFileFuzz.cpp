// Feeds arbitrary bytes to the report file reader as the viewer gets them: the table must
// keep its two title rows and 18 columns, a text file and its binary twin must give the
// same table (when the twin is recognised as binary), and the text layout must not fail.
#include "reports/ReportFiles.h"
#include "reports/ReportTable.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace tillwise::reports;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const ReportTable table = ReportTable::read(bytes);
    if (table.rows().size() < ReportTable::FixedRows)
        std::abort();
    (void)table.toText();

    // A text file's binary twin: every line shifted as a retrieval writes it.
    if (!ReportFiles::isBinary(bytes)) {
        // A final line end closes the last line; it does not open an empty one.
        QList<QByteArray> lines = bytes.split('\n');
        if (bytes.endsWith('\n'))
            lines.removeLast();
        QByteArray twin;
        for (const QByteArray& line : lines)
            twin += ReportFiles::binaryLine(line.endsWith('\r') ? line.chopped(1) : line);
        // A twin whose first byte is not a shifted digit or line end reads as text.
        if (!ReportFiles::isBinary(twin))
            return 0;
        const ReportTable fromTwin = ReportTable::read(twin);
        // The text file as the retrieval would have ended it: its last line closed too.
        const QByteArray closed = bytes.endsWith('\n') ? bytes
            : bytes.endsWith('\r')                     ? bytes + "\n"
                                                       : bytes + "\r\n";
        const ReportTable fromText = ReportTable::read(closed);
        if (fromTwin.rows().size() != fromText.rows().size())
            std::abort();
        for (int r = 0; r < fromTwin.rows().size(); ++r) {
            if (fromTwin.rows().at(r).cells != fromText.rows().at(r).cells)
                std::abort();
        }
    }
    return 0;
}
