/*
 * Checks that GuiThreadPrompter passes each request from a worker thread to the wrapped prompter
 * on the application's main thread and hands the answer back to the worker. Calls made on the main
 * thread reach the wrapped prompter directly.
 */
#include "base/ui/GuiThreadPrompter.h"

#include "ScriptedPrompter.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>

using namespace tillwise::base;

namespace {
// Records on which thread each request was shown.
class ThreadRecordingPrompter final : public Prompter {
public:
    // Answers No to yes/no questions and Ok to anything else, so the worker can tell that the real
    // answer came back.
    Answer show(const Request& request) override
    {
        threads.append(QThread::currentThread());
        texts.append(request.text);
        return request.buttons == Buttons::YesNo ? Answer::No : Answer::Ok;
    }
    QList<QThread*> threads;
    QStringList texts;
};
} // namespace

TEST(GuiThreadPrompterTest, WorkerRequestsAreShownOnTheGuiThreadAndTheAnswerComesBack)
{
    ThreadRecordingPrompter target;
    GuiThreadPrompter prompter(target);
    std::atomic<bool> answeredNo = false;
    // The main thread runs an event loop while the worker waits. The loop ends when the worker
    // finishes or after five seconds, so an unanswered request fails the test instead of hanging
    // it.
    QEventLoop loop;
    QThread* worker = QThread::create([&] {
        prompter.message(QStringLiteral("Caption"), QStringLiteral("Finished !!"));
        answeredNo = !prompter.askYesNo(QStringLiteral("Command"), QStringLiteral("Hang Up"));
    });
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_TRUE(worker->wait(1000));
    delete worker;

    EXPECT_EQ(
        target.texts, (QStringList { QStringLiteral("Finished !!"), QStringLiteral("Hang Up") }));
    ASSERT_EQ(target.threads.size(), 2);
    for (QThread* thread : target.threads)
        EXPECT_EQ(thread, QCoreApplication::instance()->thread());
    EXPECT_TRUE(answeredNo);
}

TEST(GuiThreadPrompterTest, GuiThreadRequestsGoStraightThrough)
{
    ScriptedPrompter target;
    GuiThreadPrompter prompter(target);
    target.script({ Prompter::Answer::Yes });
    // Called on the main thread, the scripted Yes is returned even though the default answer is
    // No.
    EXPECT_TRUE(prompter.askYesNo(QStringLiteral("C"), QStringLiteral("Q"), Prompter::Answer::No));
    EXPECT_EQ(target.lastText(), QStringLiteral("Q"));
}
