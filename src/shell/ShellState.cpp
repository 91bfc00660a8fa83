#include "shell/ShellState.h"

ShellState& ShellState::instance()
{
    static ShellState state;
    return state;
}
