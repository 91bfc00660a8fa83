#include "TestRun.h"

#include "TestHome.h"

#include "base/UiTextTable.h"

#include <QApplication>
#include <QLocale>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

/// Gives every test an application context of its own: nothing a test leaves in the
/// settings, texts, open application or store reaches the next one.
class ContextPerTest final : public ::testing::EmptyTestEventListener {
public:
    explicit ContextPerTest(std::function<std::shared_ptr<void>()> make)
        : m_make(std::move(make))
    {
    }

    void OnTestStart(const ::testing::TestInfo&) override
    {
        // The process's one text table starts each test as the program starts: English.
        tillwise::base::UiTextTable::instance().resetToEnglish();
        m_context = m_make();
    }
    void OnTestEnd(const ::testing::TestInfo&) override { m_context.reset(); }

private:
    std::function<std::shared_ptr<void>()> m_make;
    std::shared_ptr<void> m_context;
};

} // namespace

int runTests(int argc, char** argv, std::function<std::shared_ptr<void>()> freshContext)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    setenv("TZ", "UTC", 1);
    // The data the build ships (languages, help) stays out of the tests' way; a test that
    // needs it names the build tree's file itself.
    setenv("TILLWISE_SHARE_DIR", "/nonexistent/tillwise-share", 1);
    QLocale::setDefault(QLocale::c());
    QApplication app(argc, argv);
    TestHome home;
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(
        new ContextPerTest(std::move(freshContext)));
    return RUN_ALL_TESTS();
}
