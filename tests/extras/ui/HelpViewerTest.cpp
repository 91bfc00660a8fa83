/*
 * Tests HelpViewer and WhatsNewDialog against the help file and release notes copied from
 * TILLWISE_HELP_FOLDER into a fresh program folder. The fixture's QPointer m_viewer is the slot
 * that HelpViewer::open fills, and a new request replaces the viewer already held there. The tests
 * cover opening a topic and moving through its items, the language fallback, filtered parameter
 * lists, searching and PDF printing. They also check when the what's-new choice is saved and that
 * a viewer asked for from a modal dialog becomes that dialog's child.
 */
#include "extras/ui/HelpViewer.h"
#include "extras/ui/WhatsNewDialog.h"

#include "base/ProgramPreferences.h"

#include "ScriptedPrompter.h"
#include "TestApp.h"
#include "TestHome.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tillwise::base;
using namespace tillwise::extras;

namespace {

// A program folder holding the shipped help file and release notes.
class HelpViewerTest : public ::testing::Test {
protected:
    // Copies both shipped files and sets the language to English, so the English help text is the
    // one loaded unless a test changes the language.
    void SetUp() override
    {
        QDir().mkpath(m_home.file(QStringLiteral("help")));
        for (const char* name : { "tillwise.DOC", "release.html" })
            ASSERT_TRUE(QFile::copy(QStringLiteral(TILLWISE_HELP_FOLDER "/") + QLatin1String(name),
                m_home.file(QStringLiteral("help/")) + QLatin1String(name)));
        testApp().preferences().language = QStringLiteral("english");
    }
    // Deletes whichever viewer is still open; if none is, data() is null and the delete does
    // nothing.
    void TearDown() override { delete m_viewer.data(); }

    // Topic numbers such as 403000 select the section the viewer opens on.
    HelpViewer* open(int topic)
    {
        HelpRequest request;
        request.topic = topic;
        return HelpViewer::open(testApp(), request, m_viewer);
    }
    /// The viewer that is open, if any.
    HelpViewer* current() const { return m_viewer.data(); }

    TestHome m_home;
    ScriptedPrompter m_prompter;
    // The QPointer clears itself when its viewer is destroyed, so current() returns null after a
    // viewer is closed or replaced.
    QPointer<HelpViewer> m_viewer;
};

} // namespace

TEST_F(HelpViewerTest, OpensOnTheTopicsSectionAndReplacesTheOpenViewer)
{
    // first is held in a QPointer so that its replacement can be observed later as it becomes
    // null.
    QPointer<HelpViewer> first = open(403000);
    ASSERT_TRUE(first);
    EXPECT_EQ(current(), first.data());
    EXPECT_EQ(first->view().sectionTitle, QStringLiteral("General options"));
    EXPECT_TRUE(first->findChild<QLabel*>(QStringLiteral("L_sectid"))->isVisible());
    // For topic 403000 the subject number shown is P4.
    EXPECT_EQ(first->findChild<QLabel*>(QStringLiteral("L_subjno"))->text(), QStringLiteral("P4"));
    // The section's items are listed; a click shows one.
    QListWidget* contents = first->contents();
    ASSERT_TRUE(contents->isVisible());
    ASSERT_GE(contents->count(), 3);
    EXPECT_EQ(contents->item(1)->text().trimmed(), QStringLiteral("Zones"));
    // The click lands at the centre of item 1's rectangle, which selects and shows the Zones
    // entry.
    QTest::mouseClick(contents->viewport(), Qt::LeftButton, {},
        contents->visualItemRect(contents->item(1)).center());
    EXPECT_EQ(first->view().itemTitle, QStringLiteral("Zones"));
    EXPECT_TRUE(first->page()->isVisible());
    EXPECT_TRUE(
        first->page()->toPlainText().startsWith(QStringLiteral("The number of time zones")));
    EXPECT_TRUE(first->findChild<QPushButton*>(QStringLiteral("B_print_47"))->isEnabled());

    // The Index button goes back to the subjects.
    first->findChild<QPushButton*>(QStringLiteral("B_index_16"))->click();
    // After Index, the list level is back at 'P' and the page is hidden.
    EXPECT_EQ(first->view().listLevel, 'P');
    EXPECT_FALSE(first->page()->isVisible());

    // One viewer at most: a new request replaces it.
    HelpViewer* second = open(906000);
    ASSERT_TRUE(second);
    EXPECT_FALSE(first);
    EXPECT_EQ(current(), second);
    EXPECT_EQ(second->view().sectionTitle, QStringLiteral("Connection settings"));
}

