#pragma once

#include <string_view>

// The blank separators of the list line and of the envelope's joined captions.
inline constexpr std::string_view kOneBlank = " ";
inline constexpr std::string_view kTwoBlanks = "  ";
