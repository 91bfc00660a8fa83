#pragma once

#include <QtGlobal>

#include <atomic>

namespace tillwise::base {

/// Which object of type T is the current one: the innermost that entered and has not yet
/// left, so that objects nest. Used by the parts of the application context, which enter
/// in their constructor and leave in their destructor. Entered and left only on the main
/// thread, before and after any worker thread that reads it.
template <typename T> class CurrentSlot final {
public:
    void enter(T* self)
    {
        m_previous = s_current.load();
        s_current = self;
    }
    /// One that is not the innermost leaves the current one alone.
    void leave(T* self)
    {
        if (s_current.load() == self)
            s_current = m_previous;
    }

    static T* get() { return s_current.load(); }
    /// The current one; aborts with `missing` when there is none.
    static T& require(const char* missing)
    {
        T* current = s_current.load();
        if (!current)
            qFatal("%s", missing);
        return *current;
    }

private:
    T* m_previous = nullptr;
    static inline std::atomic<T*> s_current { nullptr };
};

} // namespace tillwise::base
