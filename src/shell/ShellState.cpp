/*
 * Asks the store on every call rather than keeping a copy.
 */
#include "shell/ShellState.h"

#include "store/ApplicationStore.h"

namespace tillwise::shell {

QString ShellState::applicationPath() const
{
    return m_store->path();
}

} // namespace tillwise::shell
