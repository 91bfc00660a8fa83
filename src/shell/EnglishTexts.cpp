/*
 * Holds the built-in English texts keyed by text number; englishTexts hands out a view of this
 * static table, which lives for the whole program.
 */
#include "shell/EnglishTexts.h"

namespace {
// clang-format off
constexpr EnglishText kTexts[] = {
    {0, "Varenta Programming Utility"},
    {46, "046 Future Use"},
    {60, "No Program Loaded"},
    {200, "Discard Changes Are you sure ?"},
    {201, "File Create Error"},
    {202, "File Write Error"},
    {203, "File Read Error"},
    {211, "Finished !!"},
};
// clang-format on
}  // namespace

std::span<const EnglishText> englishTexts() { return kTexts; }
