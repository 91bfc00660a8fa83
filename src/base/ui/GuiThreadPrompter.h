#pragma once

#include "base/Prompter.h"

#include <QObject>
#include <QPointer>

namespace tillwise::base {

/// Lets any thread show messages through a prompter that must run on the GUI thread: a
/// request from another thread is handed to the GUI thread and the caller waits for the
/// answer there (the job's worker showing its final message box).
class GuiThreadPrompter final : public Prompter {
public:
    /// Forwards to `target` (not owned). Must be created on the GUI thread.
    explicit GuiThreadPrompter(Prompter& target);
    ~GuiThreadPrompter() override;

    Answer show(const Request& request) override;

private:
    Prompter& m_target;
    /// Lives on the GUI thread; the context of the forwarded calls.
    QObject m_receiver;
};

} // namespace tillwise::base
