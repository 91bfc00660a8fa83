#include "shell/ShellState.h"

namespace tillwise::shell {

ShellState& ShellState::instance()
{
    static ShellState state;
    return state;
}

}  // namespace tillwise::shell