TEST_F(HelpViewerTest, MissingHelpFileIsReportedAndOpensNothing)
{
    // Without the German help text a German language gets the English one; without
    // that either, the German file is reported missing.
    testApp().preferences().language = QStringLiteral("deutsch");
    // Only the English file is present, yet a German language still opens the viewer through the
    // fallback.
    EXPECT_NE(open(0), nullptr);
    // Closes the viewer so that the next open starts with none open.
    delete current();
    ASSERT_TRUE(QFile::remove(m_home.file(QStringLiteral("help/tillwise.DOC"))));
    // With the English file removed as well, nothing opens, and the error names the German file
    // tillwise_ger.doc.
    EXPECT_EQ(open(0), nullptr);
    EXPECT_EQ(m_prompter.lastCaption(), QStringLiteral("File Read Error"));
    EXPECT_TRUE(m_prompter.lastText().endsWith(QStringLiteral("help/tillwise_ger.doc")));
}

TEST_F(HelpViewerTest, ParametersWindowListsOnlyItsOwnParameters)
{
    HelpRequest request;
    request.topic = 601000;
    request.filterSection = 3;
    request.parameterOffsets = { 2, 4 };
    // With filterSection 3 and parameter offsets {2, 4}, the contents list holds exactly those two
    // parameters.
    HelpViewer* viewer = HelpViewer::open(testApp(), request, m_viewer);
    ASSERT_TRUE(viewer);
    ASSERT_EQ(viewer->contents()->count(), 2);
    EXPECT_EQ(
        viewer->contents()->item(0)->text().trimmed(), QStringLiteral("Port#1 Wordsize/Baudrate"));
}

TEST_F(HelpViewerTest, FindsOnThePageAndPrintsItAsPdf)
{
    HelpViewer* viewer = open(906000);
    ASSERT_TRUE(viewer);
    // The first search finds the lower-case "modem" and leaves it selected on the page.
    EXPECT_TRUE(viewer->findNext(QStringLiteral("modem"), false, false));
    EXPECT_EQ(viewer->page()->textCursor().selectedText(), QStringLiteral("modem"));
    // The next search goes on after the selection; case and whole words count.
    EXPECT_TRUE(viewer->findNext(QStringLiteral("Modem"), true, true));
    EXPECT_EQ(viewer->page()->textCursor().selectedText(), QStringLiteral("Modem"));
    // After the second match, the same search finds nothing further and returns false.
    EXPECT_FALSE(viewer->findNext(QStringLiteral("Modem"), true, true));

    const QString pdf = m_home.file(QStringLiteral("entry.pdf"));
    // Printing to a PDF file lets the output be checked without a printer.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    viewer->printTo(printer);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // The printer's document name is taken from the viewer's window title.
    EXPECT_EQ(printer.docName(), viewer->windowTitle());
    // A size above 1000 bytes shows that the page content was printed, not just an empty document.
    EXPECT_GT(bytes.size(), 1000);
}

TEST_F(HelpViewerTest, WhatsNewShowsTheNotesAndKeepsTheStartUpChoiceOnOk)
{
    testApp().preferences().whatsNewSuppressed = false;
    {
        WhatsNewDialog dialog(testApp());
        EXPECT_TRUE(
            dialog.notes()->toPlainText().contains(QStringLiteral("What's new in Tillwise")));
        EXPECT_FALSE(dialog.dontShow()->isChecked());
        dialog.dontShow()->setChecked(true);
        // Rejecting the dialog leaves the preference unchanged even though the box was ticked.
        dialog.reject();
    }
    EXPECT_FALSE(testApp().preferences().whatsNewSuppressed);
    {
        WhatsNewDialog dialog(testApp());
        dialog.dontShow()->setChecked(true);
        // Accepting saves the choice both to the preferences in memory and to the stored
        // preferences that read() loads.
        dialog.accept();
    }
    EXPECT_TRUE(testApp().preferences().whatsNewSuppressed);
    EXPECT_TRUE(ProgramPreferences::read().whatsNewSuppressed);
    // Without release notes the view stays empty.
    QFile::remove(m_home.file(QStringLiteral("help/release.html")));
    // With release.html removed, the notes view stays empty.
    WhatsNewDialog empty(testApp());
    EXPECT_TRUE(empty.notes()->toPlainText().isEmpty());
}

TEST_F(HelpViewerTest, ViewerAskedForFromAModalDialogBelongsToIt)
{
    // A modal dialog blocks other windows: the viewer must be one of its own to be usable.
    QPointer<HelpViewer> viewer;
    {
        QDialog dialog;
        // The timer fires inside exec's loop, so open runs while the dialog is modal.
        QTimer::singleShot(0, &dialog, [&] {
            viewer = open(403000);
            dialog.reject();
        });
        dialog.exec();
        ASSERT_TRUE(viewer);
        EXPECT_EQ(viewer->parentWidget(), &dialog);
        EXPECT_TRUE(viewer->isWindow());
    }
    // Destroying the dialog destroys its child viewer as well, which clears both this pointer and
    // the fixture's pointer.
    EXPECT_FALSE(viewer);
    EXPECT_EQ(current(), nullptr);
}
