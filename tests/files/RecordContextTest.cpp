/*
 * Checks that RecordContext takes languageModeOne from text 46 of the saved language file, and
 * that this flag shortens the column list of file 3. Each case resets the UI text table to English
 * and optionally sets text 46. It then saves the language file into a per-test home and builds a
 * context from a zero-filled config of the expected size. That leaves the language file as the
 * only input that changes between cases.
 */
#include "files/RecordContext.h"

#include "TestApp.h"
#include "TestHome.h"
#include "base/LanguageFiles.h"
#include "base/UiTextTable.h"
#include "files/FileColumns.h"

#include <gtest/gtest.h>

using namespace tillwise::base;
using namespace tillwise::files;

namespace {

// Text 46 of the language in use sets the language mode (saving the table takes it up as
// loading does).
class RecordContextLanguage : public ::testing::Test {
protected:
    // Resetting to English first keeps a text 46 set by an earlier case out of the next one, and
    // nullopt leaves the plain English table.
    void useLanguage(std::optional<QByteArray> text46)
    {
        UiTextTable::instance().resetToEnglish();
        if (text46)
            UiTextTable::instance().setText(46, *text46);
        ASSERT_TRUE(testApp().languages().save(m_home.file(QStringLiteral("language.WVP"))));
    }
    static RecordContext fromEmptyConfig()
    {
        return RecordContext::fromConfigBytes(QByteArray(RecordContext::ConfigSize, '\0'));
    }

    TestHome m_home;
};

} // namespace

TEST_F(RecordContextLanguage, ModeOneComesFromTheLoadedLanguage)
{
    const struct {
        std::optional<QByteArray> text46;
        bool modeOne;
    } cases[] = { { std::nullopt, false }, { "1", true }, { "3", false }, { "0", false },
        { "01", true } };
    for (const auto& c : cases) {
        useLanguage(c.text46);
        // The streamed message names the failing case, printing "English" for the nullopt case.
        EXPECT_EQ(fromEmptyConfig().languageModeOne, c.modeOne)
            << c.text46.value_or("English").constData();
    }
}

TEST_F(RecordContextLanguage, ModeOneHidesTheDepartmentColumnsOfOtherModes)
{
    useLanguage(std::nullopt);
    const std::size_t english = FileColumns::columns(3, fromEmptyConfig()).size();
    useLanguage("1");
    const std::size_t modeOne = FileColumns::columns(3, fromEmptyConfig()).size();
    // Only the sizes are compared: with mode one, file 3 must offer strictly fewer columns than
    // with English.
    EXPECT_LT(modeOne, english);
}
