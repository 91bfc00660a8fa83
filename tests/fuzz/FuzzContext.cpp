// The application context of a fuzz target: the parsers read the UI texts and the
// language mode through it. libFuzzer calls LLVMFuzzerInitialize once before the first
// input; the replay driver does the same.
#include "base/AppContext.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Lives until the process ends, as main's context would.
    static tillwise::base::AppContext context;
    return 0;
}
