/*
 * Forwards prompts to a target prompter on the thread that owns m_receiver, blocking the calling
 * thread until the answer comes back.
 */
#include "base/ui/GuiThreadPrompter.h"

#include <QThread>

namespace tillwise::base {

GuiThreadPrompter::GuiThreadPrompter(Prompter& target)
    : m_target(target)
{
}

GuiThreadPrompter::~GuiThreadPrompter() = default;

Prompter::Answer GuiThreadPrompter::show(const Request& request)
{
    if (QThread::currentThread() == m_receiver.thread())
        return m_target.show(request);
    // If the call cannot be queued, the request's default answer is returned; same-thread calls go
    // direct because a blocking queued call into one's own thread would deadlock.
    Answer answer = request.defaultAnswer;
    const bool delivered = QMetaObject::invokeMethod(
        &m_receiver, [this, &request, &answer] { answer = m_target.show(request); },
        Qt::BlockingQueuedConnection);
    return delivered ? answer : request.defaultAnswer;
}

} // namespace tillwise::base
