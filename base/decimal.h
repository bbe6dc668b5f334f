// Plain decimal numbers as people write them in show files and options.
#pragma once

#include <string_view>

// Digits with at most one point (when `point` allows it: "83.5", ".5", "5.")
// and at least one digit, at most 12 characters, no sign or exponent. Read by
// hand: not every build's library reads a float from text without a locale.
// False, `value` untouched, for anything else.
bool ParseDecimal(std::string_view text, bool point, double* value);
