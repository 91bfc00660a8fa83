#pragma once

#include <span>

namespace tillwise::base {

/// One entry of the built-in English text table.
struct EnglishText {
    int id;
    const char* text;
};

/// The built-in English texts, by id; ids not listed are empty.
std::span<const EnglishText> englishTexts();

} // namespace tillwise::base
