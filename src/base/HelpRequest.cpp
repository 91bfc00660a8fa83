/*
 * Keeps one process-wide help handler in a function-local static and forwards every help request
 * to it; while no handler is set, requests are dropped.
 */
#include "base/HelpRequest.h"

#include <utility>

namespace tillwise::base {

namespace {
HelpHandler& handler()
{
    static HelpHandler installed;
    return installed;
}
} // namespace

HelpHandler setHelpHandler(HelpHandler next)
{
    // Returns the handler that was installed before, so a caller can put it back later.
    return std::exchange(handler(), std::move(next));
}

void showHelp(int topic)
{
    HelpRequest request;
    request.topic = topic;
    showHelp(request);
}

void showHelp(const HelpRequest& request)
{
    if (const HelpHandler& installed = handler())
        installed(request);
}

} // namespace tillwise::base
