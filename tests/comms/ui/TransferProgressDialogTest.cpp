/*
 * Tests for TransferProgressDialog, the window that shows job progress, and for GuiJobHost, which
 * opens that window while a job's work runs on another thread. A JobProgressLines value carries a
 * heading, a name, a total, a count, optional replacement count text, a register number and an
 * extra line. showLines applies these to the labels and the bar at once; linesChanged can be
 * called from another thread, and the latest call wins. GuiJobHostTest gives each job a LAN link
 * to the loopback address.
 */
#include "comms/ui/TransferProgressDialog.h"
#include "base/ui/GuiThreadPrompter.h"
#include "comms/JobContext.h"
#include "comms/LinkConnection.h"
#include "comms/ui/GuiJobHost.h"
#include "store/ApplicationConfig.h"

#include "ScriptedPrompter.h"
#include "TestApp.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <thread>

using namespace tillwise::base;
using namespace tillwise::store;
using namespace tillwise::comms;

namespace {
QString text(const QWidget& form, const char* name)
{
    auto* label = form.findChild<QLabel*>(QString::fromLatin1(name));
    // A missing label yields a marker text naming it, so the comparison fails readably instead of
    // dereferencing null.
    return label ? label->text() : QStringLiteral("<missing %1>").arg(QString::fromLatin1(name));
}

bool visible(const QWidget& form, const char* name)
{
    auto* widget = form.findChild<QWidget*>(QString::fromLatin1(name));
    // isVisibleTo(&form) judges visibility relative to the form, so it also works when the form
    // itself was never shown.
    return widget && widget->isVisibleTo(&form);
}
} // namespace

TEST(TransferProgressDialogTest, AReportShowsItsFileInsteadOfRecordsAndBar)
{
    TransferProgressDialog form(testApp(), JobKind::Report);
    JobProgressLines lines;
    lines.heading = QStringLiteral("Report :");
    lines.name = QStringLiteral("UZ001");
    lines.extraLine = QStringLiteral("Save As : UZ001.csv");
    form.showLines(lines);
    EXPECT_EQ(text(form, "L_fname"), QStringLiteral("UZ001"));
    EXPECT_TRUE(visible(form, "L_repfile"));
    EXPECT_EQ(text(form, "L_repfile"), QStringLiteral("Save As : UZ001.csv"));
    // A report job hides the record total, the count, the bar and the percentage; its extra line
    // shows the file it saves to.
    for (const char* hidden : { "L_frecords", "L_count", "Bar", "L_Percent" })
        EXPECT_FALSE(visible(form, hidden)) << hidden;
    // Other jobs keep them.
    TransferProgressDialog send(testApp(), JobKind::CompleteProgram);
    EXPECT_TRUE(visible(send, "Bar"));
}

TEST(TransferProgressDialogTest, CaptionAndCountLabelFollowTheJobKind)
{
    const struct {
        JobKind kind;
        const char* title;
        const char* countLabel;
    } cases[] = {
        { JobKind::Receive, "Receiving Application", "Received :" },
        { JobKind::CompleteProgram, "Sending Application", "Sent :" },
        { JobKind::TimeDate, "Time and Date", "Sent :" },
        { JobKind::Backup, "Backup Register Memory", "Received :" },
        { JobKind::HangUp, "Communication", "" },
    };
    for (const auto& c : cases) {
        TransferProgressDialog form(testApp(), c.kind);
        EXPECT_EQ(form.windowTitle(), QString::fromLatin1(c.title)) << int(c.kind);
        EXPECT_EQ(text(form, "L_count_199"), QString::fromLatin1(c.countLabel)) << int(c.kind);
        EXPECT_EQ(text(form, "L_progress_179"), QStringLiteral("Progress :"));
        // Every kind lacks a close button and keeps at least a 350 by 190 minimum size.
        EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_GE(form.minimumWidth(), 350);
        EXPECT_GE(form.minimumHeight(), 190);
    }
}

TEST(TransferProgressDialogTest, ShowsEveryLine)
{
    TransferProgressDialog form(testApp(), JobKind::CompleteProgram);
    form.show();
    JobProgressLines lines;
    lines.heading = QStringLiteral("File Type :");
    lines.name = QStringLiteral("PLU");
    lines.total = 3;
    lines.count = 2;
    form.showLines(lines);
    // With no register number and no extra line, those rows stay hidden.
    EXPECT_FALSE(visible(form, "L_register_435"));
    EXPECT_FALSE(visible(form, "L_mcno"));
    EXPECT_FALSE(visible(form, "L_repfile"));
    EXPECT_EQ(text(form, "L_file_64"), QStringLiteral("File Type :"));
    EXPECT_EQ(text(form, "L_fname"), QStringLiteral("PLU"));
    EXPECT_EQ(text(form, "L_frecords"), QStringLiteral("3"));
    EXPECT_EQ(text(form, "L_count"), QStringLiteral("2"));
    // 2 of 3 shows as 67%, and later 1 of 3 as 33%: the share is rounded to the nearest percent.
    EXPECT_EQ(text(form, "L_Percent"), QStringLiteral("67%"));
    auto* bar = form.findChild<QProgressBar*>(QStringLiteral("Bar"));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->maximum(), 3);
    EXPECT_EQ(bar->value(), 2);

    // Several registers, a retry instead of the count, the modem's reply line.
    lines.registerNumber = 5;
    lines.countText = QStringLiteral("RETRY 2");
    lines.extraLine = QStringLiteral("CONNECT 9600");
    lines.count = 1;
    form.showLines(lines);
    EXPECT_TRUE(visible(form, "L_register_435"));
    EXPECT_EQ(text(form, "L_register_435"), QStringLiteral("Register# :"));
    EXPECT_EQ(text(form, "L_mcno"), QStringLiteral("5"));
    EXPECT_EQ(text(form, "L_count"), QStringLiteral("RETRY 2"));
    EXPECT_EQ(text(form, "L_Percent"), QStringLiteral("33%"));
    EXPECT_TRUE(visible(form, "L_repfile"));
    EXPECT_EQ(text(form, "L_repfile"), QStringLiteral("CONNECT 9600"));

    lines.countText = QStringLiteral("SYNC");
    form.showLines(lines);
    EXPECT_EQ(text(form, "L_count"), QStringLiteral("SYNC"));
}

