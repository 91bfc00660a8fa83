// Every window's Help button and F1 open the help viewer on a topic that the shipped help
// file has: the windows of the gallery's list are walked, and every topic number the
// program can ask for is looked up.
#include "TestContext.h"
#include "WindowCatalogue.h"

#include "base/HelpRequest.h"
#include "extras/HelpFile.h"
#include "files/ui/FileEditorWindow.h"
#include "options/LogoKinds.h"
#include "options/OptionCatalogue.h"
#include "options/ZoneTable.h"
#include "shell/MainCommands.h"
#include "store/ApplicationConfig.h"
#include "store/RegisterFileTable.h"
#include "store/TextModes.h"
#include "store/ui/FileConfigDialog.h"

#include "TestHome.h"

#include <QApplication>
#include <QPushButton>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

using namespace tillwise;
using namespace tillwise::base;
using namespace tillwise::extras;
using namespace tillwise::gallery;

namespace {

// The help file the build ships, named by a folder macro the build defines; SetUp fails each test
// of the suite when this file cannot be opened.
const QString ShippedHelp = QStringLiteral(TILLWISE_HELP_FOLDER "/tillwise.DOC");

// Empty when the topic's subject, section and item are all in the file, the section
// inside its subject; otherwise what is missing.
std::string missing(const HelpDocument& document, int topic)
{
    // Topic 0 is accepted without a lookup; the test binds the contents command to ask for exactly
    // this topic.
    if (topic == 0)
        return {};
    // A row number of 0 marks the part that locateTopic did not find, which the checks below read
    // as missing.
    const HelpTopicRows rows = locateTopic(document, topic);
    if (rows.subject == 0)
        return "subject of " + std::to_string(topic);
    // The thousands digits choose a section: 403002 % 100000 is 3002, and 3002 / 1000 is 3, so
    // that section is checked. For 400000 the result is 0, so only the subject counts.
    if (topic % 100000 / 1000 != 0) {
        if (rows.section == 0)
            return "section of " + std::to_string(topic);
        // A key starting with 'P' between the subject's row and the section's row is read as the
        // start of another subject, so the section would belong to that one.
        for (int row = rows.subject + 1; row < rows.section; ++row) {
            if (document.key(row).startsWith('P'))
                return "section of " + std::to_string(topic) + " lies in another subject";
        }
    }
    // The last three digits choose an item: 403002 % 1000 is 2, so an item row must exist, while
    // 403000 needs none.
    if (topic % 1000 != 0 && rows.item == 0)
        return "item of " + std::to_string(topic);
    return {};
}

class HelpTopicTest : public ::testing::Test {
protected:
    // The previous help handler is saved so that TearDown can put it back. Meanwhile, every help
    // request only appends its topic to m_asked.
    void SetUp() override
    {
        auto opened = HelpDocument::open(ShippedHelp);
        ASSERT_TRUE(opened.ok()) << ShippedHelp.toStdString();
        m_document = std::make_unique<HelpDocument>(std::move(opened).value());
        m_previous = testApp().setHelpHandler(
            [this](const HelpRequest& request) { m_asked << request.topic; });
    }
    void TearDown() override { testApp().setHelpHandler(m_previous); }

    TestHome m_home;
    std::unique_ptr<HelpDocument> m_document;
    HelpHandler m_previous;
    QList<int> m_asked;
};

} // namespace

TEST_F(HelpTopicTest, EveryWindowsHelpButtonAndF1AskForATopicOfTheHelpFile)
{
    // The sample data is written into m_home's folder, which TestHome provides for this test.
    prepareSampleData(testShell(), m_home.path());
    testShell().commands().set(QStringLiteral("M_contents_15"), [] { testApp().showHelp(0); });
    int withButton = 0;
    for (const WindowSample& sample : windowSamples(testShell())) {
        const std::string name = sample.name.toStdString();
        const std::unique_ptr<QWidget> window = sample.make();
        window->show();
        QApplication::processEvents();
        // Requests made while a window opens are dropped, so only the button and F1 are counted.
        m_asked.clear();
        // The translation editor's Help button answers "Not Implemented Yet !!" by design.
        if (sample.name == QStringLiteral("translation-editor"))
            continue;
        auto* help = window->findChild<QPushButton*>(QStringLiteral("B_help_54"));
        // Only a visible B_help_54 adds to withButton. A hidden one still makes F1 required to ask
        // for exactly one topic.
        if (help && help->isVisibleTo(window.get())) {
            ++withButton;
            help->click();
            EXPECT_EQ(m_asked.size(), 1) << name << ": the Help button asks for no topic";
        }
        const QList<int> fromButton = m_asked;
        m_asked.clear();
        QTest::keyClick(window.get(), Qt::Key_F1);
        if (help) {
            EXPECT_EQ(m_asked.size(), 1) << name << ": F1 asks for no topic";
        }
        // For parameters windows the button and F1 must agree on topic / 1000. For example, 403002
        // and 403005 agree on 403, while 404002 would not.
        if (!fromButton.isEmpty() && !m_asked.isEmpty() && sample.name.startsWith("parameters")) {
            EXPECT_EQ(fromButton.first() / 1000, m_asked.first() / 1000) << name;
        }
        for (const int topic : fromButton + m_asked)
            EXPECT_EQ(missing(*m_document, topic), "") << name;
    }
    // At least 61 windows must have shown a Help button, so a renamed button cannot pass by
    // skipping the checks.
    EXPECT_GT(withButton, 60);
}

TEST_F(HelpTopicTest, EveryTopicTheProgramAsksForIsInTheHelpFile)
{
    // The set removes repeats, so each topic is looked up once.
    QSet<int> topics = { 400000, 403000, 404000, 501002, 501003, 700000, 801000, 802000, 903000,
        906000, 907000, options::OptionCatalogue::ParameterHelpBase,
        options::OptionCatalogue::OptionHelpBase };
    for (int n = 1; n <= store::ApplicationConfig::FileCount; ++n) {
        topics << store::FileConfigDialog::helpTopic(n);
        const auto entry = store::RegisterFileTable::entry(n);
        if (entry && entry->editor)
            topics << files::FileEditorWindow::helpTopic(n);
    }
    for (const store::TextModeInfo& mode : store::TextModes::all())
        topics << mode.helpTopic;
    // Modes 1 to 5 match the table windows of the gallery.
    for (int mode = 1; mode <= 5; ++mode)
        topics << options::ZoneTable(options::ZoneTable::Mode(mode)).helpTopic();
    for (const options::LogoKinds::Kind& kind : options::LogoKinds::kinds())
        topics << kind.helpTopic;
    using options::OptionKind;
    for (const OptionKind kind : { OptionKind::Parameter, OptionKind::Option }) {
        for (int n = 1; n <= options::OptionCatalogue::count(kind); ++n)
            topics << options::OptionCatalogue::helpTopic(kind, n);
    }
    for (const int topic : topics)
        EXPECT_EQ(missing(*m_document, topic), "");
}
