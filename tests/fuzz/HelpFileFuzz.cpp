// Feeds arbitrary bytes to the help-file indexer and walks every entry the way the viewer
// does: every row's offsets lie inside the file and in order, and every topic, list and
// text read stays within the file.
#include "extras/HelpFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace tillwise::extras;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const HelpDocument document = HelpDocument::fromBytes(bytes);
    const QList<HelpRow>& rows = document.rows();
    if (rows.isEmpty() || rows.last() != HelpRow {})
        std::abort();
    qint64 previous = -1;
    for (qsizetype k = 0; k + 1 < rows.size(); ++k) {
        const HelpRow& row = rows[k];
        if (row.key.size() > 5 || row.start < -1 || row.text <= row.start || row.text > bytes.size()
            || row.start < previous - 1)
            std::abort();
        previous = row.text;
    }
    HelpFilter filter;
    filter.section = 2;
    filter.parameterOffsets = { 1, 2, 3 };
    filter.optionOffsets = { 2 };
    HelpNavigator navigator(document, filter);
    for (int row = 1; row <= document.rowCount(); ++row) {
        if (const std::optional<QString> text = document.text(row);
            text && text->size() > bytes.size())
            std::abort();
        const QByteArray& key = rows[row - 1].key;
        const int number = key.size() > 1 ? key.mid(1).toInt() : 0;
        if (key.startsWith('P'))
            navigator.openTopic(number * 100000);
        else if (key.startsWith('S'))
            navigator.openTopic(600000 + number % 100 * 1000);
        HelpView view = navigator.view();
        if (!view.list.isEmpty())
            navigator.choose(view.list.first().row);
    }
    navigator.index();
    return 0;
}
