// The Help menu of the main window: Contents and every help request open the viewer,
// What's new is offered at the first paint until it is turned off, and Send Mail hands the
// mail to the desktop's mail program.
#include "shell/ui/HelpCommands.h"

#include "base/HelpRequest.h"
#include "base/ProgramPreferences.h"
#include "extras/ui/HelpViewer.h"
#include "extras/ui/SupportMailDialog.h"
#include "extras/ui/WhatsNewDialog.h"
#include "shell/MainCommands.h"
#include "shell/ui/MainWindow.h"

#include "ScriptedPrompter.h"
#include "TestContext.h"
#include "TestFiles.h"
#include "TestHome.h"
#include "WaitFor.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tillwise::base;
using namespace tillwise::extras;
using namespace tillwise::shell;

namespace {

class HelpCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The help viewer reads from the home's help folder, so both help files are copied there
        // from the build's help folder before each test; a failed copy stops the test.
        QDir().mkpath(home.file(QStringLiteral("help")));
        for (const char* name : { "tillwise.DOC", "release.html" })
            ASSERT_TRUE(QFile::copy(QStringLiteral(TILLWISE_HELP_FOLDER "/") + QLatin1String(name),
                home.file(QStringLiteral("help/")) + QLatin1String(name)));
        testApp().preferences().language = QStringLiteral("english");
    }

    // Runs `act` on the next modal dialog of type T once it shows.
    template <typename T> void whenShown(std::function<void(T&)> act)
    {
        // The timer has no parent, so it lives beyond this call. It polls every 10 ms and deletes
        // itself once the wanted dialog shows; modal dialogs of any other type are passed over and
        // polling goes on.
        auto* timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [timer, act] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                if (auto* wanted = dynamic_cast<T*>(dialog)) {
                    // Stopping before act runs means act is called at most once per whenShown.
                    timer->stop();
                    timer->deleteLater();
                    act(*wanted);
                }
            }
        });
        timer->start();
    }

    TestHome home;
    TestContext context;
    ScriptedPrompter prompter;
};

} // namespace

TEST_F(HelpCommandsTest, ContentsAndHelpRequestsOpenTheViewer)
{
    // The shared pointer from install outlives the window. Its QPointer turns null when the viewer
    // is deleted, which lets the test see the viewer close with the window.
    std::shared_ptr<QPointer<HelpViewer>> viewer;
    {
        MainWindow window(testShell());
        viewer = HelpCommands::install(window);
        ASSERT_TRUE(testShell().commands().run(QStringLiteral("M_contents_15")));
        ASSERT_NE(viewer->data(), nullptr);
        EXPECT_EQ((*viewer)->view().listLevel, 'P');
        // A help request by number reaches the open viewer, which moves to section S6.
        testApp().showHelp(906000);
        ASSERT_NE(viewer->data(), nullptr);
        EXPECT_EQ((*viewer)->view().sectionKey, QStringLiteral("S6"));
    }
    // The window gone, requests open nothing and the viewer is closed.
    EXPECT_EQ(viewer->data(), nullptr);
    // With the window destroyed, a request must not create a new viewer.
    testApp().showHelp(906000);
    EXPECT_EQ(viewer->data(), nullptr);
}

TEST_F(HelpCommandsTest, WhatsNewIsOfferedAtStartUpUntilTurnedOff)
{
    // Suppression is cleared, so the first paint is expected to offer What's new.
    testApp().preferences().whatsNewSuppressed = false;
    int offered = 0;
    {
        MainWindow window(testShell());
        HelpCommands::install(window);
        // The handler is queued before show, so it is polling by the time waitFor spins the event
        // loop.
        whenShown<WhatsNewDialog>([&offered](WhatsNewDialog& dialog) {
            ++offered;
            dialog.dontShow()->setChecked(true);
            dialog.accept();
        });
        window.show();
        ASSERT_TRUE(waitFor([&offered] { return offered == 1; }));
    }
    // Ticking the box changes both the preferences in memory and the stored preferences.
    EXPECT_TRUE(testApp().preferences().whatsNewSuppressed);
    EXPECT_TRUE(ProgramPreferences::read().whatsNewSuppressed);

    // Turned off: the next start shows nothing, the menu item still does.
    MainWindow window(testShell());
    HelpCommands::install(window);
    window.show();
    // 50 ms lets the first paint run; with no modal widget afterwards, nothing was offered.
    QTest::qWait(50);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    whenShown<WhatsNewDialog>([&offered](WhatsNewDialog& dialog) {
        ++offered;
        dialog.reject();
    });
    // The menu command shows the dialog despite suppression. run blocks in the dialog's modal
    // loop, so offered is already 2 when it returns.
    testShell().commands().run(QStringLiteral("Whatsnew1"));
    EXPECT_EQ(offered, 2);
}

TEST_F(HelpCommandsTest, SendMailWithoutApplicationHandsAMailWithoutAttachment)
{
    // A fake xdg-email on PATH records its arguments.
    const QString bin = home.file(QStringLiteral("bin"));
    QDir().mkpath(bin);
    const QString record = home.file(QStringLiteral("args"));
    // The script writes each argument followed by byte 0x1e, so arguments containing blanks can be
    // split back apart exactly.
    writeAll(bin + QStringLiteral("/xdg-email"),
        "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\036' \"$a\"; done > \"" + record.toUtf8()
            + "\"\n");
    QFile::setPermissions(bin + QStringLiteral("/xdg-email"),
        QFile::permissions(bin + QStringLiteral("/xdg-email")) | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // The fake's folder goes first on PATH, so it is found before any other xdg-email; PATH is
    // restored right after the command.
    qputenv("PATH", QFile::encodeName(bin) + ':' + path);

    // Suppressed, so no What's new dialog can get in the way of the mail dialog.
    testApp().preferences().whatsNewSuppressed = true;
    MainWindow window(testShell());
    HelpCommands::install(window);
    whenShown<SupportMailDialog>([](SupportMailDialog& dialog) {
        // No application is open, so the dialog carries no configuration.
        EXPECT_TRUE(dialog.configuration().isEmpty());
        dialog.accept();
    });
    testShell().commands().run(QStringLiteral("SendMail1"));
    qputenv("PATH", path);

    const QStringList arguments = QString::fromUtf8(readAll(record)).split(QChar(0x1e));
    // The trailing separator leaves an empty last element, which counts toward the six.
    ASSERT_GE(arguments.size(), 6);
    EXPECT_EQ(arguments[0], QStringLiteral("--utf8"));
    // The third argument is the subject line, which must start with the support mail title.
    EXPECT_TRUE(arguments[2].startsWith(QStringLiteral("Varenta Support Mail (")));
    EXPECT_FALSE(arguments.contains(QStringLiteral("--attach")));
    EXPECT_TRUE(prompter.shown().isEmpty());
}
