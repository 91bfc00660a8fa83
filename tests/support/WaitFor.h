#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QThread>

/// Waits until `condition` holds or `timeoutMs` have passed, and returns whether it
/// holds. Checks what another thread or process does without guessing how long that
/// takes: the wait ends as soon as the condition holds, and the time-out only bounds a
/// failing run. On the GUI thread events are processed meanwhile.
template <typename Condition> bool waitFor(Condition condition, int timeoutMs = 5000)
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        return QTest::qWaitFor(condition, timeoutMs);
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return condition();
        QThread::msleep(5);
    }
    return true;
}
