/*
 * Builds the context's preferences from the program defaults and passes help requests to whichever
 * handler is installed.
 */
#include "base/AppContext.h"

#include <utility>

namespace tillwise::base {

// m_languages is built from m_preferences, which is declared before it and so is already
// initialised.
AppContext::AppContext()
    : m_preferences(ProgramPreferences::defaults())
    , m_languages(m_preferences)
{
}

void AppContext::showHelp(int topic) const
{
    HelpRequest request;
    request.topic = topic;
    showHelp(request);
}

void AppContext::showHelp(const HelpRequest& request) const
{
    if (m_help)
        m_help(request);
}

HelpHandler AppContext::setHelpHandler(HelpHandler handler)
{
    return std::exchange(m_help, std::move(handler));
}

} // namespace tillwise::base
