/*
 * Answers directly when there is no home object or the caller is on its thread; otherwise blocks
 * until the inner prompter answers on the home thread.
 */
#include "ThreadSafePrompter.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

using namespace tillwise::base;

ThreadSafePrompter::ThreadSafePrompter(Prompter& inner, QObject* home) : m_inner(inner), m_home(home) {}

Prompter::Answer ThreadSafePrompter::show(const Request& request)
{
    if (!m_home || QThread::currentThread() == m_home->thread())
        return m_inner.show(request);
    Answer answer = request.defaultAnswer;
    QMetaObject::invokeMethod(m_home, [&] { answer = m_inner.show(request); }, Qt::BlockingQueuedConnection);
    return answer;
}
