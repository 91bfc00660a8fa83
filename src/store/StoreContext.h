#pragma once

#include "base/CurrentSlot.h"
#include "store/ApplicationStore.h"

namespace tillwise::store {

/// The store part of a program's application context: owns the application store that
/// `ApplicationStore::instance()` gives. Like `base::AppContext` it becomes the current one
/// when constructed and gives the place back to the one before when destroyed.
class StoreContext final {
public:
    StoreContext();
    ~StoreContext();
    StoreContext(const StoreContext&) = delete;
    StoreContext& operator=(const StoreContext&) = delete;

    /// The innermost living store context; aborts when there is none.
    static StoreContext& current();

    ApplicationStore& store() { return m_store; }

private:
    base::CurrentSlot<StoreContext> m_slot;
    ApplicationStore m_store;
};

} // namespace tillwise::store