TEST(TransferProgressDialogTest, TotalsBeyondTheBarsRangeStillShowTheRightShare)
{
    TransferProgressDialog form(testApp(), JobKind::Backup);
    JobProgressLines lines;
    // These totals exceed the int range of QProgressBar. The bar still shows the right ratio, and
    // the percentage comes from the full values.
    lines.total = 6'000'000'000;
    lines.count = 3'000'000'000;
    form.showLines(lines);
    auto* bar = form.findChild<QProgressBar*>(QStringLiteral("Bar"));
    EXPECT_EQ(text(form, "L_Percent"), QStringLiteral("50%"));
    EXPECT_NEAR(double(bar->value()) / bar->maximum(), 0.5, 0.001);
}

TEST(TransferProgressDialogTest, TheUserCannotCloseItOnlyTheJobsEnd)
{
    TransferProgressDialog form(testApp(), JobKind::TimeDate);
    form.show();
    // close() is refused and Escape is ignored; only finish() hides the window, and it leaves the
    // result as Accepted.
    EXPECT_FALSE(form.close());
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
    form.finish();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST(TransferProgressDialogTest, LinesFromAnotherThreadArriveAndTheNewestWins)
{
    TransferProgressDialog form(testApp(), JobKind::Receive);
    std::thread worker([&form] {
        for (int i = 1; i <= 500; ++i) {
            JobProgressLines lines;
            lines.total = 500;
            lines.count = i;
            // 500 updates are posted from a plain std::thread.
            form.linesChanged(lines);
        }
    });
    worker.join();
    // QTRY_COMPARE runs the event loop until the queued lines arrive; the last one, 500 of 500,
    // shows as 100%.
    QTRY_COMPARE(text(form, "L_count"), QStringLiteral("500"));
    EXPECT_EQ(text(form, "L_Percent"), QStringLiteral("100%"));
}

class GuiJobHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LinkSettings settings;
        settings.linkFlags = LinkFlag::Lan;
        settings.ipBase = { 127, 0, 0, 1 };
        connection.setSettings(settings);
        // ASSERT in SetUp ends the test before its body when the loopback link cannot open.
        ASSERT_TRUE(connection.openLink());
    }
    void TearDown() override { connection.closeLink(); }

    LinkConnection connection;
    ApplicationConfig config;
    QByteArray text;
};

TEST_F(GuiJobHostTest, AbortSetsUserBreakAndTheWorkersMessageIsShownBeforeTheWindowCloses)
{
    ScriptedPrompter messages;
    // The worker's message call goes through GuiThreadPrompter to the scripted prompter, which
    // records the last text.
    GuiThreadPrompter prompter(messages);
    testApp().setPrompter(&prompter);
    JobContext job(
        JobKind::CompleteProgram, connection, config, text, QString(), testApp().prompter());
    GuiJobHost host(testApp());
    bool windowOpenAtMessage = false;
    TransferProgressDialog* window = nullptr;
    // The observer receives the window when it opens; 50 ms later, a click on abort is delivered
    // on the GUI thread.
    host.setWindowObserver([&](TransferProgressDialog& form) {
        window = &form;
        QTimer::singleShot(50, &form, [&form] {
            QTest::mouseClick(
                form.findChild<QPushButton*>(QStringLiteral("B_abort_138")), Qt::LeftButton);
        });
    });
    QThread* workerThread = nullptr;
    host.run(job, [&] {
        workerThread = QThread::currentThread();
        job.showItem(64, QStringLiteral("PLU"), 10);
        // A long job that ends when the abort reaches it.
        for (int i = 0; i < 1000 && !job.failed(); ++i)
            QThread::msleep(5);
        windowOpenAtMessage = window && window->isVisible();
        testApp().prompter().message(
            QStringLiteral("Sending Application"), QStringLiteral("User Break !!"));
    });
    // The local GuiThreadPrompter goes out of scope at the end of the test, so the app is pointed
    // back at the scripted one.
    testApp().setPrompter(&messages);

    // Abort sets error 3 on the job; the work ran off the GUI thread, and its message was shown
    // while the window was still visible.
    EXPECT_EQ(job.error(), 3);
    EXPECT_NE(workerThread, QThread::currentThread());
    EXPECT_EQ(messages.lastText(), QStringLiteral("User Break !!"));
    EXPECT_TRUE(windowOpenAtMessage);
}

TEST_F(GuiJobHostTest, AbortKeepsAnEarlierErrorAndWorkThatEndsAtOnceStillClosesTheWindow)
{
    JobContext job(JobKind::TimeDate, connection, config, text, QString(), testApp().prompter());
    // An error set before the run must survive the abort.
    job.fail(2);
    GuiJobHost host(testApp());
    host.setWindowObserver([](TransferProgressDialog& form) {
        // Abort is clicked as soon as the window opens.
        QTest::mouseClick(
            form.findChild<QPushButton*>(QStringLiteral("B_abort_138")), Qt::LeftButton);
    });
    // The work returns at once; run() still returns, closing the window, and the earlier error 2
    // is kept.
    host.run(job, [] {});
    EXPECT_EQ(job.error(), 2);
}
