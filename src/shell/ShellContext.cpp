/*
 * Builds the parts in declaration order, each from those before it.
 */
#include "shell/ShellContext.h"

namespace tillwise::shell {

ShellContext::ShellContext()
    : m_store(m_base)
    , m_state(m_store)
    , m_session(m_base, m_store, m_state)
{
}

} // namespace tillwise::shell
