/*
 * Checks that fileError builds an Error whose code is the caption text id of its kind and whose
 * text is that caption, a newline and the path. Also checks that showError hands any Error to a
 * Prompter as a single Ok-only error box. Both tests reset the shared UiTextTable to English
 * first, so the captions match the English strings below.
 */
#include "base/Errors.h"

#include "base/Prompter.h"
#include "base/TextId.h"
#include "base/UiTextTable.h"

#include "ScriptedPrompter.h"

#include <gtest/gtest.h>

using namespace tillwise;
using namespace tillwise::base;

TEST(Errors, FileErrorsCarryTheCaptionOfTheirKindAndThePath)
{
    UiTextTable::instance().resetToEnglish();
    const QString path = QStringLiteral("/shop/SHOP.V04");
    const struct {
        ErrorKind kind;
        int captionId;
        const char* caption;
    } cases[] = {
        { ErrorKind::FileRead, TextId::FileReadError, "File Read Error" },
        { ErrorKind::FileWrite, TextId::FileWriteError, "File Write Error" },
        { ErrorKind::FileCreate, TextId::FileCreateError, "File Create Error" },
    };
    for (const auto& c : cases) {
        const Error error = fileError(c.kind, path);
        EXPECT_EQ(error.kind, c.kind) << c.caption;
        EXPECT_EQ(error.code, c.captionId) << c.caption;
        EXPECT_EQ(error.path, path) << c.caption;
        EXPECT_EQ(error.text, QString::fromLatin1(c.caption) + QLatin1Char('\n') + path)
            << c.caption;
    }
    // Kinds other than the three file kinds have no caption id, which 0 marks.
    EXPECT_EQ(fileErrorCaptionId(ErrorKind::Format), 0);
    EXPECT_EQ(fileErrorCaptionId(ErrorKind::Container), 0);
}

TEST(Errors, ShowingAnErrorGivesTheMessageItStandsFor)
{
    UiTextTable::instance().resetToEnglish();
    const QString path = QStringLiteral("/shop/mem.vbu");
    const struct {
        const char* name;
        Error error;
        const char* caption;
        QString text;
    } cases[] = {
        // A file error shows the bare path under the caption of its kind.
        { "file", fileError(ErrorKind::FileCreate, path), "File Create Error", path },
        // Any other shows its text under the caption of its code.
        { "other",
            Error { uiText(TextId::InvalidBackupFile), TextId::InvalidBackupFile, ErrorKind::Format,
                path },
            "Invalid Backup File", QStringLiteral("Invalid Backup File") },
    };
    for (const auto& c : cases) {
        ScriptedPrompter prompter;
        // For a file error the box text is the bare path, not the combined caption-and-path text.
        // Any other error shows its own text under the caption of its code.
        showError(prompter, c.error);
        // ASSERT rather than EXPECT, so first() is never called on an empty list.
        ASSERT_EQ(prompter.shown().size(), 1) << c.name;
        const Prompter::Request& shown = prompter.shown().first();
        EXPECT_EQ(shown.caption, QLatin1String(c.caption)) << c.name;
        EXPECT_EQ(shown.text, c.text) << c.name;
        EXPECT_EQ(shown.icon, Prompter::Icon::Error) << c.name;
        EXPECT_EQ(shown.buttons, Prompter::Buttons::Ok) << c.name;
    }
}
