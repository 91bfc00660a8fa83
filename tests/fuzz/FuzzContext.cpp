// The program context of a fuzz target: the parsers read the UI texts and the language
// mode through it, and the jobs show their (silent) messages through its prompter.
// libFuzzer calls LLVMFuzzerInitialize once before the first input; the replay driver does
// the same.
#include "FuzzContext.h"

#include "base/AppContext.h"

tillwise::base::AppContext& fuzzContext()
{
    // Lives until the process ends, as main's context would.
    static tillwise::base::AppContext context;
    return context;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzContext();
    return 0;
}
