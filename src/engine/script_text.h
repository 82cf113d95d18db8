#pragma once
// Character classes of script text (UTF-8): the white space trimmed around expressions and statements,
// and the "numeric" characters a number text may be made of.
#include <string_view>

namespace narravel::player::script_text {

// Removes Unicode white space (ASCII controls 9-13, space, U+0085, U+00A0, U+1680, U+2000-U+200A,
// U+2028, U+2029, U+202F, U+205F, U+3000) from both ends.
std::string_view Trim(std::string_view text);
std::string_view TrimEnd(std::string_view text);

// True when every character is numeric: ASCII digits and the Basic Multilingual Plane's decimal digits,
// letter numbers and other numbers (superscripts, fractions, circled and full-width digits, ...). Invalid
// UTF-8 is not numeric. An empty text is vacuously numeric.
bool IsAllNumeric(std::string_view text);

} // namespace narravel::player::script_text
