// Feeds arbitrary bytes to the report file reader as the viewer gets them: the table must
// keep its two title rows and 18 columns, the bytes fed in three pieces (as a file is read)
// must give the table of the whole, the text file and the binary twin a retrieval writes
// from the same lines must give the same table (when the twin is recognised as binary), and
// the text layout must not fail.
#include "reports/ReportFiles.h"
#include "reports/ReportTable.h"
#include "reports/ReportTableReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace tillwise::reports;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const ReportTable table = ReportTable::read(bytes);
    if (table.rowCount() < ReportTable::FixedRows)
        std::abort();
    (void)table.toText();

    ReportTable pieces;
    {
        ReportTableReader reader(pieces, nullptr);
        const qsizetype third = bytes.size() / 3;
        reader.feed(QByteArrayView(bytes).first(third));
        reader.feed(QByteArrayView(bytes).sliced(third, third));
        reader.feed(QByteArrayView(bytes).sliced(2 * third));
        reader.finish();
    }
    if (pieces.rowCount() != table.rowCount())
        std::abort();
    for (int r = 0; r < table.rowCount(); ++r) {
        if (pieces.row(r).cells != table.row(r).cells)
            std::abort();
    }

    // A retrieval writes every line twice: into the text file ended by CR LF, and shifted
    // into the binary twin. The two files must read to the same table.
    if (!ReportFiles::isBinary(bytes)) {
        // A final line end closes the last line; it does not open an empty one.
        QList<QByteArray> lines = bytes.split('\n');
        if (bytes.endsWith('\n'))
            lines.removeLast();
        QByteArray text;
        QByteArray twin;
        for (QByteArray line : lines) {
            if (line.endsWith('\r'))
                line.chop(1);
            text += line + "\r\n";
            twin += ReportFiles::binaryLine(line);
        }
        // A twin whose first byte is not a shifted digit or line end reads as text.
        if (!ReportFiles::isBinary(twin))
            return 0;
        const ReportTable fromTwin = ReportTable::read(twin);
        const ReportTable fromText = ReportTable::read(text);
        if (fromTwin.rowCount() != fromText.rowCount())
            std::abort();
        for (int r = 0; r < fromTwin.rowCount(); ++r) {
            if (fromTwin.row(r).cells != fromText.row(r).cells)
                std::abort();
        }
    }
    return 0;
}
