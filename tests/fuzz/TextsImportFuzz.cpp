// Feeds arbitrary bytes, as the lines of a texts import, to the receipt header and the
// owner data: an import is taken whole or not at all (a refused one leaves every row as it
// was), and the texts it takes hold no control character but the form feed.
#include "store/ApplicationConfig.h"
#include "store/TextCsv.h"
#include "store/TextSheet.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace tillwise::store;

namespace {
void importInto(TextSheet sheet, const QList<QByteArray>& lines)
{
    const QList<TextSheet::Row> before = sheet.rows();
    if (!TextCsv::importLines(sheet, lines).ok()) {
        if (sheet.hasChanges() || sheet.rows().size() != before.size())
            std::abort();
        for (qsizetype i = 0; i < before.size(); ++i) {
            if (sheet.row(int(i)).text != before.at(i).text
                || sheet.row(int(i)).attribute != before.at(i).attribute)
                std::abort();
        }
        return;
    }
    for (int i = 0; i < sheet.shownLines(); ++i) {
        for (const char c : sheet.row(i).text + sheet.row(i).attribute) {
            if (quint8(c) < 0x20 && c != '\f')
                std::abort();
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    QList<QByteArray> lines;
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        lines.append(line);
    }
    ApplicationConfig config = ApplicationConfig::defaultRecord();
    const QByteArray block(ApplicationConfig::TextBlockSize, 'T');
    importInto(TextSheet::read(TextSheet::layoutFor(TextMode::Header, config, 0), block), lines);
    config.setCountryId(500);
    importInto(
        TextSheet::read(TextSheet::layoutFor(TextMode::SlipTrailer, config, 0), block), lines);
    return 0;
}
