/*
 * Answers menu questions from an ApplicationConfig held by pointer, so a default view reads one
 * shared zero record and no view owns its record.
 */
#include "shell/MenuConfigView.h"

#include "store/RegisterFileId.h"

using namespace tillwise::store;

namespace tillwise::shell {

namespace {
// A single default-constructed record shared by every default view, built on first use.
const ApplicationConfig& zeroRecord()
{
    static const ApplicationConfig record;
    return record;
}
} // namespace

MenuConfigView::MenuConfigView()
    : m_config(&zeroRecord())
{
}

// Files outside 1..FileCount or without a record-count sizing field give 0 without reading the
// record.
int MenuConfigView::records(int file) const
{
    if (file < 1 || file > ApplicationConfig::FileCount
        || !ApplicationConfig::hasSizing(file, SizingField::Records))
        return 0;
    return m_config->records(file);
}

// Only Tables through Accounts with at least one record qualify; then any one of four rules on the
// flags and sizing shows the file.
bool MenuConfigView::balanceFileShown(int file) const
{
    if (file < RegisterFileId::TableTotals || file > RegisterFileId::AccountTotals
        || records(file) == 0)
        return false;
    const int flags = m_config->fileFlags(file);
    const auto size = [&](SizingField field) { return m_config->sizing(file, field); };
    return (flags & 0xB1) != 0
        || ((flags & 0x100) != 0 && records(RegisterFileId::SalesPersons) > 0)
        || (size(SizingField::TextLines) != 0 && size(SizingField::TextSize) != 0)
        || (size(SizingField::CodeSize) != 0 && (flags & 0x08) == 0);
}

bool MenuConfigView::menuFlagSet() const
{
    return m_config->fileFlag(RegisterFileId::Menus, 0);
}

bool MenuConfigView::storeManagement() const
{
    return m_config->fileFlag(RegisterFileId::Plu, 10);
}

} // namespace tillwise::shell
