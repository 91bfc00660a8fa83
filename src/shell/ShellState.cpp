#include "shell/ShellState.h"

#include "shell/ShellContext.h"

namespace tillwise::shell {

ShellState& ShellState::instance()
{
    return ShellContext::current().state();
}

} // namespace tillwise::shell
