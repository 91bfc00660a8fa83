#include "base/AppContext.h"

namespace tillwise::base {

AppContext::AppContext()
    : m_preferences(ProgramPreferences::defaults())
{
    m_slot.enter(this);
}

AppContext::~AppContext()
{
    // Contexts end in the reverse order of their start; one that is not the innermost
    // leaves the current one alone.
    m_slot.leave(this);
}

AppContext& AppContext::current()
{
    return CurrentSlot<AppContext>::require(
        "No application context: main (or the test) must create one first");
}

bool AppContext::exists()
{
    return CurrentSlot<AppContext>::get() != nullptr;
}

} // namespace tillwise::base
