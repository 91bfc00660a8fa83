#pragma once

#include "base/Prompter.h"

class QObject;

/// Passes requests made on a worker thread to another prompter on the thread of a
/// given object (the window's thread) and waits for the answer there.
class ThreadSafePrompter final : public tillwise::base::Prompter {
public:
    /// `inner` and `home` stay owned by the caller.
    ThreadSafePrompter(tillwise::base::Prompter& inner, QObject* home);
    Answer show(const Request& request) override;

private:
    tillwise::base::Prompter& m_inner;
    QObject* m_home;
};
