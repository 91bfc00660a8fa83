/*
 * Table-driven checks of CommandLine::parse, where each Case lists the parameters and the expected
 * kind, digits, fiscal version and path. Parameters are joined with blanks and trimmed into one
 * path, so a path split at its blanks comes back whole. Only the first parameter decides whether a
 * hidden code or a fiscal prefix applies. After a fiscal prefix at most two characters are kept as
 * digits, and a version comes only from kept characters that are all digits, so 5z, -1, x and
 * nothing all give 0.
 */
#include "shell/CommandLine.h"

#include <gtest/gtest.h>

using namespace tillwise::shell;

namespace {
using Kind = CommandLine::Kind;

// name labels the test instance. digits and version are what follows a fiscal prefix, and path is
// what an OpenFile request opens.
struct Case {
    const char* name;
    QStringList parameters;
    Kind kind;
    QString digits;
    int version;
    QString path;
};

class CommandLineCases : public ::testing::TestWithParam<Case> { };

TEST_P(CommandLineCases, Parses)
{
    const Case& c = GetParam();
    const CommandLine::Request request = CommandLine::parse(c.parameters);
    EXPECT_EQ(request.kind, c.kind);
    EXPECT_EQ(request.digits, c.digits);
    EXPECT_EQ(request.fiscalVersion, c.version);
    EXPECT_EQ(request.path, c.path);
}

// Each instance is named after its Case, so a failure shows which input it came from.
INSTANTIATE_TEST_SUITE_P(All, CommandLineCases,
    ::testing::Values(Case { "none", {}, Kind::None, {}, 0, {} },
        Case { "path_with_blanks_unquoted", { "/data/My", "Shop", "App.VAP" }, Kind::OpenFile, {},
            0, "/data/My Shop App.VAP" },
        Case { "path_trimmed", { "  /data/a.vcc ", "" }, Kind::OpenFile, {}, 0, "/data/a.vcc" },
        Case { "blank_only", { "  " }, Kind::None, {}, 0, {} },
        Case { "fiscal_two_digits", { "IPYRVQPJI07" }, Kind::FiscalVersion, "07", 7, {} },
        Case { "fiscal_99", { "IPYRVQPJI99" }, Kind::FiscalVersion, "99", 99, {} },
        Case { "fiscal_single_non_digit", { "IPYRVQPJIx" }, Kind::FiscalVersion, "x", 0, {} },
        Case { "fiscal_digit_then_letter", { "IPYRVQPJI5z" }, Kind::FiscalVersion, "5z", 0, {} },
        Case { "fiscal_nothing_after", { "IPYRVQPJI" }, Kind::FiscalVersion, "", 0, {} },
        Case { "fiscal_sign_is_not_a_number", { "IPYRVQPJI-1" }, Kind::FiscalVersion, "-1", 0, {} },
        Case { "fiscal_extra_ignored", { "IPYRVQPJI123" }, Kind::FiscalVersion, "12", 12, {} },
        Case { "service_fiscal", { "VSETXK58FM42" }, Kind::FiscalVersionService, "42", 42, {} },
        Case { "only_first_parameter_counts", { "/x/a.VAP", "IPYRVQPJI07" }, Kind::OpenFile, {}, 0,
            "/x/a.VAP IPYRVQPJI07" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLine, HiddenCodesHaveTheirLengthsAndAreRecognisedOnlyWhole)
{
    // A mode is selected only when the whole first parameter matches a code exactly. The two codes
    // differ and are 9 and 11 characters long.
    const QString translation = CommandLine::translationCode();
    const QString service = CommandLine::serviceCode();
    EXPECT_EQ(translation.size(), 9);
    EXPECT_EQ(service.size(), 11);
    EXPECT_NE(translation, service);

    EXPECT_EQ(CommandLine::parse({ translation }).kind, Kind::TranslationEditor);
    EXPECT_EQ(CommandLine::parse({ service }).kind, Kind::ServiceMode);
    // A code with something appended is an ordinary path, as is one in second place.
    EXPECT_EQ(CommandLine::parse({ service + "X" }).kind, Kind::OpenFile);
    EXPECT_EQ(CommandLine::parse({ "a", service }).kind, Kind::OpenFile);
}
} // namespace
