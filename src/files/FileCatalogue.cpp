/*
 * Wraps store::RegisterFileTable and RegisterFileId for the files layer. registerFile and
 * displayName go through entry, so an unknown file number gives 0 or an empty string. An entry
 * with a zero nameTextId also gives an empty name.
 */
#include "files/FileCatalogue.h"

#include "base/UiTextTable.h"
#include "store/RegisterFileId.h"

using namespace tillwise::base;

namespace tillwise::files {

std::optional<FileCatalogue::Entry> FileCatalogue::entry(int n)
{
    return store::RegisterFileTable::entry(n);
}

std::span<const FileCatalogue::Entry> FileCatalogue::entries()
{
    return store::RegisterFileTable::entries();
}

int FileCatalogue::pcRecordSize(int n)
{
    return store::RegisterFileTable::pcRecordSize(n);
}

int FileCatalogue::registerFile(int n)
{
    const auto e = entry(n);
    return e ? e->registerFile : 0;
}

QString FileCatalogue::displayName(int n)
{
    const auto e = entry(n);
    return e && e->nameTextId ? uiCaption(e->nameTextId) : QString();
}

QString FileCatalogue::extension(int n)
{
    return store::RegisterFileId::extension(n);
}

} // namespace tillwise::files
