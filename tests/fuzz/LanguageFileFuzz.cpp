// Language files. Most inputs are taken as the plain table beneath the check value: they
// are made into a file with a right check value, so that loading reaches the table, the
// texts and the language number. The rest goes to the reader as it is; whatever it accepts
// must encode back to a file that reads to the same table.
#include "FuzzContext.h"

#include "base/AppContext.h"
#include "base/LanguageFiles.h"
#include "base/UiTextTable.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace tillwise;
using namespace tillwise::base;

namespace {

void readAsItIs(const QByteArray& file, std::uint32_t key)
{
    const Result<QByteArray> table = LanguageFiles::decode(file, key);
    if (!table)
        return;
    if (table->size() != UiTextTable::TableSize && table->size() != 1000 * UiTextTable::EntrySize)
        std::abort();
    QByteArray image = LanguageFiles::encode(*table, key);
    if (table->size() != UiTextTable::TableSize)
        image.replace(0, LanguageFiles::HeaderSize, LanguageFiles::Header100);
    const Result<QByteArray> again = LanguageFiles::decode(image, key);
    if (!again || *again != *table)
        std::abort();
}

void loadWithRightCheckValue(QByteArray table, bool old, std::uint32_t key)
{
    const int size = old ? 1000 * UiTextTable::EntrySize : UiTextTable::TableSize;
    table = table.left(size).leftJustified(size, '\0');
    QByteArray image = LanguageFiles::encode(table, key);
    if (old) // a "WVP 1.00" file: the first 1000 entries only
        image.replace(0, LanguageFiles::HeaderSize, LanguageFiles::Header100);
    QTemporaryDir scratch;
    const QString path = scratch.filePath(QStringLiteral("fuzz.wvp"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(image) != image.size())
        return;
    file.close();
    if (!fuzzContext().languages().load(path).ok())
        std::abort();
    for (int id = 0; id < UiTextTable::Count; ++id)
        (void)uiCaption(id);
    (void)UiTextTable::instance().languageMode();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const std::uint32_t key = LanguageFiles::DefaultScrambleKey;
    switch (data[0] % 4) {
    case 0:
        readAsItIs(bytes, key);
        break;
    case 1:
        loadWithRightCheckValue(bytes, true, key);
        break;
    default:
        loadWithRightCheckValue(bytes, false, key);
        break;
    }
    return 0;
}
