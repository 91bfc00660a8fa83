/*
 * Registers each store context as current while it lives, so current() finds the innermost living
 * one.
 */
#include "store/StoreContext.h"

namespace tillwise::store {

StoreContext::StoreContext()
{
    m_slot.enter(this);
}

StoreContext::~StoreContext()
{
    m_slot.leave(this);
}

StoreContext& StoreContext::current()
{
    return base::CurrentSlot<StoreContext>::require(
        "No store context: main (or the test) must create the application context first");
}

} // namespace tillwise::store
