// Stops a benchmark program when a step that prepares the measurement fails: the figures
// would mean nothing.
#pragma once

#include "common/Result.h"

#include <cstdio>
#include <cstdlib>

inline void mustSucceed(const tillwise::Status& status, const char* what)
{
    if (status.ok())
        return;
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(status.error().text));
    std::exit(1);
}
