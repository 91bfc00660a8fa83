#include "shell/ShellContext.h"

namespace tillwise::shell {

ShellContext::ShellContext()
{
    m_slot.enter(this);
}

ShellContext::~ShellContext()
{
    m_slot.leave(this);
}

ShellContext& ShellContext::current()
{
    return base::CurrentSlot<ShellContext>::require(
        "No application context: main (or the test) must create one first");
}

} // namespace tillwise::shell
