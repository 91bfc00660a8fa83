// Feeds arbitrary bytes to the language file reader; whatever it accepts must encode back
// to a file that reads to the same table.
#include "base/LanguageFiles.h"
#include "base/UiTextTable.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace tillwise;
using namespace tillwise::base;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::uint32_t key = LanguageFiles::DefaultScrambleKey;
    const Result<QByteArray> table = LanguageFiles::decode(file, key);
    if (!table)
        return 0;
    if (table->size() != UiTextTable::TableSize && table->size() != 1000 * UiTextTable::EntrySize)
        std::abort();
    QByteArray image = LanguageFiles::encode(*table, key);
    if (table->size() != UiTextTable::TableSize)
        image.replace(0, LanguageFiles::HeaderSize, LanguageFiles::Header100);
    const Result<QByteArray> again = LanguageFiles::decode(image, key);
    if (!again || *again != *table)
        std::abort();
    return 0;
}
